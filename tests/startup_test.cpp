// Start-up: the prompt and pause, the command line, the source window and
// the mirror window's tag list.
#include <gtest/gtest.h>

#include "driver/scene_helpers.h"

namespace {

using namespace qmtest;

const uint32_t kWA_Left = 0x80000064, kWA_Top = 0x80000065, kWA_InnerWidth = 0x80000076,
               kWA_InnerHeight = 0x80000077, kWA_MaxWidth = 0x80000074, kWA_MaxHeight = 0x80000075;

// A run that starts and ends at once: the close gadget in the first turn.
json Closing(json scene)
{
    scene["events"].push_back(Event(0, {{"close", true}}));
    return scene;
}

json OpenTags(const json &report)
{
    auto calls = Calls(report, "OpenWindowTags");
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? json::array() : calls[0]["args"][1];
}

TEST(StartupTest, TheTagListComesOutPairByPair)
{
    auto r = RunProgram(Closing(BaseScene()));
    ASSERT_EQ(r.status, 0) << r.message;
    json tags = OpenTags(r.report);
    json expected = json::parse(R"([
      [2147483785, 1], [2147483766, 640], [2147483767, 480], [2147483762, 32],
      [2147483763, 32], [2147483764, 1024], [2147483765, 768], [2147483748, 192],
      [2147483749, 144], [2147483758, "Quadmirror - B.Norvelle"], [2147483778, 1],
      [2147483780, 1], [2147483793, 1], [2147483777, 1], [2147483781, 0], [2147483784, 0],
      [2147483754, 2098815], [2147483755, 71237]
    ])");
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(Calls(r.report, "OpenWindowTags")[0]["args"][0], nullptr);
    EXPECT_EQ(Calls(r.report, "OpenWindowTags")[0]["result"], "mirror");
}

TEST(StartupTest, PromptAndPauseComeFirstAndTheSourceIsNamed)
{
    auto r = RunProgram(Closing(BaseScene()), {"800", "600"});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.out, "Now click the window you want to clone within 10 secondes...\n"
                     "Source window is 'Calculator' \n");
    const json &first = r.report["calls"][0];
    EXPECT_EQ(first["call"], "Delay");
    EXPECT_EQ(first["via"], "iface:dos.library#startup");
    EXPECT_EQ(first["args"], json::array({250}));
    EXPECT_EQ(first["tick"], 0);
    EXPECT_EQ(r.report["exit_code"], 0);
}

// Width and height go to the tag list; the angle, skip and forwarding show
// in the first status line and in the pauses.
TEST(StartupTest, CommandLineTable)
{
    struct Case {
        std::vector<std::string> args;
        int width, height;
        std::string angle;  // as the status line shows it after "R:"
        int skip;
        std::string forwarding;  // after the source name's closing quote
    } cases[] = {
        {{}, 640, 480, " 0", 10, "0"},
        {{"800"}, 640, 480, " 0", 10, "0"},
        {{"800", "600"}, 800, 600, " 0", 10, "0"},
        {{"70000", "-1"}, 4464, 65535, " 0", 10, "0"},
        {{"320", "240", "-15"}, 320, 240, "4294967296", 10, "0"},
        {{"320", "240", "370"}, 320, 240, "370", 10, "0"},
        {{"abc", "12abc", "  +30x", "4"}, 640, 12, "30", 4, "0"},
        {{"320", "240", "0", "3", "5"}, 320, 240, " 0", 3, "5"},
        {{"320", "240", "0", "3", "65536"}, 320, 240, " 0", 3, "0"},
        {{"320", "240", "0", "3", "40000", "99"}, 320, 240, " 0", 3, "-25536"},
        {{"99999999999", "-99999999999"}, 65535, 0, " 0", 10, "0"},
        {{"320", "240", "0", "-2"}, 320, 240, " 0", -2, "0"},
    };
    auto check = [&](const Case &c) {
        json scene = BaseScene();
        scene["events"] = {Event(1, {{"close", true}})};
        auto r = RunProgram(scene, c.args);
        std::string label = ::testing::PrintToString(c.args);
        ASSERT_EQ(r.status, 0) << label << r.message;
        json tags = OpenTags(r.report);
        EXPECT_EQ(TagValue(tags, kWA_InnerWidth), c.width) << label;
        EXPECT_EQ(TagValue(tags, kWA_InnerHeight), c.height) << label;
        auto delays = Calls(r.report, "Delay");
        ASSERT_EQ(delays.size(), 3u) << label;
        EXPECT_EQ(delays[1]["args"][0], c.skip) << label;
        auto titles = Titles(r.report);
        ASSERT_EQ(titles.size(), 3u) << label;  // the opening title and two frames
        EXPECT_NE(titles[1].find("'Calculator'" + c.forwarding + " at"), std::string::npos)
            << label << titles[1];
        EXPECT_NE(titles[1].find("R:" + c.angle + "\xB0"), std::string::npos) << label << titles[1];
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        check(c);
    }
}

TEST(StartupTest, CentringTruncatesTowardZero)
{
    struct Case {
        int screenWidth;
        std::string width;
        uint32_t left;
    } cases[] = {
        {1024, "641", 191},
        {800, "1001", 4294967196u},  // -100, not -101
        {1024, "640", 192},
    };
    auto check = [&](const Case &c) {
        json scene = Closing(BaseScene());
        scene["screens"][0]["width"] = c.screenWidth;
        auto r = RunProgram(scene, {c.width, "480"});
        ASSERT_EQ(r.status, 0) << r.message;
        json tags = OpenTags(r.report);
        EXPECT_EQ(TagValue(tags, kWA_Left), c.left) << c.width;
        EXPECT_EQ(TagValue(tags, kWA_MaxWidth), c.screenWidth) << c.width;
        EXPECT_EQ(TagValue(tags, kWA_Top), 144) << c.width;
        EXPECT_EQ(TagValue(tags, kWA_MaxHeight), 768) << c.width;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.screenWidth) + ", width " + c.width);
        check(c);
    }
}

TEST(StartupTest, TheFirstTitleIsTheProgramsUntilAFrameIsDrawn)
{
    auto r = RunProgram(Closing(BaseScene()));
    auto titles = Titles(r.report);
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Quadmirror - B.Norvelle");
    EXPECT_EQ(r.report["titles"][0]["tick"], 250);
}

TEST(StartupTest, AnUntitledSourceIsNamedAsTheStatusLineNamesIt)
{
    json scene = Closing(BaseScene());
    scene["windows"][0]["title"] = nullptr;
    auto r = RunProgram(scene);
    EXPECT_EQ(Lines(r.report).at(1), "Source window is 'Screen' ");
}

TEST(StartupTest, TheFocusTakenDuringThePauseIsTheSource)
{
    json scene = Closing(BaseScene());
    scene["events"].push_back({{"tick", 100}, {"activate", "shell"}});
    auto r = RunProgram(scene);
    EXPECT_EQ(Lines(r.report).at(1), "Source window is 'Shell' ");
}

// Without a focused window the default screen's first window is taken.
TEST(StartupTest, NoActiveWindowFallsBackToTheFirstWindow)
{
    json scene = Closing(BaseScene());
    scene["active"] = nullptr;
    std::swap(scene["windows"][0], scene["windows"][1]);
    auto r = RunProgram(scene);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(Lines(r.report).at(1), "Source window is 'Shell' ");
    auto locks = Calls(r.report, "LockPubScreen");
    ASSERT_GE(locks.size(), 2u);
    EXPECT_EQ(locks[0]["args"], json::array({nullptr}));
}

struct Failure {
    std::string name;
    json scene;
    std::string line;
};

// Each start-up failure prints its one line, runs no turn, closes no window
// and gives back what was obtained.
TEST(StartupTest, FailuresPrintOneLineAndShutDown)
{
    json noWindows = BaseScene();
    noWindows["windows"] = json::array();
    noWindows["active"] = nullptr;
    json noWorkbench = BaseScene();
    noWorkbench["screens"][0]["name"] = "Desk";
    json cannotOpen = BaseScene();
    cannotOpen["open_window_fails"] = true;
    json noLibrary = BaseScene();
    noLibrary["libraries"] = {{"Picasso96API.library", nullptr}};

    Failure cases[] = {
        {"no source", noWindows, "ERROR: Cant find a source window"},
        {"no window opens", cannotOpen, "ERROR: Cant open dest window"},
        {"a library missing", noLibrary, "ERROR: Cant open a library "},
    };
    auto check = [&](const Failure &c) {
        auto r = RunProgram(c.scene);
        ASSERT_EQ(r.status, 0) << c.name << r.message;
        auto lines = Lines(r.report);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.line) << c.name;
        EXPECT_EQ(Calls(r.report, "Delay").size(), 1u) << c.name;
        EXPECT_TRUE(Calls(r.report, "CloseWindow").empty()) << c.name;
        EXPECT_TRUE(r.report["errors"].empty()) << c.name << r.report["errors"].dump();
        EXPECT_EQ(r.report["exit_code"], 0) << c.name;
    };
    for (const Failure &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }

    // No screen is called "Workbench": the default public screen's size serves.
    auto r = RunProgram(Closing(noWorkbench));
    ASSERT_EQ(r.status, 0) << r.message;
    auto locks = Calls(r.report, "LockPubScreen");
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0]["args"][0], "Workbench");
    EXPECT_EQ(locks[0]["result"], nullptr);
    EXPECT_EQ(locks[1]["args"][0], nullptr);
    EXPECT_EQ(locks[1]["result"], "screen:Desk");
    EXPECT_EQ(TagValue(OpenTags(r.report), kWA_MaxWidth), 1024);
}

// The source window may lie on another screen than the mirror window.
TEST(StartupTest, ASourceOnAnotherScreen)
{
    json scene = Closing(BaseScene());
    scene["screens"].push_back(
        {{"name", "Paint"}, {"width", 640}, {"height", 400}, {"color", "#000000"}});
    scene["windows"].push_back({{"id", "brush"},
                                {"title", "Brush"},
                                {"screen", "Paint"},
                                {"left", 10},
                                {"top", 10},
                                {"width", 200},
                                {"height", 150}});
    scene["active"] = "brush";
    auto r = RunProgram(scene);
    ASSERT_EQ(r.status, 0) << r.message;
    auto composites = Calls(r.report, "CompositeTags");
    ASSERT_EQ(composites.size(), 1u);
    EXPECT_EQ(composites[0]["args"][1], "bitmap:Paint");
    EXPECT_EQ(composites[0]["args"][2], "bitmap:Workbench");
}

}  // namespace
