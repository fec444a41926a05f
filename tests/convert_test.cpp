// The conversions every float-to-integer step goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/convert.h"

namespace {

TEST(ConvertTest, DestinationWordsTruncateAndWrap)
{
    struct Case {
        float value;
        uint32 word;
    } cases[] = {
        {10.9f, 10u},
        {-3.5f, 0xFFFFFFFDu},
        {-3.0f, 0xFFFFFFFDu},
        {0.0f, 0u},
        {2147483648.0f, 0x80000000u},
        {3000000000.0f, 3000000000u},
        {4294967040.0f, 4294967040u},
    };
    for (const Case &c : cases) EXPECT_EQ(TruncToWord(c.value), c.word) << c.value;
}

TEST(ConvertTest, OutOfRangeAndNaNHaveDefinedResults)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32 result;
    } cases[] = {
        {-5.9946, -5},     {162.0023, 162},  {2147483647.9, 2147483647}, {3e9, INT32_MAX},
        {-3e9, INT32_MIN}, {inf, INT32_MAX}, {-inf, INT32_MIN},          {std::nan(""), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(TruncSat32(c.value), c.result) << c.value;
    EXPECT_EQ(Low16(70000), 4464);
    EXPECT_EQ(Low16(-70000), -4464);
    EXPECT_EQ(Low16(40000), -25536);
}

}  // namespace
