// The drawing calls' arguments as both display platforms take them:
// CompositeTags' checks and destination clip, and where a RastPort's pixels
// lie in a window with borders.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/shared/graphics_calls.h"

namespace {

constexpr uintptr_t Word(int32_t n) { return static_cast<uint32_t>(n); }

// Bitmaps the checks only ask to be there.
int bitmaps[2];
const BitMap *const kSource = reinterpret_cast<const BitMap *>(&bitmaps[0]);
const BitMap *const kDestination = reinterpret_cast<const BitMap *>(&bitmaps[1]);
const float kVertices[6 * 5] = {};

std::vector<TagItem> Call(std::vector<TagItem> more)
{
    std::vector<TagItem> tags = {{COMPTAG_VertexArray, reinterpret_cast<uintptr_t>(kVertices)},
                                 {COMPTAG_VertexFormat, COMPVF_STW0_Present},
                                 {COMPTAG_NumTriangles, 2}};
    tags.insert(tags.end(), more.begin(), more.end());
    tags.push_back({TAG_DONE, 0});
    return tags;
}

struct RefusalCase {
    const char *name;
    uint32 op;
    bool bitmaps;
    std::vector<TagItem> tags;  // closed with TAG_DONE by the test
    uint32 result;
};

class ReadCompositeTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReadCompositeTest, RefusesWhatItCannotDraw)
{
    const RefusalCase &c = GetParam();
    std::vector<TagItem> tags = c.tags;
    tags.push_back({TAG_DONE, 0});
    shared::CompositeCall call;
    EXPECT_EQ(shared::ReadComposite(c.op, c.bitmaps ? kSource : nullptr, kDestination, tags.data(),
                                    &call),
              c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ReadCompositeTest,
    testing::Values(RefusalCase{"otherOperator", 2, true, {}, shared::kUnsupportedOperator},
                    RefusalCase{"noSource",
                                COMPOSITE_Src,
                                false,
                                {{COMPTAG_VertexArray, reinterpret_cast<uintptr_t>(kVertices)},
                                 {COMPTAG_VertexFormat, COMPVF_STW0_Present}},
                                shared::kBadArguments},
                    RefusalCase{"noVertices",
                                COMPOSITE_Src,
                                true,
                                {{COMPTAG_VertexFormat, COMPVF_STW0_Present}},
                                shared::kBadArguments},
                    RefusalCase{"otherFormat",
                                COMPOSITE_Src,
                                true,
                                {{COMPTAG_VertexArray, reinterpret_cast<uintptr_t>(kVertices)},
                                 {COMPTAG_VertexFormat, 1}},
                                shared::kBadArguments},
                    RefusalCase{"tooManyTriangles",
                                COMPOSITE_Src,
                                true,
                                {{COMPTAG_VertexArray, reinterpret_cast<uintptr_t>(kVertices)},
                                 {COMPTAG_VertexFormat, COMPVF_STW0_Present},
                                 {COMPTAG_NumTriangles, (1u << 16) + 1}},
                                shared::kBadArguments}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST(ReadCompositeTest, TakesTheVerticesAndTheFilter)
{
    const std::vector<TagItem> tags = Call({{COMPTAG_Flags, COMPFLAG_SrcFilter}});
    shared::CompositeCall call;
    ASSERT_EQ(shared::ReadComposite(COMPOSITE_Src, kSource, kDestination, tags.data(), &call),
              shared::kDrawn);
    EXPECT_EQ(call.vertices, kVertices);
    EXPECT_EQ(call.count, 6u);
    EXPECT_EQ(call.filter, raster::Filter::Bilinear);
}

struct ClipCase {
    const char *name;
    std::vector<TagItem> dest;
    shared::Rect clip;  // relative to the inner area
};

class ClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, ClipsTheDestinationToTheInnerArea)
{
    const std::vector<TagItem> tags = Call(GetParam().dest);
    shared::CompositeCall call;
    ASSERT_EQ(shared::ReadComposite(COMPOSITE_Src, kSource, kDestination, tags.data(), &call),
              shared::kDrawn);
    // An inner area of 200 x 100 at (50, 40) on the screen.
    EXPECT_EQ(shared::Clip(call, shared::Box{50, 40, 200, 100}), GetParam().clip);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClipTest,
    testing::Values(ClipCase{"whole", {}, {0, 0, 200, 100}},
                    ClipCase{"inside",
                             {{COMPTAG_DestX, 60},
                              {COMPTAG_DestY, 50},
                              {COMPTAG_DestWidth, 20},
                              {COMPTAG_DestHeight, 10}},
                             {10, 10, 30, 20}},
                    ClipCase{"overTheEdges",
                             {{COMPTAG_DestX, Word(-10)},
                              {COMPTAG_DestY, 120},
                              {COMPTAG_DestWidth, 100},
                              {COMPTAG_DestHeight, 1000}},
                             {0, 80, 40, 100}},
                    ClipCase{"outside", {{COMPTAG_DestX, Word(0x7FFFFFFF)}}, {}},
                    ClipCase{"negativeWidth", {{COMPTAG_DestWidth, Word(-5)}}, {}}),
    [](const testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });

// A window of 100 x 80 with borders 4 left, 20 top, 6 right, 2 bottom: an
// inner area of 90 x 58.
shared::WindowBase Bordered(bool gimmeZeroZero)
{
    shared::WindowBase w;
    w.own = true;
    w.gimmeZeroZero = gimmeZeroZero;
    w.window.Width = 100;
    w.window.Height = 80;
    w.window.BorderLeft = 4;
    w.window.BorderTop = 20;
    w.window.BorderRight = 6;
    w.window.BorderBottom = 2;
    return w;
}

TEST(RastPortTest, APixelLiesInTheInnerAreaFromTheOriginOfItsKind)
{
    int x = -1, y = -1;
    EXPECT_TRUE(shared::PixelAt(Bordered(false), 4, 20, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(shared::PixelAt(Bordered(false), 3, 20, &x, &y));  // on the border
    EXPECT_TRUE(shared::PixelAt(Bordered(true), 89, 57, &x, &y));
    EXPECT_EQ(x, 89);
    EXPECT_EQ(y, 57);
    EXPECT_FALSE(shared::PixelAt(Bordered(true), 90, 0, &x, &y));
}

TEST(RastPortTest, AFillIsClippedToTheInnerArea)
{
    // Corners included, from the outer top-left.
    EXPECT_EQ(shared::FillArea(Bordered(false), 0, 0, 13, 29), (shared::Rect{0, 0, 10, 10}));
    EXPECT_EQ(shared::FillArea(Bordered(true), 80, 50, 200, 200), (shared::Rect{80, 50, 90, 58}));
    EXPECT_EQ(shared::FillArea(Bordered(true), 2147483647, 0, 2147483647, 10), shared::Rect{});
}

}  // namespace
