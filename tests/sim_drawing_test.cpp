// Drawing through a window's RastPort: where its origin is, where it may
// draw, and what stays untouched.
#include <gtest/gtest.h>

#include <climits>

#include "driver/machine.h"

namespace {

using nlohmann::json;

// "calc" is a plain window at (10, 20), 40 x 30, "edge" hangs off the
// left of the screen; the program's window opens at (60, 30) with inner
// area 50 x 40 at (64, 50).
json DrawingScene()
{
    return json::parse(R"({
      "screens": [{"name": "Workbench", "width": 160, "height": 120, "color": "#000080"}],
      "windows": [{"id": "calc", "left": 10, "top": 20, "width": 40, "height": 30, "color": "#ff0000"},
                  {"id": "edge", "left": -20, "top": 80, "width": 40, "height": 30}]
    })");
}

struct Fixture {
    qmsim::Machine m{DrawingScene()};
    struct Window *mirror = m.OpenMirror(60, 30, 50, 40);
    std::vector<uint32_t> before = m.platform().ScreenBitmap("Workbench")->pixels;

    struct RastPort *RPort(const std::string &id) { return m.platform().FindWindow(id)->RPort; }
    // The pixels that differ from before, as (x, y) on the screen.
    std::vector<std::pair<int, int>> Changed()
    {
        const auto &now = m.platform().ScreenBitmap("Workbench")->pixels;
        std::vector<std::pair<int, int>> changed;
        for (std::size_t i = 0; i < now.size(); i++)
            if (now[i] != before[i])
                changed.push_back({static_cast<int>(i % 160), static_cast<int>(i / 160)});
        return changed;
    }
};

TEST(WritePixelTest, OriginAndClipOfEachKindOfWindow)
{
    struct Case {
        const char *window;
        int16 x, y;
        int32 result;
        int screenX = 0, screenY = 0;  // where it lands when drawn
    } cases[] = {
        // A plain window draws from its outer corner, border included.
        {"calc", 0, 0, 0, 10, 20},
        {"calc", 39, 29, 0, 49, 49},
        {"calc", 40, 0, -1},
        {"calc", 0, 30, -1},
        {"calc", -1, 5, -1},
        {"calc", 5, -1, -1},
        // A GZZ window from its inner corner, within its inner area only.
        {"mirror", 0, 0, 0, 64, 50},
        {"mirror", 49, 39, 0, 113, 89},
        {"mirror", 50, 0, -1},
        {"mirror", 0, 40, -1},
        {"mirror", -1, 0, -1},  // its left border
        {"mirror", 0, -1, -1},  // its title bar
        // Nothing lands off the screen.
        {"edge", 5, 5, -1},
        {"edge", 25, 5, 0, 5, 85},
    };
    auto check = [&](const Case &c) {
        Fixture f;
        int32 result = f.m.set().gfx()->WritePixel(f.RPort(c.window), c.x, c.y);
        EXPECT_EQ(result, c.result) << c.window << " " << c.x << "," << c.y;
        auto changed = f.Changed();
        if (c.result == 0) {
            ASSERT_EQ(changed, (std::vector<std::pair<int, int>>{{c.screenX, c.screenY}}))
                << c.window << " " << c.x << "," << c.y;
            EXPECT_EQ(f.m.Pixel("Workbench", c.screenX, c.screenY), 0xFFFFFFu);
        } else {
            EXPECT_TRUE(changed.empty()) << c.window << " " << c.x << "," << c.y;
        }
        const json &pixels = f.m.platform().Record().Pixels();
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_EQ(pixels[0], json({{"window", c.window}, {"x", c.x}, {"y", c.y}, {"tick", 0}}));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " " << c.x << "," << c.y);
        check(c);
    }
}

TEST(RectFillTest, FillsTheInclusiveRectangleWithinWhereTheRastPortDraws)
{
    struct Case {
        const char *window;
        int32 minX, minY, maxX, maxY;
        int x0, y0, x1, y1;  // the screen area filled, half-open; empty for none
    } cases[] = {
        {"mirror", 0, 0, 0, 0, 64, 50, 65, 51},
        {"mirror", 2, 3, 5, 4, 66, 53, 70, 55},
        {"mirror", -10, -10, 1000, 1000, 64, 50, 114, 90},
        {"mirror", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 64, 50, 114, 90},
        {"mirror", 10, 5, 9, 20, 0, 0, 0, 0},   // min past max
        {"mirror", 60, 0, 70, 10, 0, 0, 0, 0},  // wholly outside
        {"calc", -5, -5, 1000, 1000, 10, 20, 50, 50},
        {"calc", 0, 0, 39, 0, 10, 20, 50, 21},
        {"edge", 0, 0, 100, 0, 0, 80, 20, 81},
    };
    const uint32 colour = 0x123456;
    auto check = [&](const Case &c) {
        Fixture f;
        f.m.set().p96()->p96RectFill(f.RPort(c.window), c.minX, c.minY, c.maxX, c.maxY, colour);
        std::vector<std::pair<int, int>> expected;
        for (int y = c.y0; y < c.y1; y++)
            for (int x = c.x0; x < c.x1; x++) expected.push_back({x, y});
        EXPECT_EQ(f.Changed(), expected) << c.window << " " << c.minX << "," << c.minY;
        for (auto [x, y] : expected) ASSERT_EQ(f.m.Pixel("Workbench", x, y), colour);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " " << c.minX << "," << c.minY << " to "
                                        << c.maxX << "," << c.maxY);
        check(c);
    }
}

TEST(RectFillTest, ColourZeroIsBlack)
{
    Fixture f;
    f.m.set().p96()->p96RectFill(f.RPort("calc"), 5, 25, 6, 26, 0);
    EXPECT_EQ(f.m.Pixel("Workbench", 16, 46), 0u);
    EXPECT_EQ(f.Changed().size(), 4u);
}

}  // namespace
