// The click that picks the source during the start-up pause picks it and
// does nothing else: the program holds the pointer until that click is
// over, so the window under it never sees it; a click after it, still in
// the pause, reaches the window as usual.
#include <thread>

#include "fixture.h"
#include "xev_log.h"

namespace qmtest {
namespace {

bool PollUntil(Seconds timeout, const std::function<bool()> &ready)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

struct PickOnlyCase {
    const char *name;
    bool windowManager;
};

void PrintTo(const PickOnlyCase &c, std::ostream *os) { *os << c.name; }

class PickOnlyTest : public ::testing::TestWithParam<PickOnlyCase> {};

TEST_P(PickOnlyTest, ThePickingClickIsNotDelivered)
{
    QM_REQUIRE_X_TOOLS();
    ServerOptions options;
    options.windowManager = GetParam().windowManager;
    XSession session(options);
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    Child &xev = session.Start({"xev", "-geometry", "240x180+40+60"}, true);
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);
    // Something else holds the focus, so only the click can pick xev.
    session.Start({"xterm", "-title", "newest", "-geometry", "40x10+500+60"});
    ASSERT_TRUE(x.FindWindow("newest"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::optional<Rect> area = x.Geometry(*source);
    ASSERT_TRUE(area);
    const int cx = area->x + area->w / 2, cy = area->y + area->h / 2;
    const auto presses = [&] { return Only(ReadXevLog(xev.Out()), "ButtonPress", false).size(); };
    const auto releases = [&] {
        return Only(ReadXevLog(xev.Out()), "ButtonRelease", false).size();
    };

    MirrorRun run(session, {"200", "150"});
    std::string why;
    ASSERT_TRUE(run.BeginWith(
        [&] {
            // Well inside the five seconds: the pause has begun, and two
            // clicks fit in what is left of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            if (!x.Click(cx, cy)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            EXPECT_EQ(presses(), 0u) << "the picking click reached the source";
            EXPECT_EQ(releases(), 0u) << "the picking click's release reached the source";
            // The grab is over: this one is the window's (elsewhere: a
            // move to where the pointer is already never ends).
            if (!x.Click(cx + 20, cy + 20)) return false;
            return true;
        },
        &why))
        << why;
    EXPECT_NE(run.Process().Out().find("Source window is 'Event Tester' "), std::string::npos)
        << run.Process().Out();
    EXPECT_TRUE(PollUntil(Seconds(10), [&] { return presses() == 1 && releases() == 1; }))
        << presses() << " presses, " << releases() << " releases";
}

// Where another client holds the pointer the program takes nothing from it
// and picks as it always did, by the focus.
TEST(PickOnlyTest, APointerHeldElsewhereIsLeftAlone)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    session.Start({"xev", "-geometry", "240x180+40+60"});
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);
    Child &grabber = session.Start(
        {"/usr/bin/python3", std::string(QM_SOURCE_DIR) + "/tests/x11/clients/pointer_grabber.py"},
        true);
    ASSERT_TRUE(grabber.WaitForOut("grabbed", Seconds(30))) << grabber.Err();
    ASSERT_TRUE(grabber.WaitForOut("grabbed 0", Seconds(1))) << grabber.Out();

    MirrorRun run(session, {"200", "150"});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    EXPECT_NE(run.Process().Out().find("Source window is 'Event Tester' "), std::string::npos)
        << run.Process().Out();
    EXPECT_TRUE(run.WaitForTitle([](const Status &t) { return t.name == "Event Tester"; }));
    EXPECT_EQ(grabber.Out().find("broken"), std::string::npos) << grabber.Out();
}

INSTANTIATE_TEST_SUITE_P(Desktops, PickOnlyTest,
                         ::testing::Values(PickOnlyCase{"UnderOpenbox", true},
                                           PickOnlyCase{"WithoutManager", false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
