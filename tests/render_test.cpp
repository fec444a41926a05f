// Frames on the sim: what lands in the mirror window's pixels, the
// compositing call's tag list, and a failing call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "driver/scene_helpers.h"

namespace {

using namespace qmtest;

// Source inner area 200 x 100 at (22, 36); the mirror is 320 x 240 inside,
// at (352 + 4, 264 + 20) on a 1024 x 768 screen.
json RenderScene(const std::string &pattern)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1024, "height": 768, "color": "#336699"}],
      "windows": [{"id": "src", "title": "Picture", "left": 18, "top": 16, "width": 208,
                   "height": 124, "borders": [4, 20, 4, 4]}],
      "active": "src",
      "events": [{"after_turn": 1, "close": true}],
      "snapshots": [{"after_turn": 1, "file": "frame.png"}]
    })");
    if (pattern[0] == '#')
        scene["windows"][0]["color"] = pattern;
    else
        scene["windows"][0]["pattern"] = pattern;
    return scene;
}

struct Shot {
    const qmsim::Snapshot &s;
    uint32_t At(int x, int y) const
    {
        return s.pixels[(std::size_t)y * (std::size_t)s.width + (std::size_t)x];
    }
};

int Channel(uint32_t p, int shift) { return (int)((p >> shift) & 0xFF); }

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
    return d;
}

// Bilinear resampling of the screen at a texture position, written here
// from the picture's geometry alone.
uint32_t Resample(const Shot &shot, double s, double t)
{
    double fx = s - 0.5, fy = t - 0.5;
    int ix = (int)std::floor(fx), iy = (int)std::floor(fy);
    double ax = fx - ix, ay = fy - iy;
    auto px = [&](int x, int y) {
        x = std::clamp(x, 0, shot.s.width - 1);
        y = std::clamp(y, 0, shot.s.height - 1);
        return shot.At(x, y);
    };
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        double v = (1 - ax) * (1 - ay) * Channel(px(ix, iy), shift) +
                   ax * (1 - ay) * Channel(px(ix + 1, iy), shift) +
                   (1 - ax) * ay * Channel(px(ix, iy + 1), shift) +
                   ax * ay * Channel(px(ix + 1, iy + 1), shift);
        out |= (uint32_t)std::lround(v) << shift;
    }
    return out;
}

const int kSrcX = 22, kSrcY = 36, kSrcW = 200, kSrcH = 100;
const int kDstX = 356, kDstY = 284, kDstW = 320, kDstH = 240;

TEST(RenderTest, AtZeroTheMirrorIsTheSourceStretched)
{
    auto r = RunProgram(RenderScene("gradient"), {"320", "240", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    ASSERT_EQ(r.snapshots.size(), 1u);
    Shot shot{r.snapshots[0]};
    int worst = 0, worstInside = 0;
    for (int y = 0; y < kDstH; y++) {
        for (int x = 0; x < kDstW; x++) {
            double s = kSrcX + (x + 0.5) * kSrcW / kDstW;
            double t = kSrcY + (y + 0.5) * kSrcH / kDstH;
            int d = Distance(shot.At(kDstX + x, kDstY + y), Resample(shot, s, t));
            worst = std::max(worst, d);
            if (x > 0 && y > 0 && x < kDstW - 1 && y < kDstH - 1)
                worstInside = std::max(worstInside, d);
        }
    }
    EXPECT_LE(worstInside, 2);
    EXPECT_LE(worst, 4);
    // Nothing written outside the inner area: the mirror's frame is intact
    // just outside it, left and below.
    EXPECT_NE(shot.At(kDstX - 1, kDstY + 10), shot.At(kDstX, kDstY + 10));
}

TEST(RenderTest, AtNinetyTheSourcesTopLeftLandsTopRight)
{
    auto r = RunProgram(RenderScene("gradient"), {"320", "240", "90", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    Shot shot{r.snapshots[0]};
    // Three pixels in from each corner, away from the frame the filter
    // blends in at the edges.
    const int in = 3;
    uint32_t topLeft = shot.At(kSrcX + in, kSrcY + in);
    uint32_t topRight = shot.At(kSrcX + kSrcW - 1 - in, kSrcY + in);
    uint32_t bottomLeft = shot.At(kSrcX + in, kSrcY + kSrcH - 1 - in);
    uint32_t bottomRight = shot.At(kSrcX + kSrcW - 1 - in, kSrcY + kSrcH - 1 - in);
    ASSERT_GT(Distance(topLeft, topRight), 100);
    ASSERT_GT(Distance(topLeft, bottomLeft), 100);
    // Turned clockwise: top-left to top-right, top-right to bottom-right, ...
    const int tolerance = 10;
    EXPECT_LE(Distance(shot.At(kDstX + kDstW - 1 - in, kDstY + in), topLeft), tolerance);
    EXPECT_LE(Distance(shot.At(kDstX + kDstW - 1 - in, kDstY + kDstH - 1 - in), topRight),
              tolerance);
    EXPECT_LE(Distance(shot.At(kDstX + in, kDstY + kDstH - 1 - in), bottomRight), tolerance);
    EXPECT_LE(Distance(shot.At(kDstX + in, kDstY + in), bottomLeft), tolerance);
}

TEST(RenderTest, AtFortyFiveTheCornersAreClearedAroundARhombus)
{
    auto r = RunProgram(RenderScene("#ff8040"), {"320", "240", "45", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    Shot shot{r.snapshots[0]};
    const uint32_t colour = 0xff8040;
    // The four corner triangles hold colour 0.
    for (auto [x, y] : {std::pair{0, 0},
                        {kDstW - 1, 0},
                        {0, kDstH - 1},
                        {kDstW - 1, kDstH - 1},
                        {kDstW / 4 - 4, kDstH / 4 - 4},
                        {3 * kDstW / 4 + 4, 3 * kDstH / 4 + 4}})
        EXPECT_EQ(shot.At(kDstX + x, kDstY + y), 0u) << x << "," << y;
    // The rhombus touches the middles of the four sides: the first and last
    // rows and columns it reaches are drawn only there.
    auto drawn = [&](int x0, int y0, int dx, int dy, int n) {
        std::vector<int> at;
        for (int i = 0; i < n; i++)
            if (shot.At(kDstX + x0 + i * dx, kDstY + y0 + i * dy) != 0) at.push_back(i);
        return at;
    };
    EXPECT_EQ(drawn(0, 0, 1, 0, kDstW), (std::vector<int>{kDstW / 2 - 1, kDstW / 2}));
    EXPECT_EQ(drawn(0, kDstH - 1, 1, 0, kDstW), (std::vector<int>{kDstW / 2 - 1, kDstW / 2}));
    auto check = [&](int x) {
        auto column = drawn(x, 0, 0, 1, kDstH);
        ASSERT_FALSE(column.empty()) << x;
        EXPECT_GE(column.front(), kDstH / 2 - 2) << x;
        EXPECT_LE(column.back(), kDstH / 2 + 1) << x;
    };
    for (int x : {1, kDstW - 2}) {
        SCOPED_TRACE(x);
        check(x);
    }
    // Inside it, the source's colour.
    for (auto [x, y] : {std::pair{kDstW / 2, 10},
                        {kDstW / 2, kDstH - 11},
                        {14, kDstH / 2},
                        {kDstW - 15, kDstH / 2},
                        {kDstW / 2, kDstH / 2}})
        EXPECT_EQ(shot.At(kDstX + x, kDstY + y), colour) << x << "," << y;
    // Where the quad leaves pixels, the clear stays inside the inner area.
    EXPECT_NE(shot.At(kDstX - 1, kDstY), 0u);
    EXPECT_NE(shot.At(kDstX, kDstY - 1), 0u);
}

TEST(RenderTest, TheCompositingTagListToTheWord)
{
    json scene = RenderScene("checker");
    scene["events"] = {Event(1, {{"move", "mirror"}, {"to", {-50, 100}}}),
                       Event(1, {{"close", true}})};
    auto r = RunProgram(scene, {"320", "240", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.message;
    auto calls = Calls(r.report, "CompositeTags");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["args"][0], 1);
    EXPECT_EQ(calls[0]["args"][1], "bitmap:Workbench");
    EXPECT_EQ(calls[0]["args"][2], "bitmap:Workbench");
    json vertices = json::parse(R"([[356, 284, 22, 36, 1], [356, 524, 22, 136, 1],
        [676, 524, 222, 136, 1], [356, 284, 22, 36, 1], [676, 524, 222, 136, 1],
        [676, 284, 222, 36, 1]])");
    json expected = {{2147483678u, vertices}, {2147483680u, 2},   {2147483681u, 2},
                     {2147483652u, 356},      {2147483653u, 284}, {2147483654u, 320},
                     {2147483655u, 240},      {2147483666u, 12}};
    EXPECT_EQ(calls[0]["args"][3], expected);
    // Dragged off the left edge: -46 arrives as its two's complement.
    EXPECT_EQ(TagValue(calls[1]["args"][3], 2147483652u), 4294967250u);
    EXPECT_EQ(TagValue(calls[1]["args"][3], 2147483653u), 120);
}

TEST(RenderTest, AFailingCallPrintsTwoLinesAndEndsTheRun)
{
    struct Case {
        std::string name;
        json composite;
        std::string code;
    } cases[] = {
        {"injected", {{"fail_at", {2}}, {"code", 3}}, "3"},
        {"over the hardware limit", {{"max_size", 300}}, "4"},
    };
    auto check = [&](const Case &c) {
        json scene = RenderScene("checker");
        scene["events"] = json::array();
        scene["composite"] = c.composite;
        auto r = RunProgram(scene, {"320", "240", "15", "0"});
        ASSERT_EQ(r.status, 0) << c.name << r.message;
        auto lines = Lines(r.report);
        ASSERT_EQ(lines.size(), 4u) << c.name;
        EXPECT_EQ(lines[2], "CompositeTags error " + c.code) << c.name;
        EXPECT_EQ(lines[3],
                  "Screen(320X240) or Window(200X100) is too big for OS4/CompositeTags() ")
            << c.name;
        int failingTurn = c.code == "3" ? 2 : 1;
        EXPECT_EQ(r.report["turns"], failingTurn) << c.name;
        // The failing turn still writes its title, then shutdown follows.
        auto names = CallNames(r.report);
        auto at = std::find(names.begin(), names.end(), "CloseWindow");
        ASSERT_NE(at, names.end()) << c.name;
        EXPECT_EQ(*(at - 1), "SetWindowTitles") << c.name;
        EXPECT_EQ(r.report["exit_code"], 0) << c.name;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// The three status lines, to the byte.
TEST(TitleTest, TheWorkedStatusLines)
{
    struct Case {
        std::string name;
        json window;
        std::vector<std::string> keys;
        std::vector<std::string> args;
        std::string line;
        std::size_t bytes;
    } cases[] = {
        {"calculator",
         {{"id", "w"},
          {"title", "Calculator"},
          {"left", 120},
          {"top", 80},
          {"width", 240},
          {"height", 180},
          {"borders", {4, 22, 4, 4}}},
         {},
         {"320", "240", "0", "10"},
         "Quadmirror - B.Norvelle Win0:'Calculator'0 at 124 102 (232 X 154) R: 0\xB0 Skip:1/10",
         81},
        {"long title",
         {{"id", "w"},
          {"title", "Picture viewer - sunset.jpg"},
          {"left", 0},
          {"top", 16},
          {"width", 626},
          {"height", 400},
          {"borders", {4, 20, 4, 4}}},
         {"W", "W"},
         {"320", "240", "45", "25", "1"},
         "Quadmirror - B.Norvelle Win2:'Picture viewer - sun'1 at 4 36 (618 X 376) R:45\xB0 "
         "Skip:1/25",
         88},
        {"untitled",
         {{"id", "w"},
          {"title", nullptr},
          {"left", 0},
          {"top", 0},
          {"width", 800},
          {"height", 600},
          {"borders", {0, 0, 0, 0}}},
         {"W"},
         {"320", "240", "360", "10"},
         "Quadmirror - B.Norvelle Win1:'Screen'0 at 0 0 (800 X 600) R:360\xB0 Skip:1/10",
         74},
    };
    auto check = [&](const Case &c) {
        json scene = BaseScene();
        // The mirror heads the list, the window under test is position 1;
        // position 2 is another, so "W" twice lands on it.
        scene["windows"] = {c.window};
        if (c.keys.size() == 2) {
            json other = {{"id", "x"},  {"title", "Other"}, {"left", 900},
                          {"top", 700}, {"width", 60},      {"height", 40}};
            scene["windows"] = {other, c.window};
        }
        scene["active"] = "w";
        for (const std::string &k : c.keys) scene["events"].push_back(Key(0, k));
        scene["events"].push_back(Event(0, {{"close", true}}));
        auto r = RunProgram(scene, c.args);
        ASSERT_EQ(r.status, 0) << c.name << r.message;
        auto titles = Titles(r.report);
        ASSERT_EQ(titles.size(), 2u) << c.name;
        EXPECT_EQ(titles[1], c.line) << c.name;
        EXPECT_EQ(titles[1].size(), c.bytes) << c.name;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

}  // namespace
