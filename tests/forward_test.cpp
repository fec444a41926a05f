// Input forwarding: positions carried back through the inverse transform,
// with the fit that real frames left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include "driver/scene_helpers.h"

namespace {

using namespace qmtest;

const int kMouseMove = 0x10;

// The mirror's borders are 4, 20, 4, 4 with a 320 x 240 inner area; the
// source's are 2, 16 with a 640 x 400 inner area.
json ForwardScene()
{
    return json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1280, "height": 1024, "color": "#101010"}],
      "windows": [
        {"id": "src", "title": "Editor", "left": 10, "top": 10, "width": 644, "height": 418,
         "borders": [2, 16, 2, 2], "pattern": "checker"}
      ],
      "active": "src"
    })");
}

json Move(int x, int y)
{
    return {{"message", {{"class", kMouseMove}, {"code", 0}, {"mouse", {x, y}}}}};
}

TEST(ForwardTest, TheTableComesOutToThePixel)
{
    struct Case {
        std::string angle;
        int x, y;
        int fx, fy;
    } cases[] = {
        {"0", 164, 140, 322, 216},
        {"0", 244, 140, 482, 216},
        {"0", 84, 80, 162, 115},
        {"360", 84, 80, 162, 116},
        {"0", 4, 20, 2, 15},
        {"360", 4, 20, 2, 16},
        {"0", 0, 0, -5, -17},
        {"90", 254, 115, 255, 103},
        // Away from right angles the exact centring offsets keep the centre
        // on the centre.
        {"45", 164, 140, 322, 216},
    };
    auto check = [&](const Case &c) {
        json scene = ForwardScene();
        scene["events"] = {Event(1, Move(c.x, c.y)), Event(2, {{"close", true}})};
        auto r = RunProgram(scene, {"320", "240", c.angle, "0", "1"});
        ASSERT_EQ(r.status, 0) << r.message;
        std::string label = c.angle + " " + std::to_string(c.x) + "," + std::to_string(c.y);
        ASSERT_EQ(r.report["forwarded"].size(), 1u) << label;
        const json &f = r.report["forwarded"][0];
        EXPECT_EQ(f["window"], "src") << label;
        EXPECT_EQ(f["class"], kMouseMove) << label;
        EXPECT_EQ(f["mouse"], json::array({c.fx, c.fy})) << label;
        // The pixel plotted at the same place, through the source's RastPort.
        ASSERT_GE(r.report["pixels"].size(), 1u) << label;
        EXPECT_EQ(r.report["pixels"][0]["window"], "src") << label;
        EXPECT_EQ(r.report["pixels"][0]["x"], c.fx) << label;
        EXPECT_EQ(r.report["pixels"][0]["y"], c.fy) << label;
        auto plots = Calls(r.report, "WritePixel");
        ASSERT_EQ(plots.size(), 2u) << label;  // the move and the close
        EXPECT_EQ(plots[0]["args"], json::array({"rport:src", c.fx, c.fy})) << label;
        EXPECT_TRUE(r.report["errors"].empty()) << label << r.report["errors"].dump();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        check(c);
    }
}

// What one command-line angle draws (the first frame's composite) and where
// a few mirror points (corners, edges, centre) are forwarded to.
struct Mapping {
    json drawn;
    std::vector<json> mapped;
};

Mapping MappingAt(const std::string &angle)
{
    const int points[][2] = {{4, 20},    {323, 20}, {4, 259}, {323, 259},
                             {164, 140}, {60, 200}, {300, 50}};
    json scene = ForwardScene();
    scene["events"] = json::array();
    for (const auto &p : points) scene["events"].push_back(Event(1, Move(p[0], p[1])));
    scene["events"].push_back(Event(2, {{"close", true}}));
    auto r = RunProgram(scene, {"320", "240", angle, "0", "1"});
    EXPECT_EQ(r.status, 0) << r.message;
    Mapping m;
    const std::vector<json> frames = Calls(r.report, "CompositeTags");
    if (!frames.empty()) m.drawn = frames[0]["args"];
    for (const json &f : r.report["forwarded"])
        if (f["class"] == kMouseMove) m.mapped.push_back(f["mouse"]);
    EXPECT_EQ(m.mapped.size(), std::size(points)) << "at " << angle;
    return m;
}

// Past one turn the picture drops whole turns in single precision; the
// forwarding undoes the turn shown, not the number given.  Each angle here
// draws exactly what its like draws, and maps as its like does: to the
// pixel where the turn undone is the same, within one where the like's is
// undone the in-range way (a full turn of 6.2832, not 2 pi).
TEST(ForwardTest, PastOneTurnTheTurnShownIsUndone)
{
    struct Case {
        const char *angle;
        const char *like;
        bool exact;
    } cases[] = {
        // -15 reads as 4294967281, 4294967296 in single precision: whole turns.
        {"-15", "360", true},
        // Saturated to 2147483647, 2147483648 in single precision: half turns.
        {"4294967281", "180", false},
        // Ten thousand turns and 45 degrees.
        {"3600045", "45", false},
        {"3600000", "360", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("angle ") + c.angle + " like " + c.like);
        const Mapping past = MappingAt(c.angle), like = MappingAt(c.like);
        EXPECT_EQ(past.drawn, like.drawn);
        if (c.exact) {
            EXPECT_EQ(past.mapped, like.mapped);
            continue;
        }
        ASSERT_EQ(past.mapped.size(), like.mapped.size());
        for (std::size_t i = 0; i < past.mapped.size(); i++) {
            SCOPED_TRACE("point " + std::to_string(i) + ": " + past.mapped[i].dump() + " against " +
                         like.mapped[i].dump());
            EXPECT_LE(std::abs(past.mapped[i][0].get<int>() - like.mapped[i][0].get<int>()), 1);
            EXPECT_LE(std::abs(past.mapped[i][1].get<int>() - like.mapped[i][1].get<int>()), 1);
        }
    }
}

// The key that switches forwarding on is itself forwarded, the one that
// switches it off is replied; a close message is mapped and replied.
TEST(ForwardTest, KeysAreActedOnAndForwardedAndCloseIsReplied)
{
    json scene = ForwardScene();
    scene["events"] = {Key(1, "!"),
                       Key(1, "R"),
                       Key(1, "!"),
                       Key(1, "R"),
                       Key(2, "!"),
                       Event(2, Move(164, 140)),
                       Event(2, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    std::vector<int> codes;
    for (const json &f : r.report["forwarded"]) codes.push_back(f["code"]);
    EXPECT_EQ(codes, (std::vector<int>{'!', 'R', '!', 0}));
    EXPECT_EQ(Calls(r.report, "WritePixel").size(), 5u);
    EXPECT_EQ(Calls(r.report, "PutMsg").size(), 4u);
    EXPECT_EQ(Calls(r.report, "ReplyMsg").size(), 3u);
    // Keys carry the last mouse position, [0, 0] before any.
    EXPECT_EQ(r.report["forwarded"][0]["mouse"], json::array({-5, -17}));
}

TEST(ForwardTest, BeforeTheFirstFrameThePositionIsTheInnerTopLeft)
{
    json scene = ForwardScene();
    scene["events"] = {Event(0, Move(164, 140)), Event(1, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.message;
    ASSERT_EQ(r.report["forwarded"].size(), 1u);
    EXPECT_EQ(r.report["forwarded"][0]["mouse"], json::array({2, 16}));
}

// "w" at position 0 finds none at -1 and takes position 0: the mirror,
// which heads the list.  Its own messages are plotted and replied.
TEST(ForwardTest, TheMirrorAsItsOwnSourceRepliesNeverQueues)
{
    json scene = ForwardScene();
    scene["events"] = {Key(1, "w"), Event(2, Move(100, 100)), Event(3, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_TRUE(Calls(r.report, "PutMsg").empty());
    EXPECT_EQ(Calls(r.report, "ReplyMsg").size(), 3u);
    ASSERT_EQ(r.report["pixels"].size(), 3u);
    for (const json &p : r.report["pixels"]) EXPECT_EQ(p["window"], "mirror");
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
}

// A source closed by its owner leaves its screen's list; a screen left
// without windows leaves no source: messages are replied, nothing drawn.
TEST(ForwardTest, ASourceClosedByItsOwnerIsNeverSentTo)
{
    json scene = ForwardScene();
    scene["screens"].push_back(
        {{"name", "Paint"}, {"width", 800}, {"height", 600}, {"color", "#000000"}});
    scene["windows"][0]["screen"] = "Paint";
    scene["events"] = {Event(1, {{"close_window", "src"}}), Event(1, Move(50, 50)),
                       Event(2, Move(60, 60)), Event(3, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_TRUE(r.report["forwarded"].empty());
    EXPECT_TRUE(r.report["pixels"].empty());
    EXPECT_EQ(Calls(r.report, "ReplyMsg").size(), 3u);
    EXPECT_EQ(Calls(r.report, "CompositeTags").size(), 1u);  // the first frame only
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
}

// The source closes with forwarding on: the window that takes over was
// never chosen, so nothing typed for the old one reaches it until "!".
TEST(ForwardTest, AFallbackSwitchesForwardingOffUntilTheUserTurnsItOn)
{
    json scene = ForwardScene();
    scene["windows"].push_back({{"id", "other"},
                                {"title", "Other"},
                                {"left", 700},
                                {"top", 500},
                                {"width", 300},
                                {"height", 200}});
    scene["events"] = {Event(1, {{"close_window", "src"}}), Event(1, Move(50, 50)),
                       Event(2, Move(60, 60)),  Key(3, "!"),
                       Event(4, Move(70, 70)),  Event(5, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.message;
    const std::vector<std::string> titles = Titles(r.report);
    ASSERT_GE(titles.size(), 5u);
    // titles[0] is the opening title, titles[n + 1] turn n's.
    auto shows = [&](std::size_t turn, const std::string &head) {
        const std::string want = "Quadmirror - B.Norvelle " + head;
        EXPECT_EQ(titles[turn].compare(0, want.size(), want), 0) << titles[turn];
    };
    shows(1, "Win0:'Editor'1");
    shows(2, "Win1:'Other'0");
    shows(3, "Win1:'Other'0");
    shows(4, "Win1:'Other'1");
    // Only what came after "!": the key itself (forwarded once on) and the
    // last move; the close is replied.
    std::vector<int> classes;
    for (const json &f : r.report["forwarded"]) {
        EXPECT_EQ(f["window"], "other");
        classes.push_back(f["class"]);
    }
    EXPECT_EQ(classes, (std::vector<int>{0x200000, kMouseMove}));
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
}

// A click keeps its class and its button code on the way to the source.
TEST(ForwardTest, AClickArrivesAsAClick)
{
    json scene = ForwardScene();
    scene["events"] = {
        Event(1,
              {{"message",
                {{"class", "IDCMP_MOUSEBUTTONS"}, {"code", "SELECTDOWN"}, {"mouse", {164, 140}}}}}),
        Event(1,
              {{"message",
                {{"class", "IDCMP_MOUSEBUTTONS"}, {"code", "SELECTUP"}, {"mouse", {164, 140}}}}}),
        Event(2, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.message;
    ASSERT_EQ(r.report["forwarded"].size(), 2u);
    std::vector<int> codes;
    for (const json &f : r.report["forwarded"]) {
        EXPECT_EQ(f["class"], 0x8);
        EXPECT_EQ(f["mouse"], json::array({322, 216}));
        codes.push_back(f["code"]);
    }
    EXPECT_EQ(codes, (std::vector<int>{0x68, 0xE8}));
}

}  // namespace

namespace {

using namespace qmtest;

// The screen's list: the mirror (opened last) first, then the scene's
// windows in their order.  A closed source hands over to
// the first window that is not the mirror, with its place in the list.
struct Fallback {
    std::string label;
    std::vector<std::string> closed;  // the source first
    std::string want;                 // the status line's name; "" for the mirror
    int wnum;
};

class SourceClosedTest : public ::testing::TestWithParam<Fallback> {};

TEST_P(SourceClosedTest, TheFirstOtherWindowTakesOver)
{
    const Fallback &c = GetParam();
    json scene = BaseScene();
    scene["windows"].push_back({{"id", "clock"},
                                {"title", "Clock"},
                                {"left", 400},
                                {"top", 100},
                                {"width", 120},
                                {"height", 120},
                                {"color", "#806020"}});
    scene["active"] = "shell";
    json events = json::array();
    for (const std::string &id : c.closed) events.push_back(Event(1, {{"close_window", id}}));
    events.push_back(Event(3, {{"close", true}}));
    scene["events"] = events;
    auto r = RunProgram(scene, {"320", "240"});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
    const std::vector<std::string> titles = Titles(r.report);
    ASSERT_FALSE(titles.empty());
    const std::string last = titles.back();
    if (c.want.empty()) {
        // The mirror as its own source copies nothing: the first turn's
        // frame was the last.
        EXPECT_EQ(Calls(r.report, "CompositeTags").size(), 1u);
        return;
    }
    const std::string head =
        "Quadmirror - B.Norvelle Win" + std::to_string(c.wnum) + ":'" + c.want + "'";
    EXPECT_EQ(last.compare(0, head.size(), head), 0) << last;
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, SourceClosedTest,
    ::testing::Values(Fallback{"NextAfterTheMirror", {"shell"}, "Calculator", 1},
                      Fallback{"SkipsEveryClosedOne", {"shell", "calc"}, "Clock", 1},
                      Fallback{"TheMirrorWhenAlone", {"shell", "clock", "calc"}, "", 0}),
    [](const ::testing::TestParamInfo<Fallback> &info) { return info.param.label; });

}  // namespace
