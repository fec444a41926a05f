// A still source costs no pixels: the composites sent stop growing while
// nothing changes (the program's own count on QUADMIRROR_STATS), and a
// change shows within two frames; a hidden mirror costs none either.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"
#include "stats_line.h"

namespace qmtest {
namespace {

// Skip 10: a frame each 200 ms, paced by the program's own pause.
constexpr unsigned long kSkip = 10;

// The pace is the program's: frames never come sooner than the skip says.
// However slow the machine, they come no faster.
void ExpectPaced(const StatsCounts &c)
{
    ASSERT_GE(c.frames, 2u);
    const double least = (double)(c.frames - 1) * (double)kSkip * 0.020;
    EXPECT_GE(c.seconds, least * 0.99) << c.frames << " frames in " << c.seconds << " s";
}

Env StatsEachFrame(const char *draw = nullptr)
{
    Env env;
    env.set.push_back({"QUADMIRROR_STATS", "frame"});
    // Far shorter than a frame's pause, which must stay whole all the same.
    env.set.push_back({"QUADMIRROR_TEST_PAUSE", "50"});
    if (draw) env.set.push_back({"QUADMIRROR_DRAW", draw});
    return env;
}

// A 40 x 10 cell xterm running script, and where its client area lies.
struct Xterm {
    WindowId id;
    Rect inner;
};

std::optional<Xterm> StartXterm(XSession &session, const XTools &x, const std::string &script,
                                const std::string &arg = "")
{
    std::vector<std::string> argv{"xterm", "-geometry", "40x10+40+60", "-e", "sh", "-c", script};
    if (!arg.empty()) argv.push_back(arg);
    session.Start(argv);
    const std::optional<WindowId> xterm = x.FindClass("XTerm");
    if (!xterm) return std::nullopt;
    const std::optional<Rect> inner = x.Placed(*xterm);
    if (!inner) return std::nullopt;
    return Xterm{*xterm, *inner};
}

struct StillCase {
    const char *name;
    const char *draw;
    const char *angle;
};

void PrintTo(const StillCase &c, std::ostream *os) { *os << c.name; }

class StillSourceTest : public ::testing::TestWithParam<StillCase> {};

TEST_P(StillSourceTest, SendsNothingUntilTheSourceChanges)
{
    QM_REQUIRE_X_TOOLS();
    const StillCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    // An xterm that prints each line written into a pipe, and is still
    // otherwise.
    const std::string fifo = (session.Dir() / "lines").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::optional<Xterm> xterm = StartXterm(
        session, x, "while :; do read -r line < \"$0\" && printf '%s\\n' \"$line\"; done", fifo);
    ASSERT_TRUE(xterm);
    const Rect *const source = &xterm->inner;

    MirrorRun run(
        session,
        {std::to_string(source->w), std::to_string(source->h), c.angle, std::to_string(kSkip)},
        StatsEachFrame(c.draw));
    std::string why;
    ASSERT_TRUE(run.Begin(xterm->id, &why)) << why;

    const std::optional<StatsCounts> settled = StatsAfter(run.Process(), 3);
    ASSERT_TRUE(settled) << run.Process().Err();
    const std::optional<StatsCounts> still = StatsAfter(run.Process(), settled->frames + 3);
    ASSERT_TRUE(still) << run.Process().Err();
    EXPECT_EQ(still->sent, settled->sent)
        << "pixels sent for a still source: " << run.Process().Err();
    EXPECT_GE(still->kept, settled->kept + 3);

    // A line in the xterm: within two frames the copy shows it.
    const std::optional<StatsCounts> before = LatestStats(run.Process().Err());
    ASSERT_TRUE(before);
    {
        const int fd = open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const char line[] = "a change in the source\n";
        ASSERT_EQ(write(fd, line, sizeof line - 1), (ssize_t)(sizeof line - 1));
        close(fd);
    }
    // The change itself: the xterm's first row, beyond where the cursor
    // was, is no longer blank.  How soon the xterm draws it is its own
    // business; the two frames count from there.
    const auto inked = [&](const Picture &shot) {
        const uint32_t paper = shot.At(source->x + source->w - 3, source->y + source->h - 3);
        for (int j = 0; j < source->h / 4; j++)
            for (int i = source->w / 8; i < source->w / 2; i++)
                if (ChannelDistance(shot.At(source->x + i, source->y + j), paper) > 64) return true;
        return false;
    };
    ASSERT_TRUE(Eventually(
        Seconds(15),
        [&] {
            const std::optional<Picture> shot = x.Screenshot();
            return shot && inked(*shot);
        },
        std::chrono::milliseconds(100)))
        << "the xterm shows no line";
    const std::optional<StatsCounts> seen = LatestStats(run.Process().Err());
    ASSERT_TRUE(seen);
    const std::optional<StatsCounts> after = StatsAfter(run.Process(), seen->frames + 2);
    ASSERT_TRUE(after) << run.Process().Err();
    EXPECT_GT(after->sent, before->sent) << run.Process().Err();
    const std::optional<Picture> shot = x.Screenshot();
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const TurnedCheck check = CheckTurned(*shot, *source, *mirror, std::atof(c.angle), 16);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong;

    // Still again: nothing more goes out.
    const std::optional<StatsCounts> exposed = StatsAfter(run.Process(), after->frames + 2);
    ASSERT_TRUE(exposed);
    EXPECT_EQ(exposed->sent, after->sent);
    ExpectPaced(*exposed);
}

// A minimised mirror sends nothing, however its source changes; shown
// again, it shows the source as it is now.
TEST(HiddenMirrorTest, SendsNothingWhileMinimised)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    // An xterm that counts on, a line every tenth of a second.
    const std::optional<Xterm> xterm =
        StartXterm(session, x, "i=0; while :; do i=$((i+1)); echo $i; sleep 0.1; done");
    ASSERT_TRUE(xterm);
    const Rect *const source = &xterm->inner;

    MirrorRun run(
        session, {std::to_string(source->w), std::to_string(source->h), "0", std::to_string(kSkip)},
        StatsEachFrame());
    std::string why;
    ASSERT_TRUE(run.Begin(xterm->id, &why)) << why;
    const std::optional<StatsCounts> shown = StatsAfter(run.Process(), 3);
    ASSERT_TRUE(shown) << run.Process().Err();
    const std::optional<StatsCounts> changing = StatsAfter(run.Process(), shown->frames + 2);
    ASSERT_TRUE(changing);
    ASSERT_GT(changing->sent, shown->sent) << "the counting xterm sent nothing";

    ASSERT_TRUE(x.Minimize(run.Window()));
    const std::optional<StatsCounts> hidden = StatsAfter(run.Process(), changing->frames + 2);
    ASSERT_TRUE(hidden);
    const std::optional<StatsCounts> later = StatsAfter(run.Process(), hidden->frames + 3);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->sent, hidden->sent) << "pixels sent into a minimised mirror";

    ASSERT_TRUE(x.Activate(run.Window()));
    const std::optional<StatsCounts> back = StatsAfter(run.Process(), later->frames + 2);
    ASSERT_TRUE(back);
    EXPECT_GT(back->sent, later->sent);
    ExpectPaced(*back);
}

INSTANTIATE_TEST_SUITE_P(Ways, StillSourceTest,
                         ::testing::Values(StillCase{"RenderUnturned", nullptr, "0"},
                                           StillCase{"SharedMemoryTurned", nullptr, "45"},
                                           StillCase{"PlainImages", "image", "0"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
