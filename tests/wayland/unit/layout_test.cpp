// The virtual screen: where each shared window lies, and whose pixels a read
// of an area takes.
#include <gtest/gtest.h>

#include "platform/wayland/windows/layout.h"

namespace qmw {
namespace {

TEST(LayoutTest, SideBySideInTheChoosersOrder)
{
    const Slot slots[] = {{640, 480}, {300, 200}, {800, 600}};
    Box placed[3];
    LayOut(slots, 3, placed);
    EXPECT_EQ(placed[0], (Box{0, 0, 640, 480}));
    EXPECT_EQ(placed[1], (Box{640, 0, 300, 200}));
    EXPECT_EQ(placed[2], (Box{940, 0, 800, 600}));
}

TEST(LayoutTest, AWindowWithoutAFrameIsEmptyAndTakesNoRoom)
{
    const Slot slots[] = {{0, 0}, {300, 200}};
    Box placed[2];
    LayOut(slots, 2, placed);
    EXPECT_EQ(placed[0], (Box{0, 0, 0, 0}));
    EXPECT_EQ(placed[1], (Box{0, 0, 300, 200}));
}

TEST(LayoutTest, AGrownWindowMovesTheOnesAfterIt)
{
    Slot slots[] = {{100, 100}, {50, 50}};
    Box placed[2];
    LayOut(slots, 2, placed);
    EXPECT_EQ(placed[1].x, 100);
    slots[0].width = 400;
    LayOut(slots, 2, placed);
    EXPECT_EQ(placed[1].x, 400);
}

TEST(LayoutTest, HeldToSixteenBits)
{
    const Slot slots[] = {{30000, 40000}, {30000, 100}, {5, 5}};
    Box placed[3];
    LayOut(slots, 3, placed);
    EXPECT_EQ(placed[0], (Box{0, 0, 30000, 32767}));
    EXPECT_EQ(placed[1].x, 30000);
    EXPECT_EQ(placed[2].x, 32767);
}

TEST(ScreenTest, AtLeastTheOutput)
{
    const Box placed[] = {{0, 0, 300, 200}};
    EXPECT_EQ(ScreenFor(placed, 1, 1280, 720), (Box{0, 0, 1280, 720}));
    EXPECT_EQ(ScreenFor(placed, 1, 0, 0), (Box{0, 0, 1920, 1080}));
    EXPECT_EQ(ScreenFor(nullptr, 0, 800, 600), (Box{0, 0, 800, 600}));
}

TEST(ScreenTest, HoldsEveryWindow)
{
    const Box placed[] = {{0, 0, 1000, 300}, {1000, 0, 1000, 900}};
    EXPECT_EQ(ScreenFor(placed, 2, 1280, 720), (Box{0, 0, 2000, 900}));
    const Box huge[] = {{0, 0, 32767, 32767}, {32767, 0, 10, 10}};
    EXPECT_EQ(ScreenFor(huge, 2, 1280, 720), (Box{0, 0, 32767, 32767}));
}

TEST(WindowAtTest, TheWindowWhoseRectangleIsRead)
{
    const Slot slots[] = {{640, 480}, {300, 200}};
    Box placed[2];
    LayOut(slots, 2, placed);
    EXPECT_EQ(WindowAt(placed, slots, 2, {0, 0, 640, 480}), 0);
    EXPECT_EQ(WindowAt(placed, slots, 2, {640, 0, 300, 200}), 1);
    // Not exactly a window's: the one holding its top-left corner.
    EXPECT_EQ(WindowAt(placed, slots, 2, {650, 10, 20, 20}), 1);
    // Nothing there.
    EXPECT_EQ(WindowAt(placed, slots, 2, {0, 600, 10, 10}), -1);
}

TEST(WindowAtTest, AClosedWindowGivesNothing)
{
    Slot slots[] = {{640, 480}, {300, 200}};
    Box placed[2];
    LayOut(slots, 2, placed);
    slots[1].open = false;
    EXPECT_EQ(WindowAt(placed, slots, 2, {640, 0, 300, 200}), -1);
    EXPECT_EQ(WindowAt(placed, slots, 2, {0, 0, 640, 480}), 0);
}

TEST(WindowAtTest, AnEmptyWindowIsNeverFoundByItsCorner)
{
    const Slot slots[] = {{0, 0}, {300, 200}};
    Box placed[2];
    LayOut(slots, 2, placed);
    EXPECT_EQ(WindowAt(placed, slots, 2, {0, 0, 300, 200}), 1);
    EXPECT_EQ(WindowAt(placed, slots, 2, {0, 0, 0, 0}), 0);
}

}  // namespace
}  // namespace qmw
