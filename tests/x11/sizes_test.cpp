// The mirror's size as the command line asks for it, kept within the screen
// and above the smallest size the program asks for, with or without a
// window manager to keep it so.
#include "fixture.h"

namespace qmtest {
namespace {

struct SizeCase {
    const char *label;
    const char *width, *height;
    bool windowManager;
    long wantW, wantH;  // the inner size at most (at least, for the minimum)
    bool atMost;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.label; }

class SizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, TheMirrorKeepsWithinTheScreenAndAboveTheMinimum)
{
    QM_REQUIRE_X_TOOLS();
    const SizeCase &c = GetParam();
    XSession session(ServerOptions{800, 600, true, c.windowManager});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    session.Start({"xclock", "-geometry", "120x120+40+60"});
    const std::optional<WindowId> source = x.FindWindow("xclock");
    ASSERT_TRUE(source);
    MirrorRun run(session, {c.width, c.height});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    const std::optional<Rect> inner = run.Inner();
    ASSERT_TRUE(inner);
    if (c.atMost) {
        EXPECT_LE(inner->w, c.wantW);
        EXPECT_LE(inner->h, c.wantH);
        EXPECT_GT(inner->w, c.wantW / 2);
    } else {
        EXPECT_GE(inner->w, c.wantW);
        EXPECT_GE(inner->h, c.wantH);
        EXPECT_LE(inner->w, 40);
    }
    run.Process().Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTest,
    ::testing::Values(SizeCase{"HugeWithoutManager", "65535", "65535", false, 800, 600, true},
                      SizeCase{"HugeWithManager", "65535", "65535", true, 800, 600, true},
                      SizeCase{"NoneWithoutManager", "0", "0", false, 32, 32, false}),
    [](const auto &info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qmtest
