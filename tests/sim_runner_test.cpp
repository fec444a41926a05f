// The runner: limits that cut a run off, the program's output, snapshots,
// and the qmsim command around it all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sim/paint.h"
#include "driver/machine.h"
#include "scene/png.h"
#include "scene/runner.h"
#include "driver/scene_helpers.h"

namespace {

using nlohmann::json;

using qmtest::TempPath;

json RunnerScene()
{
    return json::parse(R"({
      "screens": [{"name": "Workbench", "width": 160, "height": 120, "color": "#000080"},
                  {"name": "Other", "width": 30, "height": 20, "color": "#808000"}],
      "windows": [{"id": "calc", "left": 10, "top": 20, "width": 40, "height": 30, "color": "#ff0000"},
                  {"id": "edge", "left": -20, "top": 80, "width": 40, "height": 30}]
    })");
}

// Opens the set, then pauses for ever: only a limit ends it.
int Endless(int32 startup, int32 skip)
{
    sim::Platform &p = sim::Current();
    qmsim::LibrarySet set = qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase());
    set.dos()->Delay(startup);
    for (;;) set.dos()->Delay(skip);
}

TEST(RunnerTest, ALimitCutsTheRunOffAtThePauseThatWouldPassIt)
{
    struct Case {
        json limits;
        int32 startup, skip;
        int ticks, turns;
        const char *message;
    } cases[] = {
        {{{"max_turns", 3}},
         250,
         10,
         280,
         3,
         "the run passed max_turns (3) at tick 280: cut off there, so any later close was lost"},
        {{{"max_ticks", 300}},
         250,
         10,
         300,
         5,
         "the run passed max_ticks (300) at tick 300: cut off there, so any later close was lost"},
        {{{"max_ticks", 100}},
         250,
         10,
         0,
         0,
         "the run passed max_ticks (100) at tick 0: cut off there, so any later close was lost"},
        {{{"max_turns", 7}, {"max_ticks", 0}},
         0,
         0,
         0,
         7,
         "the run passed max_turns (7) at tick 0: cut off there, so any later close was lost"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limits.dump());
        json scene = RunnerScene();
        scene.update(c.limits);
        scene["snapshots"] = {{{"at_exit", true}, {"file", "end.png"}}};
        qmsim::RunResult r =
            qmsim::RunProgram(scene, [&](int, char **) { return Endless(c.startup, c.skip); }, {});
        EXPECT_EQ(r.status, 3) << c.limits;
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.report["exit_code"].is_null()) << c.limits;
        EXPECT_EQ(r.report["ticks"], c.ticks) << c.limits;
        EXPECT_EQ(r.report["turns"], c.turns) << c.limits;
        // Cut off with everything still open, and no leftover is reported.
        EXPECT_TRUE(r.report["errors"].empty()) << c.limits;
        const json &last = r.report["calls"].back();
        EXPECT_EQ(last["call"], "Delay");
        EXPECT_EQ(last["tick"], c.ticks);
        EXPECT_EQ(r.snapshots.size(), 1u) << c.limits;
    }
}

// What a run records is bounded too: the call that would pass max_calls
// stops it, unrecorded; a report past max_report_bytes is not kept.
TEST(RunnerTest, ARecordingRunStopsAtItsBudgets)
{
    json scene = RunnerScene();
    scene["max_calls"] = 20;
    qmsim::RunResult r =
        qmsim::RunProgram(scene, [](int, char **) { return Endless(250, 10); }, {});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.message.rfind("the run passed max_calls (20) at tick ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("any later close was lost"), std::string::npos) << r.message;
    EXPECT_EQ(r.report["calls"].size(), 20u);
    EXPECT_TRUE(r.report["exit_code"].is_null());
    EXPECT_FALSE(r.report_text.empty());

    scene = RunnerScene();
    scene["max_turns"] = 5;
    scene["max_report_bytes"] = 1000;
    r = qmsim::RunProgram(scene, [](int, char **) { return Endless(250, 10); }, {});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.message.find("past max_report_bytes (1000): not written"), std::string::npos)
        << r.message;
    EXPECT_TRUE(r.report_text.empty());

    // Without recording, there is nothing to bound.
    scene = RunnerScene();
    scene["max_calls"] = 20;
    scene["max_turns"] = 50;
    qmsim::RunOptions quiet;
    quiet.record_calls = false;
    r = qmsim::RunProgram(
        scene, [](int, char **) { return Endless(250, 10); }, {}, quiet);
    EXPECT_EQ(r.message.rfind("the run passed max_turns (50)", 0), 0u) << r.message;
}

TEST(RunnerTest, TheProgramsOutputIsKeptByteForByteAndSplitIntoLines)
{
    struct Case {
        std::string printed;
        json lines;
    } cases[] = {
        {"a\nb  \nc", json::parse(R"(["a", "b  ", "c"])")},
        {"\n\n", json::parse(R"(["", ""])")},
        {"", json::array()},
        {"x\r\n", json::parse(R"(["x\r"])")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.printed));
        qmsim::RunResult r = qmsim::RunProgram(RunnerScene(),
                                               [&](int, char **) {
                                                   std::fputs(c.printed.c_str(), stdout);
                                                   return 0;
                                               },
                                               {});
        EXPECT_EQ(r.out, c.printed);
        EXPECT_EQ(r.report["stdout"], c.lines);
    }
}

TEST(RunnerTest, TheProgramGetsItsNameAndTheWordsAfterTheScene)
{
    std::vector<std::string> seen;
    qmsim::RunResult r = qmsim::RunProgram(RunnerScene(),
                                           [&](int argc, char **argv) {
                                               for (int i = 0; i <= argc; i++)
                                                   seen.push_back(argv[i] ? argv[i] : "(end)");
                                               return 0;
                                           },
                                           {"320", "-15", ""});
    EXPECT_EQ(seen, (std::vector<std::string>{"quadmirror", "320", "-15", "", "(end)"}));
    EXPECT_EQ(r.report["exit_code"], 0);
}

// The program itself, twice in one process: each run a fresh machine.
TEST(RunnerTest, RunsAgainAlike)
{
    json scene = RunnerScene();
    scene["active"] = "calc";
    scene["events"] = {{{"after_turn", 2}, {"close", true}}};
    qmsim::RunResult first = qmsim::RunScene(scene, {"100", "80", "30", "5"});
    qmsim::RunResult second = qmsim::RunScene(scene, {"100", "80", "30", "5"});
    ASSERT_EQ(first.status, 0) << first.message;
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.report["turns"], 3);
}

struct Shot {
    const qmsim::Snapshot &s;
    uint32_t At(int x, int y) const { return s.pixels[static_cast<std::size_t>(y * s.width + x)]; }
};

// Opens its window at (60, 30), 58 x 64 outside; after the first turn it
// paints the inside red, and closes after the second.
int Painter(int, char **)
{
    sim::Platform &p = sim::Current();
    qmsim::LibrarySet set = qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase());
    struct Window *w = qmsim::OpenGzzWindow(set.intuition(), 60, 30, 50, 40);
    set.dos()->Delay(1);
    set.dos()->Delay(1);
    set.p96()->p96RectFill(w->RPort, 0, 0, 49, 39, 0xFF0000);
    set.dos()->Delay(1);
    set.intuition()->CloseWindow(w);
    qmsim::CloseLibrarySet(p.StartupExec(), set);
    return 0;
}

TEST(SnapshotTest, ScreensAndWindowsAsTheyWereWhenTaken)
{
    json scene = RunnerScene();
    scene["events"] = {{{"tick", 100}, {"open_window", {{"id", "late"}}}}};  // never reached
    scene["snapshots"] = json::parse(R"([
      {"after_turn": 5, "file": "never.png"},
      {"after_turn": 0, "file": "screen.png"},
      {"after_turn": 0, "file": "late.png", "window": "late"},
      {"at_exit": true, "file": "mirror.png", "window": "mirror"},
      {"after_turn": 1, "file": "calc.png", "window": "calc"},
      {"after_turn": 1, "file": "edge.png", "window": "edge"},
      {"at_exit": true, "file": "other.png", "screen": "Other"}
    ])");
    std::string dir = TempPath("snapshots");
    std::filesystem::remove_all(dir);
    qmsim::RunOptions options;
    options.snapshot_dir = dir;
    ::testing::internal::CaptureStderr();
    qmsim::RunResult r = qmsim::RunProgram(scene, Painter, {}, options);
    std::string notes = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_NE(notes.find("snapshots[2] (tick 2): window late is not open; ignored"),
              std::string::npos)
        << notes;

    std::vector<std::string> files;
    for (const auto &s : r.snapshots) files.push_back(s.file);
    ASSERT_EQ(files, (std::vector<std::string>{"screen.png", "calc.png", "edge.png", "mirror.png",
                                               "other.png"}));
    struct Size {
        int w, h;
    } sizes[] = {{160, 120}, {40, 30}, {20, 30}, {58, 64}, {30, 20}};
    for (std::size_t i = 0; i < files.size(); i++) {
        EXPECT_EQ(r.snapshots[i].width, sizes[i].w) << files[i];
        EXPECT_EQ(r.snapshots[i].height, sizes[i].h) << files[i];
        EXPECT_EQ(r.snapshots[i].pixels.size(), static_cast<std::size_t>(sizes[i].w * sizes[i].h));
    }
    Shot screen{r.snapshots[0]}, calc{r.snapshots[1]}, edge{r.snapshots[2]}, mirror{r.snapshots[3]},
        other{r.snapshots[4]};
    EXPECT_EQ(screen.At(0, 0), 0x000080u);
    EXPECT_EQ(screen.At(70, 60), 0u);  // the mirror before the program paints it
    EXPECT_EQ(screen.At(20, 45), 0xFF0000u);
    EXPECT_EQ(calc.At(0, 0), sim::TitleBarColor);
    EXPECT_EQ(calc.At(4, 20), 0xFF0000u);
    EXPECT_EQ(edge.At(19, 25), sim::FrameColor);  // its right border, at the crop's right
    EXPECT_EQ(mirror.At(4, 20), 0xFF0000u);       // taken before the window went
    EXPECT_EQ(mirror.At(0, 0), sim::TitleBarColor);
    EXPECT_EQ(other.At(29, 19), 0x808000u);

    for (const auto &s : r.snapshots) {
        qmsim::Snapshot read = qmsim::ReadPng(dir + "/" + s.file);
        EXPECT_EQ(read.width, s.width) << s.file;
        EXPECT_EQ(read.pixels, s.pixels) << s.file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));
}

TEST(SnapshotTest, WithoutTheMirrorItsSnapshotIsSkipped)
{
    json scene = RunnerScene();
    scene["snapshots"] = {{{"at_exit", true}, {"file", "m.png"}, {"window", "mirror"}},
                          {{"at_exit", true}, {"file", "s.png"}}};
    ::testing::internal::CaptureStderr();
    qmsim::RunResult r = qmsim::RunProgram(scene, [](int, char **) { return 0; }, {});
    std::string notes = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.snapshots[0].file, "s.png");
    EXPECT_NE(notes.find("snapshots[0]"), std::string::npos);
}

// A window its owner closed keeps its record, but there is nothing left of
// it to picture.
TEST(SnapshotTest, AWindowClosedDuringTheRunIsSkipped)
{
    json scene = RunnerScene();
    scene["events"] = {{{"after_turn", 0}, {"close_window", "calc"}}};
    scene["snapshots"] = {{{"after_turn", 1}, {"file", "calc.png"}, {"window", "calc"}},
                          {{"at_exit", true}, {"file", "end.png"}, {"window", "calc"}},
                          {{"after_turn", 1}, {"file", "edge.png"}, {"window", "edge"}}};
    auto threeTurns = [](int, char **) {
        sim::Platform &p = sim::Current();
        qmsim::LibrarySet set = qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase());
        for (int i = 0; i < 4; i++) set.dos()->Delay(1);
        qmsim::CloseLibrarySet(set.exec(), set);
        return 0;
    };
    ::testing::internal::CaptureStderr();
    qmsim::RunResult r = qmsim::RunProgram(scene, threeTurns, {});
    std::string notes = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.status, 0) << r.message;
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.snapshots[0].file, "edge.png");
    EXPECT_NE(notes.find("snapshots[0] (tick 3): window calc is not open; ignored"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("snapshots[1]"), std::string::npos) << notes;
}

// The command: its exit status, its standard output and its report.
struct Command {
    int status;
    std::string out, err;
};

Command Qmsim(const std::string &arguments)
{
    std::string err = TempPath("cli_err.txt");
    std::string command = std::string(QMSIM_PATH) + " " + arguments + " 2>" + err;
    Command c{};
    std::FILE *pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) c.out.append(buffer, n);
    int status = pclose(pipe);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    c.err = text.str();
    return c;
}

std::string WriteScene(const std::string &name, const json &scene)
{
    std::string path = TempPath(name);
    std::ofstream(path) << scene.dump();
    return path;
}

TEST(CommandTest, StatusOutputAndReport)
{
    json scene = RunnerScene();
    scene["active"] = "calc";
    scene["events"] = {{{"after_turn", 1}, {"close", true}}};
    std::string path = WriteScene("qm_cli_scene.json", scene);
    std::string report = TempPath("cli_report.json");
    std::remove(report.c_str());

    Command c = Qmsim("--report " + report + " " + path + " 100 80 -15");
    EXPECT_EQ(c.status, 0) << c.err;
    qmsim::RunResult same = qmsim::RunSceneFile(path, {"100", "80", "-15"});
    EXPECT_EQ(c.out, same.out);
    std::ifstream in(report);
    json written = json::parse(in);
    EXPECT_EQ(written, same.report);
    EXPECT_EQ(written["exit_code"], 0);
}

TEST(CommandTest, ItsOwnWordsGoToStandardError)
{
    json bad = RunnerScene();
    bad["windows"][1]["borders"] = {1, 2};
    std::string badPath = WriteScene("qm_cli_bad.json", bad);
    json limited = RunnerScene();
    limited["max_turns"] = 0;
    std::string limitedPath = WriteScene("qm_cli_limited.json", limited);
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    } cases[] = {
        {"", 2, "no scene"},
        {"--frobnicate " + badPath, 2, "unknown option --frobnicate"},
        {"--report", 2, "--report needs a value"},
        {badPath, 2, badPath + ": windows[1].borders: expected a list of 4"},
        {limitedPath + " 100 80", 3, "the run passed max_turns (0)"},
    };
    for (const Case &c : cases) {
        Command got = Qmsim(c.arguments);
        EXPECT_EQ(got.status, c.status) << c.arguments;
        EXPECT_NE(got.err.find(c.said), std::string::npos) << c.arguments << ": " << got.err;
    }
}

// -h, --help and --version answer only as the first word, before any scene
// is read; anywhere else they are what they would be without this.
TEST(CommandTest, HelpAndVersionAsTheFirstWordOnly)
{
    std::string report = TempPath("help_report.json");
    std::string missing = TempPath("help_no_such.json");
    const std::string version = std::string("qmsim ") + QM_VERSION + "\n";
    Command help = Qmsim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: qmsim ", 0), 0u) << help.out;
    for (const char *option : {"--report FILE", "--snapshots DIR", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    struct Case {
        std::string what, arguments;
        int status;
        std::string out, said;
    } cases[] = {
        {"-h", "-h", 0, help.out, ""},
        {"--version", "--version", 0, version, ""},
        {"words after it are not read", "--help " + missing + " 1 2", 0, help.out, ""},
        {"nor options", "--version --report " + report + " " + missing, 0, version, ""},
        {"standard output full", "--version >/dev/full", 6, "",
         "qmsim: cannot write standard output: No space left on device"},
        {"after an option", "--report " + report + " --help", 2, "", "unknown option --help"},
        {"after --, a scene's name", "-- -h", 2, "", "qmsim: -h: cannot read"},
        {"after the scene, the program's", missing + " --version", 2, "",
         missing + ": cannot read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(report.c_str());
        Command got = Qmsim(c.arguments);
        EXPECT_EQ(got.status, c.status) << got.err;
        EXPECT_EQ(got.out, c.out);
        if (c.said.empty())
            EXPECT_EQ(got.err, "");
        else
            EXPECT_NE(got.err.find(c.said), std::string::npos) << got.err;
        EXPECT_FALSE(std::filesystem::exists(report));
    }
}

std::string WriteText(const std::string &name, const std::string &text)
{
    std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A scene qmsim cannot use: status 2 and one line naming the file and the
// field or the place, and nothing else written: no output, no report.
TEST(CommandTest, AnUnusableSceneSaysWhereAndWritesNothing)
{
    json closing = RunnerScene();
    closing["events"] = {{{"after_turn", 1}, {"close", true}}};
    json big = closing;
    big["screens"] = json::array();
    for (int i = 0; i < 12; i++)
        big["screens"].push_back(
            {{"name", qmtest::Named("S", i)}, {"width", 8192}, {"height", 8192}});
    json many = closing;
    for (int i = 0; i < 10000; i++) many["windows"].push_back({{"id", qmtest::Named("w", i)}});
    json opening = closing;
    for (int i = 0; i < 9999; i++)
        opening["events"].push_back(
            {{"tick", 5}, {"open_window", {{"id", qmtest::Named("w", i)}}}});
    json busy = closing;
    for (int i = 0; i < 200000; i++) busy["events"].push_back({{"tick", 5}, {"key", "R"}});
    json shots = closing;
    shots["screens"] = {{{"name", "Big"}, {"width", 8192}, {"height", 8192}}};
    shots["windows"] = json::array();
    for (int i = 0; i < 5; i++)
        shots["snapshots"].push_back({{"at_exit", true}, {"file", std::to_string(i) + ".png"}});
    json nulFile = closing;
    nulFile["snapshots"] = {{{"at_exit", true}, {"file", std::string("x\0one.png", 9)}}};
    json nulTitle = closing;
    nulTitle["windows"][0]["title"] = std::string("Calc\0ulator", 11);
    std::string dir = TempPath("scene_dir");
    std::filesystem::create_directories(dir);
    struct Case {
        std::string what, path, said;
    } cases[] = {
        {"a folder", dir, "cannot read: Is a directory"},
        {"missing", TempPath("no_such.json"), "cannot read: No such file or directory"},
        {"a bad literal", WriteText("bad_literal.json", "{\n  \"screens\": [\n    tru\n  ]\n}"),
         "not JSON: line 3, column 8: syntax error while parsing value - invalid literal"},
        {"a number past double", WriteText("overflow.json", R"({"screens": [{"width": 1e400}]})"),
         "not JSON: line 1, column 28: number overflow parsing '1e400'"},
        {"ill-formed UTF-8",
         WriteText("utf8.json", "{\"max_turns\": 5,\n \"x\": \"\xE0\x81\x81\"}"),
         "not JSON: line 2, column 9: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte"},
        {"endless", "/dev/zero", "larger than 67108864 bytes, the most a scene may hold"},
        {"text after a NUL", WriteText("after_nul.json", closing.dump() + std::string("\0 x", 3)),
         "not JSON: line 1, column " + std::to_string(closing.dump().size() + 1) +
             ": a NUL byte after the scene's value"},
        {"a NUL alone after the value", WriteText("nul_end.json", closing.dump() + "\n\n" + '\0'),
         "not JSON: line 3, column 1: a NUL byte after the scene's value"},
        {"text after the value", WriteText("after.json", closing.dump() + " x"),
         "not JSON: line 1, column " + std::to_string(closing.dump().size() + 2) +
             ": syntax error while parsing value - invalid literal"},
        {"cut short", WriteText("short.json", R"({"screens": [)"),
         "not JSON: line 1, column 13: syntax error while parsing value - unexpected end of input"},
        {"a key twice",
         WriteText("twice.json", R"({"screens": [{"name": "A", "width": 9, "name": "B"}]})"),
         "screens[0].name: a second key of that name"},
        {"a key twice at the top",
         WriteText("twice_top.json", R"({"max_turns": 1, "max_turns": 2})"),
         "max_turns: a second key of that name"},
        {"NUL in a snapshot name", WriteScene("nul_file.json", nulFile),
         "snapshots[0].file: a NUL character in a string"},
        {"NUL in a title", WriteScene("nul_title.json", nulTitle),
         "windows[0].title: a NUL character in a string"},
        {"NUL in a key", WriteText("nul_key.json", R"({"libraries": {"exec.library\u0000x": 50}})"),
         "libraries.exec.library"},
        {"screens past the pixel budget", WriteScene("big.json", big),
         "screens: more than 67108864 pixels in all screens"},
        {"windows past the budget", WriteScene("many.json", many),
         "windows: more than 10000 windows"},
        {"windows opened past the budget", WriteScene("opening.json", opening),
         "events: more than 10000 windows, with those listed"},
        {"events past the budget", WriteScene("busy.json", busy),
         "events: more than 200000 events"},
        {"snapshots past the budget", WriteScene("shots.json", shots),
         "snapshots[4]: more than 268435456 pixels in all snapshots, each counted as its whole "
         "screen"},
    };
    std::string report = TempPath("unusable_report.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(report.c_str());
        Command got = Qmsim("--report " + report + " " + c.path + " 100 80");
        EXPECT_EQ(got.status, 2);
        EXPECT_NE(got.err.find("qmsim: " + c.path + ": " + c.said), std::string::npos) << got.err;
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
        EXPECT_EQ(got.out, "");
        EXPECT_FALSE(std::filesystem::exists(report));
    }
}

// A scene that never closes the mirror, run at Skip 0 as the program draws
// fastest: the default limits end it with a report of megabytes, and say
// which limit and that the close was lost.
TEST(CommandTest, AForgottenCloseIsCutOffByTheDefaultLimits)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 640, "height": 480}],
      "windows": [{"id": "src", "left": 0, "top": 0, "width": 300, "height": 200, "pattern": "card"}],
      "active": "src"
    })");
    std::string path = WriteScene("forgotten.json", scene);
    std::string report = TempPath("forgotten_report.json");
    std::remove(report.c_str());
    Command got = Qmsim("--report " + report + " " + path + " 160 120 0 0 >/dev/null");
    EXPECT_EQ(got.status, 3);
    EXPECT_NE(got.err.find("the run passed max_calls (20000) at tick "), std::string::npos)
        << got.err;
    EXPECT_NE(got.err.find("any later close was lost"), std::string::npos) << got.err;
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_LT(std::filesystem::file_size(report), std::uintmax_t{64} << 20);
    std::ifstream in(report);
    json written = json::parse(in);
    EXPECT_EQ(written["calls"].size(), 20000u);
    EXPECT_TRUE(written["exit_code"].is_null());
}

// Each output that cannot be written has its status and its line; the
// others are still written.
TEST(CommandTest, EveryOutputThatCannotBeWrittenHasAStatusOfItsOwn)
{
    json scene = RunnerScene();
    scene["events"] = {{{"after_turn", 1}, {"close", true}}};
    scene["snapshots"] = {{{"after_turn", 0}, {"file", "a.png"}},
                          {{"at_exit", true}, {"file", "b.png"}}};
    std::string path = WriteScene("outputs.json", scene);
    std::string report = TempPath("outputs_report.json");
    std::string shots = TempPath("outputs_shots");
    std::string blocked = TempPath("outputs_blocked");
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(blocked + "/a.png");  // a folder where the file goes
    struct Case {
        std::string what, arguments;
        int status;
        std::string said;
        bool reportWritten;
        std::string recorded = {};  // the report's output error, if any
    } cases[] = {
        {"all well", "--report " + report + " --snapshots " + shots + " " + path + " 100 80", 0, "",
         true},
        {"standard output full", "--report " + report + " " + path + " 100 80 >/dev/full", 6,
         "qmsim: cannot write standard output: No space left on device", true,
         "cannot write standard output: No space left on device"},
        {"the report on a full device", "--report /dev/full " + path + " 100 80", 4,
         "qmsim: cannot write the report /dev/full: No space left on device", false},
        {"the report in no folder", "--report " + shots + "/none/r.json " + path + " 100 80", 4,
         "qmsim: cannot write the report " + shots + "/none/r.json: No such file or directory",
         false},
        {"an empty report name", "--report '' " + path, 2,
         "qmsim: --report needs a name, not an empty one", false},
        {"a snapshot", "--report " + report + " --snapshots " + blocked + " " + path + " 100 80", 5,
         "qmsim: cannot write " + blocked + "/a.png: Is a directory", true,
         "cannot write " + blocked + "/a.png: Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(report.c_str());
        Command got = Qmsim(c.arguments);
        EXPECT_EQ(got.status, c.status) << got.err;
        if (c.said.empty())
            EXPECT_EQ(got.err, "");
        else
            EXPECT_NE(got.err.find(c.said), std::string::npos) << got.err;
        EXPECT_EQ(std::filesystem::exists(report), c.reportWritten);
        if (c.reportWritten) {
            std::ifstream in(report);
            json written = json::parse(in);
            EXPECT_EQ(written["exit_code"], 0);
            json expected = json::array();
            if (!c.recorded.empty())
                expected.push_back(
                    {{"tick", written["ticks"]}, {"call", "output"}, {"what", c.recorded}});
            EXPECT_EQ(written["errors"], expected);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(shots + "/a.png"));
    EXPECT_TRUE(std::filesystem::exists(shots + "/b.png"));
}

// qmsim as a child of the test's own, for what a shell cannot arrange
// exactly: a file size limit, a memory limit, a reader that has gone.
struct ChildSetup {
    rlim_t fileSize = RLIM_INFINITY;      // bytes; writes past it fail (SIGXFSZ ignored)
    rlim_t addressSpace = RLIM_INFINITY;  // bytes
    bool readerGone = false;              // standard output a pipe with its read end closed
};

struct Child {
    pid_t pid = -1;
    int err = -1;  // the read end of its standard error
};

struct Ended {
    int status = -1;  // the exit status, -1 when a signal ended it
    int signal = 0;
    std::string err;
};

Child StartQmsim(const std::vector<std::string> &arguments, const ChildSetup &setup = {})
{
    std::vector<std::string> words{QMSIM_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int err[2], out[2] = {-1, -1};
    if (pipe2(err, O_CLOEXEC) != 0) return {};
    if (setup.readerGone) {
        if (pipe2(out, O_CLOEXEC) != 0) return {};
        close(out[0]);
    } else {
        out[1] = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (setup.fileSize != RLIM_INFINITY) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignore, nullptr);
            struct rlimit limit = {setup.fileSize, setup.fileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.addressSpace != RLIM_INFINITY) {
            struct rlimit limit = {setup.addressSpace, setup.addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    close(out[1]);
    return {pid, err[0]};
}

Ended WaitQmsim(const Child &child)
{
    Ended ended;
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.err, buffer, sizeof buffer)) > 0)
        ended.err.append(buffer, static_cast<std::size_t>(n));
    close(child.err);
    int status = 0;
    if (waitpid(child.pid, &status, 0) != child.pid) return ended;
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
}

Ended RunQmsim(const std::vector<std::string> &arguments, const ChildSetup &setup = {})
{
    return WaitQmsim(StartQmsim(arguments, setup));
}

std::string FileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The half-written files qmsim leaves in a folder.
std::vector<std::string> Temporaries(const std::string &dir)
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".qmsim-", 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

json OutputsScene()
{
    json scene = RunnerScene();
    scene["events"] = {{{"after_turn", 1}, {"close", true}}};
    scene["snapshots"] = {{{"at_exit", true}, {"file", "a.png"}}};
    return scene;
}

// A write that fails part of the way (a full disk, here a file size limit)
// leaves the good file of an earlier run as it was, and nothing beside it.
TEST(OutputFileTest, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    std::string dir = TempPath("outputs_kept");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = WriteScene("outputs_kept.json", OutputsScene());
    std::string report = dir + "/r.json";
    std::vector<std::string> arguments = {"--report", report, "--snapshots", dir, path};
    Ended good = RunQmsim(arguments);
    ASSERT_EQ(good.status, 0) << good.err;
    std::string goodReport = FileText(report), goodShot = FileText(dir + "/a.png");
    ASSERT_LT(goodShot.size(), goodReport.size() / 2) << "the first case needs a smaller picture";

    struct Case {
        std::string what;
        rlim_t limit;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {"the report past the limit", goodReport.size() / 2, 4,
         {"qmsim: cannot write the report " + report + ": File too large"}},
        {"both past the limit", goodShot.size() / 2, 5,
         {"qmsim: cannot write " + dir + "/a.png: File too large",
          "qmsim: cannot write the report " + report + ": File too large"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChildSetup setup;
        setup.fileSize = c.limit;
        Ended got = RunQmsim(arguments, setup);
        EXPECT_EQ(got.status, c.status) << got.err;
        for (const std::string &line : c.said)
            EXPECT_NE(got.err.find(line + "\n"), std::string::npos) << got.err;
        EXPECT_TRUE(FileText(report) == goodReport);
        EXPECT_TRUE(FileText(dir + "/a.png") == goodShot);
        EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    }
}

// A link at an output's name is replaced by the file, never written
// through: what it points at stays as it was, or absent.
TEST(OutputFileTest, ALinkAtTheFinalNameIsReplacedNotFollowed)
{
    std::string dir = TempPath("outputs_links");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string victim = TempPath("outputs_victim.txt"), nowhere = TempPath("outputs_nowhere");
    std::ofstream(victim) << "keep me";
    std::filesystem::remove(nowhere);
    json scene = OutputsScene();
    scene["snapshots"].push_back({{"at_exit", true}, {"file", "b.png"}});
    std::string path = WriteScene("outputs_links.json", scene);
    struct Link {
        std::string name, target;
    } links[] = {{"a.png", victim}, {"b.png", nowhere}, {"r.json", victim}};
    for (const Link &l : links) std::filesystem::create_symlink(l.target, dir + "/" + l.name);

    Ended got = RunQmsim({"--report", dir + "/r.json", "--snapshots", dir, path});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(FileText(victim), "keep me");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    for (const Link &l : links) {
        SCOPED_TRACE(l.name);
        EXPECT_FALSE(std::filesystem::is_symlink(dir + "/" + l.name));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/" + l.name));
    }
    EXPECT_EQ(qmsim::ReadPng(dir + "/a.png").width, 160);
    EXPECT_EQ(qmsim::ReadPng(dir + "/b.png").width, 160);
    EXPECT_EQ(json::parse(FileText(dir + "/r.json"))["exit_code"], 0);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

// A reader that quits before qmsim writes: the documented status, not the
// signal, and the report still written, saying so.
TEST(OutputFileTest, AReaderThatHasGoneIsAFailedStandardOutput)
{
    json scene = RunnerScene();
    scene["active"] = "calc";
    scene["events"] = {{{"after_turn", 1}, {"close", true}}};
    std::string path = WriteScene("outputs_pipe.json", scene);
    std::string report = TempPath("outputs_pipe_report.json");
    std::filesystem::remove(report);
    ChildSetup setup;
    setup.readerGone = true;
    Ended got = RunQmsim({"--report", report, path, "100", "80"}, setup);
    EXPECT_EQ(got.signal, 0);
    EXPECT_EQ(got.status, 6) << got.err;
    EXPECT_EQ(got.err, "qmsim: cannot write standard output: Broken pipe\n");
    ASSERT_TRUE(std::filesystem::exists(report));
    json written = json::parse(FileText(report));
    ASSERT_EQ(written["errors"].size(), 1u);
    EXPECT_EQ(written["errors"][0]["call"], "output");
    EXPECT_EQ(written["errors"][0]["what"], "cannot write standard output: Broken pipe");
}

// SIGTERM while a large snapshot is being written: qmsim ends by the
// signal, the earlier picture at that name is as it was and nothing
// half-written is left.
TEST(OutputFileTest, ASignalDuringAWriteLeavesNoPartOfIt)
{
    std::string dir = TempPath("outputs_signal");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    qmsim::Snapshot earlier;
    earlier.width = 2;
    earlier.height = 1;
    earlier.pixels = {0x123456, 0xABCDEF};
    ASSERT_EQ(qmsim::WritePng(dir + "/big.png", earlier), "");
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 4096, "height": 4096}],
      "windows": [{"id": "g", "width": 4096, "height": 4096, "borders": [0, 0, 0, 0],
                   "pattern": "gradient"}],
      "events": [{"after_turn": 0, "close": true}],
      "snapshots": [{"at_exit": true, "file": "big.png"}]
    })");
    std::string path = WriteScene("outputs_signal.json", scene);
    std::string report = dir + "/r.json";
    Child child = StartQmsim({"--report", report, "--snapshots", dir, path, "100", "80"});
    ASSERT_GT(child.pid, 0);
    bool seen = false;
    // Polled, not timed: a slow machine only makes the write last longer.
    while (!seen) {
        seen = !Temporaries(dir).empty();
        if (!seen && waitpid(child.pid, nullptr, WNOHANG) != 0) break;
        if (!seen) usleep(500);
    }
    ASSERT_TRUE(seen) << "qmsim ended before its snapshot was being written";
    kill(child.pid, SIGTERM);
    Ended got = WaitQmsim(child);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    qmsim::Snapshot now = qmsim::ReadPng(dir + "/big.png");
    if (got.signal == SIGTERM && now.pixels == earlier.pixels) {
        EXPECT_FALSE(std::filesystem::exists(report));
    } else {
        // Only a machine that stalled this test for the whole write gets
        // here: the signal came after the picture was in place.
        EXPECT_EQ(now.width, 4096) << got.status << ": " << got.err;
        EXPECT_EQ(now.height, 4096);
        if (std::filesystem::exists(report)) {
            EXPECT_EQ(json::parse(FileText(report))["exit_code"], 0);
        }
    }
}

// A scene file is read up to 64 MiB and no further.
TEST(CommandTest, ASceneFileIsReadUpToItsBound)
{
    json closing = RunnerScene();
    closing["events"] = {{{"after_turn", 1}, {"close", true}}};
    std::string text = closing.dump();
    const std::size_t bound = std::size_t{64} << 20;
    struct Case {
        std::size_t size;
        int status;
        std::string said;
    } cases[] = {
        {bound, 0, ""},
        {bound + 1, 2, ": larger than 67108864 bytes, the most a scene may hold\n"},
    };
    std::string path = TempPath("bound.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        WriteText("bound.json", text + std::string(c.size - text.size(), ' '));
        ASSERT_EQ(std::filesystem::file_size(path), c.size);
        Ended got = RunQmsim({path});
        EXPECT_EQ(got.status, c.status) << got.err;
        EXPECT_EQ(got.err, c.said.empty() ? "" : "qmsim: " + path + c.said);
    }
    std::filesystem::remove(path);
}

#if defined(__SANITIZE_ADDRESS__)
#define QM_RUNNER_ASAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_RUNNER_ASAN 1
#endif
#endif

// Memory that runs out while the scene is read, parsed or its machine
// built: an unusable scene (status 2), not an abort.
TEST(CommandTest, MemoryRunningOutAtLoadIsAnUnusableScene)
{
#ifdef QM_RUNNER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
    json machine = RunnerScene();
    machine["screens"] = {{{"name", "Big"}, {"width", 8192}, {"height", 8192}}};
    machine["windows"] = json::array();
    std::string tree = R"({"screens": [{"name": "A", "width": 8, "height": 8}], "windows": [)";
    for (int i = 0; i < 13000000; i++) tree += i ? ",{}" : "{}";
    tree += "]}";
    struct Case {
        std::string what, path;
    } cases[] = {
        {"the machine's screen", WriteScene("oom_machine.json", machine)},
        {"the scene's tree", WriteText("oom_tree.json", tree)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChildSetup setup;
        setup.addressSpace = rlim_t{192} << 20;
        Ended got = RunQmsim({c.path}, setup);
        EXPECT_EQ(got.signal, 0);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, "qmsim: " + c.path + ": not enough memory to load the scene\n");
        std::filesystem::remove(c.path);
    }
#endif
}

}  // namespace
