// The compositing call: its return codes, the calls made to fail, and the
// pixels it copies between bitmaps and within one.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/raster/raster.h"
#include "driver/machine.h"

namespace {

using nlohmann::json;

// Screen "A" holds a gradient (every pixel its own colour) above a checker
// board; screen "B" is black.
json CompositeScene(json composite = json::object())
{
    json scene = json::parse(R"({
      "screens": [{"name": "A", "width": 64, "height": 64}, {"name": "B", "width": 64, "height": 64}],
      "windows": [
        {"id": "src", "screen": "A", "width": 64, "height": 32, "borders": [0, 0, 0, 0], "pattern": "gradient"},
        {"id": "chk", "screen": "A", "top": 32, "width": 64, "height": 32, "borders": [0, 0, 0, 0], "pattern": "checker"},
        {"id": "dst", "screen": "B", "width": 64, "height": 64, "borders": [0, 0, 0, 0], "color": "#000000"}
      ]
    })");
    if (!composite.empty()) scene["composite"] = composite;
    return scene;
}

// A rectangle drawn as two triangles: corners (x0, y0)-(x1, y1) showing the
// source's (s0, t0)-(s1, t1).
struct Quad {
    float x0, y0, x1, y1, s0, t0, s1, t1;

    std::array<raster::TexVertex, 6> Vertices() const
    {
        raster::TexVertex a{x0, y0, s0, t0, 1}, b{x0, y1, s0, t1, 1}, c{x1, y1, s1, t1, 1},
            d{x1, y0, s1, t0, 1};
        return {a, b, c, a, c, d};
    }
};

struct Request {
    uint32 op = COMPOSITE_Src;
    const char *source = "src", *destination = "dst";  // windows whose bitmaps to use
    Quad quad{0, 0, 16, 16, 0, 0, 16, 16};
    int32 x = 0, y = 0, width = 64, height = 64;
    uint32 format = COMPVF_STW0_Present, flags = COMPFLAG_HardwareOnly;
    Tag omit = TAG_DONE;   // a tag left out
    bool noArray = false;  // the array's pointer none
};

uint32 Composite(qmsim::Machine &m, const Request &r)
{
    auto vertices = r.quad.Vertices();
    auto bitmap = [&](const char *id) {
        return id ? m.platform().FindWindow(id)->RPort->BitMap : nullptr;
    };
    std::vector<struct TagItem> tags = {
        {COMPTAG_VertexArray, r.noArray ? 0 : reinterpret_cast<uintptr_t>(vertices.data())},
        {COMPTAG_VertexFormat, r.format},
        {COMPTAG_NumTriangles, 2},
        {COMPTAG_DestX, static_cast<uint32>(r.x)},
        {COMPTAG_DestY, static_cast<uint32>(r.y)},
        {COMPTAG_DestWidth, static_cast<uint32>(r.width)},
        {COMPTAG_DestHeight, static_cast<uint32>(r.height)},
        {COMPTAG_Flags, r.flags},
    };
    std::erase_if(tags, [&](const struct TagItem &t) { return t.ti_Tag == r.omit; });
    tags.push_back({TAG_DONE, 0});
    return m.set().gfx()->CompositeTags(r.op, bitmap(r.source), bitmap(r.destination), tags.data());
}

const std::vector<uint32_t> &Pixels(qmsim::Machine &m, const char *screen)
{
    return m.platform().ScreenBitmap(screen)->pixels;
}

TEST(CompositeTest, ReturnCodes)
{
    struct Case {
        const char *name;
        Request request;
        uint32 code;
    } cases[] = {
        {"drawn", {}, 0},
        {"another operator", {.op = 2}, 1},
        {"no vertex array", {.omit = COMPTAG_VertexArray}, 3},
        {"a vertex array of none", {.noArray = true}, 3},
        {"no vertex format", {.omit = COMPTAG_VertexFormat}, 3},
        {"no triangle count", {.omit = COMPTAG_NumTriangles}, 3},
        {"no DestX", {.omit = COMPTAG_DestX}, 3},
        {"no DestY", {.omit = COMPTAG_DestY}, 3},
        {"no DestWidth", {.omit = COMPTAG_DestWidth}, 3},
        {"no DestHeight", {.omit = COMPTAG_DestHeight}, 3},
        {"no flags is none needed", {.omit = COMPTAG_Flags}, 0},
        {"no source", {.source = nullptr}, 3},
        {"no destination", {.destination = nullptr}, 3},
        {"another vertex format", {.format = 1}, 2},
        {"wider than the hardware takes", {.width = 65}, 4},
        {"taller than the hardware takes", {.height = 65}, 4},
        {"wider without HardwareOnly", {.width = 65, .flags = 0}, 0},
    };
    for (const Case &c : cases) {
        qmsim::Machine m(CompositeScene({{"max_size", 64}}));
        std::vector<uint32_t> before = Pixels(m, "B");
        EXPECT_EQ(Composite(m, c.request), c.code) << c.name;
        // Only a call that succeeds draws.
        EXPECT_EQ(Pixels(m, "B") != before, c.code == 0) << c.name;
    }
}

TEST(CompositeTest, ChosenCallsFailWithTheChosenCode)
{
    struct Case {
        json composite;
        std::vector<Request> calls;
        std::vector<uint32> codes;
    } cases[] = {
        {{{"fail_at", {2, 3}}, {"code", 9}}, {{}, {}, {}, {}}, {0, 9, 9, 0}},
        {{{"fail_at", {1}}}, {{}, {}}, {5, 0}},
        // A call refused for its arguments still counts.
        {{{"fail_at", {2}}}, {{.op = 7}, {}, {}}, {1, 5, 0}},
    };
    for (const Case &c : cases) {
        qmsim::Machine m(CompositeScene(c.composite));
        std::vector<uint32> codes;
        for (const Request &r : c.calls) {
            std::vector<uint32_t> before = Pixels(m, "B");
            codes.push_back(Composite(m, r));
            EXPECT_EQ(Pixels(m, "B") != before, codes.back() == 0) << c.composite;
            // Black again, so that the next success shows.
            m.set().p96()->p96RectFill(m.platform().FindWindow("dst")->RPort, 0, 0, 63, 63, 0);
        }
        EXPECT_EQ(codes, c.codes) << c.composite;
    }
}

// Corners on whole pixels and texels: each pixel shows the texel at its
// centre, within the destination rectangle only.
TEST(CompositeTest, CopiesTexelsWithinTheDestinationRectangle)
{
    struct Case {
        int32 x, y, width, height;
        int x0, y0, x1, y1;  // what may be drawn on B
    } cases[] = {
        {0, 0, 64, 64, 8, 8, 24, 24},
        {8, 8, 8, 16, 8, 8, 16, 24},
        {12, 0, 100, 100, 12, 8, 24, 24},
        {-100, 0, 50, 64, 0, 0, 0, 0},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
        {0, 0, -5, 64, 0, 0, 0, 0},
    };
    auto check = [&](const Case &c) {
        qmsim::Machine m(CompositeScene());
        Request r{.quad = {8, 8, 24, 24, 20, 10, 36, 26},
                  .x = c.x,
                  .y = c.y,
                  .width = c.width,
                  .height = c.height,
                  .flags = 0};
        ASSERT_EQ(Composite(m, r), 0u);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                uint32_t expected = inside ? m.Pixel("A", x + 12, y + 2) : 0;
                ASSERT_EQ(m.Pixel("B", x, y), expected)
                    << c.x << "," << c.width << " at " << x << "," << y;
            }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        check(c);
    }
}

// Source and destination one bitmap, the areas overlapping: every pixel
// shows the picture as it was before the call.
TEST(CompositeTest, ASourceThatIsTheDestinationIsReadAsItWas)
{
    qmsim::Machine m(CompositeScene());
    std::vector<uint32_t> before = Pixels(m, "A");
    Request r{.destination = "src", .quad = {1, 1, 33, 25, 0, 0, 32, 24}};
    ASSERT_EQ(Composite(m, r), 0u);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(m.Pixel("A", x + 1, y + 1), before[static_cast<std::size_t>(y * 64 + x)])
                << x << "," << y;
}

// Magnified four times across the checker's corners: the nearest texel
// keeps the two colours, filtering blends them.
TEST(CompositeTest, SrcFilterBlendsAndItsAbsencePicksTheNearest)
{
    auto check = [&](uint32 flags) {
        qmsim::Machine m(CompositeScene());
        Request r{.quad = {0, 0, 64, 64, 8, 40, 24, 56}, .flags = flags};
        ASSERT_EQ(Composite(m, r), 0u);
        std::set<uint32_t> colours(Pixels(m, "B").begin(), Pixels(m, "B").end());
        EXPECT_TRUE(colours.count(0) && colours.count(0xFFFFFF)) << flags;
        EXPECT_EQ(colours.size() > 2, flags != 0) << flags;
    };
    for (uint32 flags : {0u, static_cast<uint32>(COMPFLAG_SrcFilter)}) {
        SCOPED_TRACE(flags ? "filtered" : "nearest");
        check(flags);
    }
}

}  // namespace
