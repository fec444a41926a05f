// The mirror window's messages: keys, the close gadget and disposal.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/scene_helpers.h"

namespace {

using namespace qmtest;

// The text between two markers of a status line.
std::string Field(const std::string &title, const std::string &from, const std::string &to)
{
    std::size_t a = title.find(from);
    if (a == std::string::npos) return "?";
    a += from.size();
    std::size_t b = title.find(to, a);
    return b == std::string::npos ? "?" : title.substr(a, b - a);
}

std::string AngleOf(const std::string &t) { return Field(t, "R:", "\xB0"); }
std::string SkipOf(const std::string &t) { return t.substr(t.rfind("Skip:1/") + 7); }
std::string WinOf(const std::string &t) { return Field(t, " Win", ":") + Field(t, ":'", "'"); }

// One key per turn, each from turn 1 on; the frame of each turn shows it.
std::vector<std::string> StatusAfterKeys(const std::vector<std::string> &keys,
                                         std::vector<std::string> args,
                                         std::string (*field)(const std::string &),
                                         json scene = BaseScene())
{
    for (std::size_t i = 0; i < keys.size(); i++) scene["events"].push_back(Key((int)i, keys[i]));
    scene["events"].push_back(Event((int)keys.size(), {{"close", true}}));
    auto r = RunProgram(scene, args);
    EXPECT_EQ(r.status, 0) << r.message;
    auto titles = Titles(r.report);
    std::vector<std::string> fields;
    for (std::size_t i = 1; i < titles.size() && fields.size() < keys.size(); i++)
        fields.push_back(field(titles[i]));
    return fields;
}

TEST(KeysTest, RAndRTurnAndWrapAtBothEnds)
{
    std::vector<std::string> keys(25, "R");
    keys.push_back("r");
    keys.push_back("r");
    std::vector<std::string> expected;
    for (int a = 15; a <= 360; a += 15)
        expected.push_back(a < 10 ? " " + std::to_string(a) : std::to_string(a));
    expected.insert(expected.end(), {" 0", "360", "345"});
    EXPECT_EQ(StatusAfterKeys(keys, {"320", "240", "0", "0"}, AngleOf), expected);
}

TEST(KeysTest, AnOffsetAngleKeepsItsOffsetUntilItWraps)
{
    std::vector<std::string> keys(24, "R");
    auto angles = StatusAfterKeys(keys, {"320", "240", "10", "0"}, AngleOf);
    ASSERT_EQ(angles.size(), 24u);
    EXPECT_EQ(angles[0], "25");
    EXPECT_EQ(angles[22], "355");
    EXPECT_EQ(angles[23], " 0");  // 370 is above 360
    EXPECT_EQ(StatusAfterKeys({"r"}, {"320", "240", "10", "0"}, AngleOf),
              std::vector<std::string>{"360"});  // -5 is below 0
}

TEST(KeysTest, FRaisesSkipToOneHundredThenZeroAndFLowersWithoutBound)
{
    EXPECT_EQ(StatusAfterKeys({"F", "F"}, {"320", "240", "0", "99"}, SkipOf),
              (std::vector<std::string>{"100", "0"}));
    EXPECT_EQ(StatusAfterKeys({"F"}, {"320", "240", "0", "-5"}, SkipOf),
              std::vector<std::string>{"0"});
    EXPECT_EQ(StatusAfterKeys({"f", "f", "F"}, {"320", "240", "0", "0"}, SkipOf),
              (std::vector<std::string>{"-1", "-2", "0"}));
}

TEST(KeysTest, ThePauseOfEachTurnIsSkipAsItStands)
{
    json scene = BaseScene();
    scene["events"] = {Key(1, "F"), Key(2, "f"), Key(2, "f"), Event(3, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "5"});
    std::vector<int> pauses;
    for (const json &d : Calls(r.report, "Delay")) pauses.push_back(d["args"][0]);
    EXPECT_EQ(pauses, (std::vector<int>{250, 5, 5, 6, 4}));
    EXPECT_EQ(r.report["ticks"], 270);
}

// The mirror opens at the head of the Workbench list: mirror, calc, shell.
// Position 0 is the mirror itself, whose turns draw nothing but still show
// the state in the title, named by the mirror's own title.
TEST(KeysTest, WAndWStepThroughTheSourceScreensList)
{
    json scene = BaseScene();
    std::vector<std::string> keys = {"W", "W", "w", "w", "w", "W"};
    auto wins = StatusAfterKeys(keys, {"320", "240", "0", "0"}, WinOf, scene);
    EXPECT_EQ(wins, (std::vector<std::string>{"1Calculator", "2Shell", "1Calculator",
                                              "0Quadmirror - B.Norve", "0Quadmirror - B.Norve",
                                              "1Calculator"}));
    for (std::size_t i = 0; i < keys.size(); i++) scene["events"].push_back(Key((int)i, keys[i]));
    scene["events"].push_back(Event((int)keys.size(), {{"close", true}}));
    auto r = RunProgram(scene, {"320", "240", "0", "0"});
    EXPECT_EQ(Calls(r.report, "SetWindowTitles").size(), 7u);  // one a turn
    EXPECT_EQ(Calls(r.report, "CompositeTags").size(), 5u);
}

TEST(KeysTest, WPastTheLastWindowWrapsToTheFirst)
{
    json scene = BaseScene();
    scene["windows"].push_back({{"id", "clock"},
                                {"title", "Clock"},
                                {"left", 10},
                                {"top", 600},
                                {"width", 100},
                                {"height", 100}});
    auto wins = StatusAfterKeys({"W", "W", "W", "W", "W"}, {"320", "240", "0", "0"}, WinOf, scene);
    EXPECT_EQ(wins, (std::vector<std::string>{"1Calculator", "2Shell", "3Clock",
                                              "0Quadmirror - B.Norve", "1Calculator"}));
}

// The mirror as its own source: every key still acts and shows at once,
// and "W" steps away to a window whose picture comes back.
TEST(KeysTest, OnTheMirrorItselfTheKeysStillShow)
{
    json scene = BaseScene();
    scene["events"] = {Key(1, "w"), Key(2, "R"), Key(3, "F"), Key(4, "!"), Key(5, "W"),
                       Event(6, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    // titles[0] is the opening title, titles[n + 1] turn n's.
    const std::vector<std::string> titles = Titles(r.report);
    ASSERT_GE(titles.size(), 7u);
    const std::string head = "Quadmirror - B.Norvelle Win0:'Quadmirror - B.Norve'";
    struct Want {
        std::size_t at;
        std::string angle, skip, forwarding;
    } wants[] = {{2, " 0", "0", "0"}, {3, "15", "0", "0"}, {4, "15", "1", "0"}, {5, "15", "1", "1"}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.at);
        const std::string &t = titles[w.at];
        EXPECT_EQ(t.compare(0, head.size(), head), 0) << t;
        EXPECT_EQ(AngleOf(t), w.angle) << t;
        EXPECT_EQ(SkipOf(t), w.skip) << t;
        EXPECT_EQ(Field(t, "Norve'", " at"), w.forwarding) << t;
    }
    EXPECT_EQ(WinOf(titles[6]), "1Calculator");
    // Turn 0 and the two turns on Calculator draw; the mirror's own do not.
    EXPECT_EQ(Calls(r.report, "CompositeTags").size(), 3u);
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
}

TEST(KeysTest, ExclamationTogglesForwarding)
{
    auto fwd = [](const std::string &t) { return Field(t, "'Calculator'", " at"); };
    EXPECT_EQ(StatusAfterKeys({"!", "!"}, {"320", "240", "0", "0", "5"}, +fwd),
              (std::vector<std::string>{"0", "1"}));
}

TEST(EventsTest, TheCloseGadgetsTurnStillDrawsItsFrame)
{
    json scene = BaseScene();
    scene["events"] = {Event(2, {{"close", true}}), Key(2, "R")};
    auto r = RunProgram(scene, {"320", "240", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    auto names = CallNames(r.report);
    // The last turn: its pause, the close message and the key behind it, a
    // whole frame, then shutdown.
    auto at = std::find(names.rbegin(), names.rend(), "Delay");
    std::vector<std::string> tail(at.base() - 1, names.end());
    std::vector<std::string> expected = {
        "Delay",    "GetMsg",      "ReplyMsg", "GetMsg",        "ReplyMsg",        "GetMsg",
        "WaitBlit", "p96RectFill", "WaitBlit", "CompositeTags", "SetWindowTitles", "CloseWindow"};
    ASSERT_GE(tail.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + (long)expected.size()),
              expected);
    EXPECT_EQ(AngleOf(Titles(r.report).back()), "15");
    EXPECT_EQ(r.report["turns"], 3);
    EXPECT_EQ(r.report["exit_code"], 0);
}

// Every message is replied once, whatever its class; none changes the state.
TEST(EventsTest, OtherClassesAndKeysAreRepliedAndChangeNothing)
{
    json scene = BaseScene();
    for (int cls : {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x400})
        scene["events"].push_back(
            Event(1, {{"message", {{"class", cls}, {"code", 'R'}, {"mouse", {5, 5}}}}}));
    scene["events"].push_back(Key(1, "x"));
    scene["events"].push_back(Event(1, {{"key", 0x152}}));  // 'R' in the low byte only
    scene["events"].push_back(Event(2, {{"close", true}}));
    auto r = RunProgram(scene, {"320", "240", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(Calls(r.report, "ReplyMsg").size(), 11u);
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
    auto titles = Titles(r.report);
    EXPECT_EQ(titles[1], titles[2]);
    EXPECT_EQ(titles[2], titles[3]);
}

}  // namespace
