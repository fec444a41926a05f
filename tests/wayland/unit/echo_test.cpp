// A forwarded key that comes back to the mirror is dropped once, and only
// for a moment: a key typed later is the user's.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/wayland/input/echo.h"

namespace qmw {
namespace {

using Clock = EchoFilter::Clock;
using std::chrono::milliseconds;

TEST(EchoTest, TheKeySentComesBackOnce)
{
    EchoFilter f;
    const Clock::time_point t{};
    f.Expect(XKB_KEY_a, true, t);
    f.Expect(XKB_KEY_a, false, t);
    EXPECT_TRUE(f.Take(XKB_KEY_a, true, t + milliseconds(5)));
    EXPECT_TRUE(f.Take(XKB_KEY_a, false, t + milliseconds(6)));
    // The user typing it again.
    EXPECT_FALSE(f.Take(XKB_KEY_a, true, t + milliseconds(7)));
}

TEST(EchoTest, WhateverItsCase)
{
    EchoFilter f;
    const Clock::time_point t{};
    f.Expect(XKB_KEY_R, true, t);
    EXPECT_TRUE(f.Take(XKB_KEY_r, true, t));
    f.Expect(XKB_KEY_r, true, t);
    EXPECT_TRUE(f.Take(XKB_KEY_R, true, t));
}

TEST(EchoTest, UpAndDownAreApart)
{
    EchoFilter f;
    const Clock::time_point t{};
    f.Expect(XKB_KEY_Return, false, t);
    EXPECT_FALSE(f.Take(XKB_KEY_Return, true, t));
    EXPECT_TRUE(f.Take(XKB_KEY_Return, false, t));
}

TEST(EchoTest, OtherKeysPass)
{
    EchoFilter f;
    const Clock::time_point t{};
    f.Expect(XKB_KEY_a, true, t);
    EXPECT_FALSE(f.Take(XKB_KEY_b, true, t));
    EXPECT_FALSE(f.Take(XKB_KEY_Shift_L, true, t));
    EXPECT_TRUE(f.Take(XKB_KEY_a, true, t));
}

TEST(EchoTest, AnEchoThatNeverCameIsForgotten)
{
    EchoFilter f;
    const Clock::time_point t{};
    f.Expect(XKB_KEY_a, true, t);
    EXPECT_FALSE(f.Take(XKB_KEY_a, true, t + EchoFilter::kWait + milliseconds(1)));
}

TEST(EchoTest, ManySentTheOldestGiveWay)
{
    EchoFilter f;
    const Clock::time_point t{};
    for (uint32_t i = 0; i < EchoFilter::kMost + 1; i++) f.Expect(XKB_KEY_a + i, true, t);
    EXPECT_FALSE(f.Take(XKB_KEY_a, true, t));  // pushed out
    EXPECT_TRUE(f.Take(XKB_KEY_b, true, t));
    EXPECT_TRUE(f.Take(XKB_KEY_a + EchoFilter::kMost, true, t));
}

}  // namespace
}  // namespace qmw
