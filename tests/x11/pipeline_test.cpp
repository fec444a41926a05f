// Frames drawn here overlap through shared memory (the next source fetched
// while this frame is drawn, two pictures in turn): a source that changes
// colour many times in quick succession and then stops must end shown in
// its last colour, whole, and a watched source must then cost nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "eventually.h"
#include "fixture.h"
#include "stats_line.h"

namespace qmtest {
namespace {

struct QuickCase {
    const char *name;
    const char *angle;
    bool watched;  // false: QUADMIRROR_DAMAGE=0, every frame read anew
};

void PrintTo(const QuickCase &c, std::ostream *os) { *os << c.name; }

class QuickChangesTest : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickChangesTest, EndsShowingTheLastColour)
{
    QM_REQUIRE_X_TOOLS();
    const QuickCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    // An xterm that sets its background to each colour of a line written
    // into a pipe, one after the other as fast as it can.
    const std::string fifo = (session.Dir() / "colours").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    session.Start({"xterm", "-geometry", "60x20+40+60", "-e", "sh", "-c",
                   "while :; do read -r line < \"$0\" && for c in $line; do "
                   "printf '\\033]11;#%s\\007' \"$c\"; done; done",
                   fifo});
    const std::optional<WindowId> xterm = x.FindClass("XTerm");
    ASSERT_TRUE(xterm);
    const std::optional<Rect> source = x.Placed(*xterm);
    ASSERT_TRUE(source);

    Env env;
    env.set.push_back({"QUADMIRROR_STATS", "frame"});
    env.set.push_back({"QUADMIRROR_DRAW", "shm"});
    if (!c.watched) env.set.push_back({"QUADMIRROR_DAMAGE", "0"});
    // Skip 1: frames close enough for a change to fall between a fetch
    // made ahead and the frame it is for.
    MirrorRun run(session, {std::to_string(source->w), std::to_string(source->h), c.angle, "1"},
                  env);
    std::string why;
    ASSERT_TRUE(run.Begin(*xterm, &why)) << why;
    ASSERT_TRUE(StatsAfter(run.Process(), 3)) << run.Process().Err();

    const struct {
        const char *colours;
        uint32_t last;
    } rounds[] = {
        {"ff0000 00ff00 0000ff ffff00 ff00ff 00ffff 800000 008000 000080 808000 2080c0", 0x2080c0},
        {"00ff00 ff0000 ffff00 0000ff 00ffff ff00ff 000080 800000 008000 c04020", 0xc04020},
    };
    for (const auto &round : rounds) {
        {
            const int fd = open(fifo.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            const std::string line = std::string(round.colours) + "\n";
            ASSERT_EQ(write(fd, line.data(), line.size()), (ssize_t)line.size());
            close(fd);
        }
        // The source itself in its last colour (far from the cursor), then
        // a few frames more.
        const auto far = [&](const Picture &shot) {
            return shot.At(source->x + source->w - 4, source->y + source->h - 4);
        };
        ASSERT_TRUE(Eventually(Seconds(15), [&] {
            const std::optional<Picture> shot = x.Screenshot();
            return shot && ChannelDistance(far(*shot), round.last) <= 8;
        })) << "the xterm never showed " << std::hex << round.last;
        const std::optional<StatsCounts> changed = LatestStats(run.Process().Err());
        ASSERT_TRUE(changed);
        // A few frames on the mirror shows it; a loaded machine may delay
        // the server's copy past them, so more frames are granted, but a
        // change that was lost never shows however many follow.
        std::optional<StatsCounts> after;
        std::optional<Picture> shot;
        std::optional<Rect> mirror;
        uint32_t centre = 0;
        for (unsigned long more = 4; more <= 40; more += 4) {
            after = StatsAfter(run.Process(), changed->frames + more);
            ASSERT_TRUE(after) << run.Process().Err();
            shot = x.Screenshot();
            mirror = run.Inner();
            ASSERT_TRUE(shot && mirror);
            centre = shot->At(mirror->x + mirror->w / 2, mirror->y + mirror->h / 2);
            if (ChannelDistance(centre, round.last) <= 8 &&
                CheckTurned(*shot, *source, *mirror, std::atof(c.angle), 16).wrong == 0)
                break;
        }
        EXPECT_LE(ChannelDistance(centre, round.last), 8)
            << std::hex << "centre " << centre << ", last colour " << round.last << std::dec
            << " after frames " << changed->frames << " to " << after->frames;
        const TurnedCheck check = CheckTurned(*shot, *source, *mirror, std::atof(c.angle), 16);
        EXPECT_GT(check.shown, 0);
        EXPECT_EQ(check.wrong, 0) << check.firstWrong;

        // Still again: a watched source sends nothing more, one read anew
        // sends every frame.
        const std::optional<StatsCounts> still = StatsAfter(run.Process(), after->frames + 4);
        ASSERT_TRUE(still) << run.Process().Err();
        if (c.watched)
            EXPECT_EQ(still->sent, after->sent) << run.Process().Err();
        else
            EXPECT_GE(still->sent, after->sent + 4) << run.Process().Err();
    }
}

INSTANTIATE_TEST_SUITE_P(SharedMemory, QuickChangesTest,
                         ::testing::Values(QuickCase{"WatchedTurned", "45", true},
                                           QuickCase{"ReadAnewTurned", "45", false},
                                           QuickCase{"ReadAnewUnturned", "0", false},
                                           QuickCase{"ReadAnewQuarterTurn", "90", false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
