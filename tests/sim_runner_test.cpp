// The runner: limits that cut a run off, the program's output, snapshots,
// and the qmsim command around it all.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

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
        {{{"max_turns", 3}}, 250, 10, 280, 3, "the run passed max_turns (3) at tick 280"},
        {{{"max_ticks", 300}}, 250, 10, 300, 5, "the run passed max_ticks (300) at tick 300"},
        {{{"max_ticks", 100}}, 250, 10, 0, 0, "the run passed max_ticks (100) at tick 0"},
        {{{"max_turns", 7}, {"max_ticks", 0}},
         0,
         0,
         0,
         7,
         "the run passed max_turns (7) at tick 0"},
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

}  // namespace
