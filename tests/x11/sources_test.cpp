// Source windows the test makes itself: one resized over and over while it
// is mirrored, one of depth 32 (as GTK 3 makes them under a compositing
// manager), and two lying exactly on one another.
#include <thread>

#include "fixture.h"
#include "test_windows.h"

namespace qmtest {
namespace {

constexpr int kSide = 256;

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

struct DrawCase {
    const char *name;
    const char *draw;  // QUADMIRROR_DRAW, none for the default
    long angle;
};

void PrintTo(const DrawCase &c, std::ostream *os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<DrawCase> &info) { return info.param.name; }

Env DrawEnv(const DrawCase &c)
{
    Env env;
    if (c.draw) env.set.push_back({"QUADMIRROR_DRAW", c.draw});
    return env;
}

class ResizedSourceTest : public ::testing::TestWithParam<DrawCase> {};

// The window shrinks and grows again as fast as the server takes it, with
// a frame drawn whenever the program can: each frame's read stays within
// the pixmap it names, whatever size the window has by then.  No window
// manager, so that each resize reaches the server at once; a border, which
// the window's pixmap holds too.
TEST_P(ResizedSourceTest, ASourceResizedWhileMirroredNeverFailsAFrame)
{
    QM_REQUIRE_X_TOOLS();
    const DrawCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, false});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    TestWindows windows(session.Display());
    ASSERT_TRUE(windows.Ok());
    const Picture pattern = TestPattern(kSide, kSide);
    const std::optional<WindowId> source = windows.Show("qm-resized", 40, 60, pattern, 24, 3);
    ASSERT_TRUE(source);

    MirrorRun run(session,
                  {std::to_string(kSide), std::to_string(kSide), std::to_string(c.angle), "0"},
                  DrawEnv(c));
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-resized"; }));
    Settle();
    {
        ResizeChurn churn(session.Display(), *source, kSide, kSide, 131, 97);
        ASSERT_TRUE(churn.Ok());
        for (int i = 0; i < 8 && run.Process().Running(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        churn.Stop();
        EXPECT_GT(churn.Made(), 100) << "the window was hardly resized";
    }
    ASSERT_TRUE(run.Process().Running()) << run.Process().Out() << run.Process().Err();

    // Back at its first size, the copy shows it again.
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.w == kSide && s.h == kSide; }));
    Settle();
    const std::optional<Picture> shot = x.Screenshot();
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const TurnedCheck check = CheckTurnedFrom(*shot, pattern, *mirror, (double)c.angle, 16);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong;
    EXPECT_GT(check.shown, kSide * kSide / 3);
    EXPECT_TRUE(run.Process().Running());
    EXPECT_FALSE(Contains(run.Process().Err(), "X error")) << run.Process().Err();
    EXPECT_FALSE(Contains(run.Process().Out(), "CompositeTags error")) << run.Process().Out();
}

INSTANTIATE_TEST_SUITE_P(Ways, ResizedSourceTest,
                         ::testing::Values(DrawCase{"Default", nullptr, 0},
                                           DrawCase{"DefaultTurned", nullptr, 45},
                                           DrawCase{"Render", "render", 45},
                                           DrawCase{"Shm", "shm", 0},
                                           DrawCase{"Image", "image", 45}),
                         CaseName);

}  // namespace
}  // namespace qmtest
