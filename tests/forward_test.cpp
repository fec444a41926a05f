// Input forwarding: positions carried back through the inverse transform,
// with the fit that real frames left.
#include <gtest/gtest.h>

#include "driver/scene_helpers.h"

namespace {

using namespace qmtest;

const int kMouseMove = 0x10, kCloseWindow = 0x200;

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
