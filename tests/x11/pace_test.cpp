// At pace 0 or below the program does not spin: with a still source its
// turns wait for the server (a few tens a second, where spinning makes
// thousands), while a changing source is still followed frame by frame.
// Counted from the program's own QUADMIRROR_STATS=1 lines.
#include <thread>

#include "fixture.h"
#include "stats_line.h"

namespace qmtest {
namespace {

// The counts over a stretch of wall time, from the lines printed each second.
struct PaceStretch {
    StatsCounts from, to;
    double seconds = 0;
};

std::optional<PaceStretch> MeasurePace(Child &qm, Seconds length)
{
    // The first frames first: the count starts with them.
    const auto deadline = std::chrono::steady_clock::now() + Seconds(30);
    std::optional<StatsCounts> from;
    while (std::chrono::steady_clock::now() < deadline) {
        from = LatestStats(qm.Err());
        if (from && from->frames > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!from || from->frames == 0) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(length);
    const std::optional<StatsCounts> to = LatestStats(qm.Err());
    if (!to) return std::nullopt;
    // The lines lag the clock by up to a second either way.
    return PaceStretch{*from, *to, Seconds(std::chrono::steady_clock::now() - start).count() + 1};
}

struct PaceCase {
    const char *name;
    const char *skip;
    const char *angle;
};

void PrintTo(const PaceCase &c, std::ostream *os) { *os << c.name; }

class NoSpinTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(NoSpinTest, StillSourceTurnsWaitForTheServer)
{
    QM_REQUIRE_X_TOOLS();
    const PaceCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    session.Start({"xterm", "-geometry", "40x10+40+60", "-e", "sleep", "100000"});
    const std::optional<WindowId> xterm = x.FindClass("XTerm");
    ASSERT_TRUE(xterm);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    MirrorRun run(session, {"320", "200", c.angle, c.skip}, Env{{{"QUADMIRROR_STATS", "1"}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*xterm, &why)) << why;
    // Settled: the first frames and the window manager's moves are past.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::optional<PaceStretch> s = MeasurePace(run.Process(), Seconds(4));
    ASSERT_TRUE(s) << run.Process().Err();
    const double perSecond = (double)(s->to.frames - s->from.frames) / s->seconds;
    // A turn a tick at most when nothing comes: about 50 a second.
    EXPECT_LT(perSecond, 200) << run.Process().Err();
    // It still turns, and keys still reach it.
    EXPECT_GT(s->to.frames, s->from.frames);
    ASSERT_TRUE(run.Keys({"R"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &t) { return t.angle != 0; }))
        << run.Process().Err();
}

TEST_P(NoSpinTest, ChangingSourceIsFollowed)
{
    QM_REQUIRE_X_TOOLS();
    const PaceCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    // A new line every 20 ms.
    session.Start({"xterm", "-geometry", "40x10+40+60", "-e", "sh", "-c",
                   "i=0; while :; do i=$((i+1)); echo $i; sleep 0.02; done"});
    const std::optional<WindowId> xterm = x.FindClass("XTerm");
    ASSERT_TRUE(xterm);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    MirrorRun run(session, {"320", "200", c.angle, c.skip}, Env{{{"QUADMIRROR_STATS", "1"}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*xterm, &why)) << why;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::optional<PaceStretch> s = MeasurePace(run.Process(), Seconds(4));
    ASSERT_TRUE(s) << run.Process().Err();
    // Frames keep going out while it changes: a loaded machine may miss
    // many of the 50 changes a second, but not nearly all.
    EXPECT_GE((double)(s->to.sent - s->from.sent) / s->seconds, 5) << run.Process().Err();
}

INSTANTIATE_TEST_SUITE_P(Paces, NoSpinTest,
                         ::testing::Values(PaceCase{"ZeroUnturned", "0", "0"},
                                           PaceCase{"ZeroTurned", "0", "45"},
                                           PaceCase{"Negative", "-3", "0"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
