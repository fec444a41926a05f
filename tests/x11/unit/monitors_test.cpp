// Which monitor the mirror opens on, and where on it.
#include <gtest/gtest.h>

#include "platform/x11/windows/monitors.h"

namespace qmx {
namespace {

constexpr Box kScreen{0, 0, 1280, 800};
const std::vector<Box> kTwo{{0, 0, 640, 800}, {640, 0, 640, 800}};

TEST(MonitorHoldingTest, TakesTheMonitorWithMostOfTheSource)
{
    struct Case {
        const char *name;
        std::vector<Box> monitors;
        Box source;
        Box want;
    };
    const Case cases[] = {
        {"inside the right", kTwo, {900, 100, 200, 100}, kTwo[1]},
        {"mostly left", kTwo, {500, 100, 200, 100}, kTwo[0]},
        {"mostly right", kTwo, {560, 100, 200, 100}, kTwo[1]},
        {"no monitors", {}, {900, 100, 200, 100}, kScreen},
        {"off every monitor", kTwo, {1300, 900, 50, 50}, kScreen},
        // One spanning the others: the one the source is really on.
        {"spanning one listed first", {kScreen, kTwo[0], kTwo[1]}, {900, 100, 200, 100}, kTwo[1]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonitorHolding(c.monitors, c.source, kScreen), c.want);
    }
}

TEST(PlaceOnMonitorTest, CentresAsTheProgramDidOnTheScreen)
{
    struct Case {
        const char *name;
        Box monitor;
        int width, height;
        int left, top;  // the program's, centred on the screen
        int wantLeft, wantTop;
    };
    const Case cases[] = {
        {"whole screen unchanged", kScreen, 320, 240, 480, 280, 480, 280},
        {"right monitor", kTwo[1], 320, 240, 480, 280, 800, 280},
        {"odd sizes as the program rounds", kTwo[0], 321, 241, 479, 279, 159, 279},
        {"an offset kept", kTwo[1], 320, 240, 490, 270, 810, 270},
        // Larger than the monitor: its top-left stays on it, and on the screen.
        {"wider than the monitor", kTwo[1], 900, 240, 190, 280, 640, 280},
        {"taller than the screen", kTwo[1], 320, 1000, 480, -100, 800, 0},
        {"larger than the screen", kScreen, 2000, 1000, -360, -100, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int left = c.left, top = c.top;
        PlaceOnMonitor(c.monitor, kScreen, c.width, c.height, &left, &top);
        EXPECT_EQ(left, c.wantLeft);
        EXPECT_EQ(top, c.wantTop);
    }
}

}  // namespace
}  // namespace qmx
