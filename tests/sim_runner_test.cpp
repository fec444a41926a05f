// The runner: limits that cut a run off, the program's output, snapshots,
// and the qmsim command around it all.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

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
    } cases[] = {
        {"all well", "--report " + report + " --snapshots " + shots + " " + path + " 100 80", 0, "",
         true},
        {"standard output full", "--report " + report + " " + path + " 100 80 >/dev/full", 6,
         "qmsim: cannot write standard output: No space left on device", true},
        {"the report on a full device", "--report /dev/full " + path + " 100 80", 4,
         "qmsim: cannot write the report /dev/full: No space left on device", false},
        {"the report in no folder", "--report " + shots + "/none/r.json " + path + " 100 80", 4,
         "qmsim: cannot write the report " + shots + "/none/r.json: No such file or directory",
         false},
        {"an empty report name", "--report '' " + path, 2,
         "qmsim: --report needs a name, not an empty one", false},
        {"a snapshot", "--report " + report + " --snapshots " + blocked + " " + path + " 100 80", 5,
         "qmsim: cannot write " + blocked + "/a.png", true},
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
            EXPECT_EQ(json::parse(in)["exit_code"], 0);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(shots + "/a.png"));
    EXPECT_TRUE(std::filesystem::exists(shots + "/b.png"));
}

}  // namespace
