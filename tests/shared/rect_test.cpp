// The rectangle operations the realisations share, and the 16-bit clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/shared/rect.h"

namespace {

using shared::Box;
using shared::Rect;

struct UnionCase {
    const char *name;
    Rect a, b, expected;
};

// An empty rectangle anywhere must not stretch the union towards its
// corners: a damaged area or a pending write that grows towards (0, 0)
// would send pixels nobody changed.
const UnionCase kUnions[] = {
    {"apart", {10, 10, 20, 20}, {30, 5, 40, 15}, {10, 5, 40, 20}},
    {"inside", {0, 0, 50, 50}, {10, 10, 20, 20}, {0, 0, 50, 50}},
    {"empty at the origin", {0, 0, 0, 0}, {30, 40, 50, 60}, {30, 40, 50, 60}},
    {"empty far off", {30, 40, 50, 60}, {-900, 900, -900, 950}, {30, 40, 50, 60}},
    {"inverted", {30, 40, 50, 60}, {100, 100, 90, 120}, {30, 40, 50, 60}},
    {"zero height", {5, 5, 10, 200}, {0, 7, 300, 7}, {5, 5, 10, 200}},
};

TEST(RectUnion, EmptyRectanglesAddNothing)
{
    for (const UnionCase &c : kUnions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shared::Union(c.a, c.b), c.expected);
        EXPECT_EQ(shared::Union(c.b, c.a), c.expected);
    }
    EXPECT_TRUE(shared::Empty(shared::Union(Rect{4, 4, 4, 9}, Rect{0, 0, 0, 0})));
}

TEST(BoxOperations, MatchTheEdgeForm)
{
    const Box a{10, 20, 30, 40};  // [10, 40) x [20, 60)
    EXPECT_TRUE(shared::Overlap(a, Box{39, 59, 5, 5}));
    EXPECT_FALSE(shared::Overlap(a, Box{40, 20, 5, 5}));  // touching edges share no pixel
    EXPECT_FALSE(shared::Overlap(a, Box{0, 0, 10, 20}));
    EXPECT_FALSE(shared::Overlap(a, Box{15, 25, 0, 10}));
    EXPECT_EQ(shared::Union(a, Box{0, 0, 5, 5}), (Box{0, 0, 40, 60}));
    EXPECT_EQ(shared::Union(a, Box{0, 0, 0, 0}), a);
}

TEST(Clamp16, SaturatesEveryKindOfValue)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(shared::Clamp16(0), 0);
    EXPECT_EQ(shared::Clamp16(-32768), -32768);
    EXPECT_EQ(shared::Clamp16(32767), 32767);
    EXPECT_EQ(shared::Clamp16(32768), 32767);  // wrapping would give -32768
    EXPECT_EQ(shared::Clamp16(65535), 32767);  // wrapping would give -1
    EXPECT_EQ(shared::Clamp16(-32769L), -32768);
    EXPECT_EQ(shared::Clamp16(INT64_MIN), -32768);
    EXPECT_EQ(shared::Clamp16(INT64_MAX), 32767);
    EXPECT_EQ(shared::Clamp16(UINT64_MAX), 32767);
    EXPECT_EQ(shared::Clamp16(40000u), 32767);
    EXPECT_EQ(shared::Clamp16(12.75), 12);
    EXPECT_EQ(shared::Clamp16(-12.75), -12);
    EXPECT_EQ(shared::Clamp16(1e300), 32767);
    EXPECT_EQ(shared::Clamp16(-kInf), -32768);
    EXPECT_EQ(shared::Clamp16(kInf), 32767);
    EXPECT_EQ(shared::Clamp16(std::nan("")), -32768);
    EXPECT_EQ(shared::Clamp16(3e38f), 32767);
}

}  // namespace
