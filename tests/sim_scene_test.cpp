// The scene loader: what it refuses, named by file and field, and what it
// makes of what it takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "driver/machine.h"
#include "scene/runner.h"
#include "driver/scene_helpers.h"

namespace {

using nlohmann::json;

using qmtest::TempPath;

json LoadingScene()
{
    return json::parse(R"({
      "screens": [{"name": "Workbench", "width": 64, "height": 48},
                  {"name": "Other", "width": 32, "height": 32}],
      "windows": [{"id": "calc", "width": 20, "height": 20},
                  {"id": "shell", "width": 20, "height": 20}]
    })");
}

int Nothing(int, char **) { return 0; }

TEST(SceneTest, AFieldItCannotUseStopsTheRunAndIsNamed)
{
    struct Case {
        const char *patch;  // top-level keys that replace LoadingScene()'s
        const char *field;
        const char *what;
    } cases[] = {
        {R"({"colour": 1})", "colour", "unknown key"},
        {R"({"screens": null})", "screens", "expected a list"},
        {R"({"screens": []})", "screens", "at least one"},
        {R"({"screens": 5})", "screens", "expected a list"},
        {R"({"default_screen": "Nowhere"})", "default_screen", "no screen"},
        {R"({"window_borders": [4, 20, 4]})", "window_borders", "a list of 4"},
        {R"({"active": "nobody"})", "active", "no window"},
        {R"({"libraries": {"foo.library": 1}})", "libraries.foo.library", "not a library"},
        {R"({"libraries": {"dos.library": 70000}})", "libraries.dos.library", "0 to 65535"},
        {R"({"libraries": {"exec.library": null}})", "libraries.exec.library", "cannot be missing"},
        {R"({"interfaces": {"dos.library": "no"}})", "interfaces.dos.library", "true or false"},
        {R"({"max_turns": -1})", "max_turns", "integer from 0"},
        {R"({"max_turns": 10000001})", "max_turns", "from 0 to 10000000"},
        {R"({"max_calls": 1000001})", "max_calls", "from 0 to 1000000"},
        {R"({"max_calls": 1000000000000})", "max_calls", "from 0 to 1000000"},
        {R"({"max_report_bytes": 1073741825})", "max_report_bytes", "from 0 to 1073741824"},
        {R"({"max_ticks": 1.5})", "max_ticks", "integer"},
        {R"({"composite": {"code": 0}})", "composite.code", "from 1"},
        {R"({"composite": {"fail_at": [0]}})", "composite.fail_at[0]", "from 1"},
        {R"({"composite": {"size": 1}})", "composite.size", "unknown key"},
        {R"({"open_window_fails": "yes"})", "open_window_fails", "true or false"},
        {R"({"events": [{"tick": 1, "message": {"class": "IDCMP_NOSUCH"}}]})",
         "events[0].message.class", "IDCMP_ name"},
        {R"({"events": [{"tick": 1, "message": {"class": 8, "code": "LEFTDOWN"}}]})",
         "events[0].message.code", "name of input.h"},
    };
    for (const Case &c : cases) {
        json scene = LoadingScene();
        scene.update(json::parse(c.patch));
        qmsim::RunResult r = qmsim::RunProgram(scene, Nothing, {}, {}, "room.json");
        EXPECT_EQ(r.status, 2) << c.patch;
        EXPECT_EQ(r.message.rfind(std::string("room.json: ") + c.field + ": ", 0), 0u)
            << c.patch << " -> " << r.message;
        EXPECT_NE(r.message.find(c.what), std::string::npos) << c.patch << " -> " << r.message;
        EXPECT_TRUE(r.report.is_null()) << c.patch;
    }
}

// The run limits' own bounds are values a run may have.
TEST(SceneTest, TheRunLimitsTakeValuesUpToTheirBounds)
{
    json scene = LoadingScene();
    scene.update(json::parse(
        R"({"max_turns": 10000000, "max_calls": 1000000, "max_report_bytes": 1073741824})"));
    qmsim::RunResult r = qmsim::RunProgram(scene, Nothing, {}, {}, "room.json");
    EXPECT_EQ(r.status, 0) << r.message;
}

// Lists: one bad item is named by its place.
TEST(SceneTest, ABadItemOfAListIsNamedByItsIndex)
{
    struct Case {
        const char *list;
        const char *item;
        const char *field;
        const char *what;
    } cases[] = {
        {"screens", R"({"name": "X", "width": 0, "height": 5})", "screens[2].width", "from 1"},
        {"screens", R"({"name": "X", "width": 5, "height": 5, "color": "#12345"})",
         "screens[2].color", "colour"},
        {"screens", R"({"name": "Other", "width": 5, "height": 5})", "screens[2].name",
         "second screen"},
        {"screens", R"({"name": "X", "width": 30000, "height": 30000})", "screens[2]", "pixels"},
        {"windows", R"({"id": "mirror"})", "windows[2].id", "program's"},
        {"windows", R"({"id": "calc"})", "windows[2].id", "second window"},
        {"windows", R"({"title": "x"})", "windows[2].id", "missing"},
        {"windows", R"({"id": "x", "size": 1})", "windows[2].size", "unknown key"},
        {"windows", R"({"id": "x", "borders": [0, 200, 0, 0]})", "windows[2].borders[1]",
         "-128 to 127"},
        {"windows", R"({"id": "x", "pattern": "stripes"})", "windows[2].pattern", "gradient"},
        {"windows", R"({"id": "x", "pattern": "card", "color": "#ffffff"})", "windows[2].pattern",
         "color or a pattern"},
        {"windows", R"({"id": "x", "screen": "Nowhere"})", "windows[2].screen", "no screen"},
        {"windows", R"({"id": "x", "left": 40000})", "windows[2].left", "-32768 to 32767"},
        {"windows", R"({"id": "x", "title": 7})", "windows[2].title", "string"},
        {"events", R"({"key": "R"})", "events[0]", "\"tick\" or \"after_turn\""},
        {"events", R"({"tick": 1, "after_turn": 1, "key": "R"})", "events[0]", "either"},
        {"events", R"({"tick": 1})", "events[0]", "an action"},
        {"events", R"({"tick": 1, "key": "R", "close": true})", "events[0]",
         "more than one action"},
        {"events", R"({"tick": -1, "key": "R"})", "events[0].tick", "from 0"},
        {"events", R"({"tick": 1, "key": "RR"})", "events[0].key", "one character"},
        {"events", R"({"tick": 1, "key": "€"})", "events[0].key", "ISO-8859-1"},
        {"events", R"({"tick": 1, "key": 70000})", "events[0].key", "0 to 65535"},
        {"events", R"({"tick": 1, "close": false})", "events[0].close", "true"},
        {"events", R"({"tick": 1, "move": "calc"})", "events[0].to", "missing"},
        {"events", R"({"tick": 1, "resize": "calc", "to": [-1, 5]})", "events[0].to[0]", "from 0"},
        {"events", R"({"tick": 1, "key": "R", "to": [1, 2]})", "events[0].to", "only a move"},
        {"events", R"({"tick": 1, "activate": "ghost"})", "events[0].activate", "no window"},
        {"events", R"({"tick": 1, "close_window": "mirror"})", "events[0].close_window",
         "program's"},
        {"events", R"({"tick": 1, "message": {"code": 1}})", "events[0].message.class", "missing"},
        {"events", R"({"tick": 1, "message": {"class": "IDCMP_BOGUS"}})", "events[0].message.class",
         "IDCMP_"},
        {"events", R"({"tick": 1, "message": {"class": 2, "mouse": [1]}})",
         "events[0].message.mouse", "a list of 2"},
        {"events", R"({"tick": 1, "open_window": {"id": "shell"}})", "events[0].open_window.id",
         "second window"},
        {"events", R"({"tick": 1, "open_window": {"id": "new", "pattern": 1}})",
         "events[0].open_window.pattern", "string"},
        {"snapshots", R"({"file": "a.png"})", "snapshots[0]", "\"after_turn\" or \"at_exit\""},
        {"snapshots", R"({"at_exit": false, "file": "a.png"})", "snapshots[0].at_exit", "true"},
        {"snapshots", R"({"at_exit": true, "file": "a/b.png"})", "snapshots[0].file",
         "plain file name"},
        {"snapshots", R"({"at_exit": true})", "snapshots[0].file", "missing"},
        {"snapshots", R"({"at_exit": true, "file": "a.png", "window": "calc", "screen": "Other"})",
         "snapshots[0].screen", "another screen"},
        {"snapshots", R"({"at_exit": true, "file": "a.png", "window": "ghost"})",
         "snapshots[0].window", "no window"},
        {"snapshots", R"({"at_exit": true, "file": "a.png", "screen": "Nowhere"})",
         "snapshots[0].screen", "no screen"},
    };
    for (const Case &c : cases) {
        json scene = LoadingScene();
        if (!scene.contains(c.list)) scene[c.list] = json::array();
        scene[c.list].push_back(json::parse(c.item));
        qmsim::RunResult r = qmsim::RunProgram(scene, Nothing, {}, {}, "room.json");
        EXPECT_EQ(r.status, 2) << c.item;
        EXPECT_EQ(r.message.rfind(std::string("room.json: ") + c.field + ": ", 0), 0u)
            << c.item << " -> " << r.message;
        EXPECT_NE(r.message.find(c.what), std::string::npos) << c.item << " -> " << r.message;
    }
}

TEST(SceneTest, ScreensAreTheOneKeyAllScenesNeed)
{
    json scene = LoadingScene();
    scene.erase("screens");
    scene.erase("windows");
    qmsim::RunResult r = qmsim::RunProgram(scene, Nothing, {}, {}, "room.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.message, "room.json: screens: missing");
    r = qmsim::RunProgram(json::parse(R"({"screens": [{"name": "S", "width": 8, "height": 8}]})"),
                          Nothing, {});
    EXPECT_EQ(r.status, 0) << r.message;
}

TEST(SceneTest, TwoSnapshotsOfOneFileAreRefused)
{
    json scene = LoadingScene();
    scene["snapshots"] = {{{"at_exit", true}, {"file", "a.png"}},
                          {{"after_turn", 1}, {"file", "a.png"}}};
    qmsim::RunResult r = qmsim::RunProgram(scene, Nothing, {}, {}, "room.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.message, "room.json: snapshots[1].file: a second snapshot of that file");
}

// Names that only an event brings into being, and the mirror, are known to
// the events and snapshots that refer to them.
TEST(SceneTest, WindowsOpenedByEventsAndTheMirrorCanBeNamed)
{
    json scene = LoadingScene();
    scene["events"] = json::parse(R"([
      {"tick": 5, "move": "late", "to": [1, 1]},
      {"tick": 1, "open_window": {"id": "late"}},
      {"after_turn": 0, "resize": "mirror", "to": [40, 40]},
      {"tick": 1, "activate": null}
    ])");
    scene["snapshots"] = json::parse(R"([{"at_exit": true, "file": "m.png", "window": "mirror"},
      {"at_exit": true, "file": "c.png", "window": "calc", "screen": "Workbench"}])");
    qmsim::RunResult r = qmsim::RunProgram(scene, Nothing, {});
    EXPECT_EQ(r.status, 0) << r.message;
}

TEST(SceneTest, AFileItCannotReadOrParseIsStatusTwo)
{
    std::string missing = TempPath("no_such_scene.json");
    std::remove(missing.c_str());
    qmsim::RunResult r = qmsim::RunSceneFile(missing, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.message, missing + ": cannot read: No such file or directory");

    std::string broken = TempPath("broken_scene.json");
    std::ofstream(broken) << "{\"screens\": [";
    r = qmsim::RunSceneFile(broken, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.message.rfind(broken + ": ", 0), 0u) << r.message;

    std::ofstream(broken) << R"({"screens": [{"name": "S", "width": 8, "height": 8}], "extra": 1})";
    r = qmsim::RunSceneFile(broken, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.message, broken + ": extra: unknown key");
}

// What the machine is made of when the scene says nothing more.
TEST(SceneTest, DefaultsOfTheMachine)
{
    qmsim::Machine m(json::parse(R"({
      "screens": [{"name": "Workbench", "width": 64, "height": 48},
                  {"name": "Second", "width": 32, "height": 32}],
      "windows": [{"id": "a"}, {"id": "b", "screen": "Second"}]
    })"));
    sim::Platform &p = m.platform();
    struct Window *a = p.FindWindow("a");
    EXPECT_EQ(a->WScreen, p.FindScreen("Workbench"));
    EXPECT_EQ(p.FindWindow("b")->WScreen, p.FindScreen("Second"));
    EXPECT_EQ(a->Width, 200);
    EXPECT_EQ(a->Height, 150);
    EXPECT_EQ(a->LeftEdge, 0);
    EXPECT_EQ(a->BorderTop, 20);
    EXPECT_EQ(a->BorderLeft, 4);
    EXPECT_EQ(a->Title, nullptr);
    EXPECT_EQ(p.ActiveWindow(), nullptr);
    EXPECT_EQ(m.set().intuition()->LockPubScreen(nullptr), p.FindScreen("Workbench"));
    m.set().intuition()->UnlockPubScreen(nullptr, nullptr);
    for (struct Library *base : m.set().bases) EXPECT_EQ(base->lib_Version, 54);
    m.CloseSet();
    EXPECT_TRUE(m.Errors().empty()) << m.Errors();
}

// OpenLibrary gives the one base when it is there at the version asked.
TEST(SceneTest, LibraryVersionsAndMissingInterfaces)
{
    json scene = LoadingScene();
    scene["libraries"] = {{"dos.library", 40}, {"graphics.library", nullptr}};
    scene["interfaces"] = {{"intuition.library", false}, {"exec.library", false}};
    qmsim::Machine m(scene);
    struct ExecIFace *exec = m.startupExec();
    EXPECT_NE(exec->OpenLibrary("dos.library", 40), nullptr);
    EXPECT_EQ(exec->OpenLibrary("dos.library", 41), nullptr);
    EXPECT_EQ(exec->OpenLibrary("dos.library", 40), m.set().bases[qmsim::LibrarySet::Dos]);
    EXPECT_EQ(exec->OpenLibrary("graphics.library", 0), nullptr);
    EXPECT_EQ(exec->OpenLibrary("nonesuch.library", 0), nullptr);
    EXPECT_EQ(m.set().bases[qmsim::LibrarySet::Graphics], nullptr);
    EXPECT_NE(m.set().bases[qmsim::LibrarySet::Intuition], nullptr);
    EXPECT_EQ(m.set().interfaces[qmsim::LibrarySet::Intuition], nullptr);
    EXPECT_EQ(m.set().interfaces[qmsim::LibrarySet::Exec], nullptr);
    EXPECT_NE(m.set().interfaces[qmsim::LibrarySet::Dos], nullptr);
    // An interface of the library's own type, of the library it came from.
    struct Interface *dos = m.set().interfaces[qmsim::LibrarySet::Dos];
    EXPECT_EQ(dos->LibBase, m.set().bases[qmsim::LibrarySet::Dos]);
    EXPECT_EQ(exec->GetInterface(dos->LibBase, "other", 1, nullptr), nullptr);
    EXPECT_EQ(exec->GetInterface(dos->LibBase, "main", 2, nullptr), nullptr);
    exec->CloseLibrary(dos->LibBase);
    exec->CloseLibrary(dos->LibBase);
    m.CloseSet();
    EXPECT_TRUE(m.Errors().empty()) << m.Errors();
}

}  // namespace
