// On a screen of two RandR monitors the mirror opens centred on the one
// holding the source, never across the edge between them; a mirror larger
// than that monitor keeps its frame's top-left, title bar and all, on it.
#include <thread>

#include "fixture.h"

namespace qmtest {
namespace {

struct Monitor {
    int x, y, w, h;
};

// 1280 x 800 as two 640 x 800 monitors side by side.  The server forgets
// them when its last client goes; the window manager stays throughout.
constexpr Monitor kLeft{0, 0, 640, 800}, kRight{640, 0, 640, 800};

bool SetMonitors(const XTools &x)
{
    // The left one takes the screen's output, which ends the monitor that
    // spanned the whole screen.
    return qmtest::Run({"xrandr", "--setmonitor", "left", "640/169x800/212+0+0", "screen"},
                       x.Environment())
                   .exit == 0 &&
           qmtest::Run({"xrandr", "--setmonitor", "right", "640/169x800/212+640+0", "none"},
                       x.Environment())
                   .exit == 0;
}

struct PlacementCase {
    const char *name;
    int sourceX;  // where the source opens, on the root
    int width, height;
    Monitor monitor;  // which should hold the mirror
    bool larger;      // than that monitor: only its top-left is kept on it
};

void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.name; }

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, OpensOnTheSourcesMonitor)
{
    QM_REQUIRE_X_TOOLS();
    if (!OnPath("xrandr")) {
        if (InCi()) FAIL() << "xrandr missing under CI";
        GTEST_SKIP() << "no xrandr (x11-xserver-utils)";
    }
    const PlacementCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    ASSERT_TRUE(SetMonitors(x));
    const Result listed = qmtest::Run({"xrandr", "--listactivemonitors"}, x.Environment());
    ASSERT_NE(listed.out.find("Monitors: 2"), std::string::npos) << listed.out;

    session.Start({"xev", "-geometry", "240x180+" + std::to_string(c.sourceX) + "+100"});
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);
    MirrorRun run(session, {std::to_string(c.width), std::to_string(c.height)},
                  Env{{{"QUADMIRROR_TEST_PAUSE", "500"}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    // The window manager's frame, once it is there.
    std::vector<long> frame;
    for (int tries = 0; tries < 50 && frame.size() != 4; tries++) {
        frame = x.Cardinals(run.Window(), "_NET_FRAME_EXTENTS");
        if (frame.size() != 4) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(frame.size(), 4u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<Rect> inner = run.Inner();
    ASSERT_TRUE(inner);
    const long left = inner->x - frame[0], right = inner->x + inner->w + frame[1];
    const long top = inner->y - frame[2], bottom = inner->y + inner->h + frame[3];
    const Monitor &m = c.monitor;
    const std::string where = std::to_string(left) + "," + std::to_string(top) + " to " +
                              std::to_string(right) + "," + std::to_string(bottom);
    // The size is the program's, whatever the monitor.
    EXPECT_EQ(inner->w, std::min(c.width, 1280 - (int)(frame[0] + frame[1]))) << where;
    EXPECT_GE(left, m.x) << where;
    EXPECT_GE(top, m.y) << where;
    if (!c.larger) {
        EXPECT_LE(right, m.x + m.w) << where;
        EXPECT_LE(bottom, m.y + m.h) << where;
        // Centred there, as the program centres its inner area.
        EXPECT_NEAR(inner->x + inner->w / 2.0, m.x + m.w / 2.0, 1 + frame[0] + frame[1]) << where;
        EXPECT_NEAR(inner->y + inner->h / 2.0, m.y + m.h / 2.0, 1 + frame[2] + frame[3]) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, PlacementTest,
    ::testing::Values(PlacementCase{"SourceOnTheRight", 900, 320, 240, kRight, false},
                      PlacementCase{"SourceOnTheLeft", 60, 320, 240, kLeft, false},
                      PlacementCase{"LargerThanTheMonitor", 900, 900, 1000, kRight, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
