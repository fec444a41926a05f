// The drawing path each kind of frame goes by is the one that drew its
// first frames faster: a path made slow on purpose loses the kind, a path
// asked for keeps it, and the frames drawn while both are timed show the
// right picture.  Read from the program's QUADMIRROR_STATS=frame lines.
#include <set>
#include <thread>

#include "fixture.h"

namespace qmtest {
namespace {

constexpr int kPathSide = 256;

struct PathLine {
    unsigned long frames = 0;
    std::string path, why;
};

// The latest whole statistics line.
std::optional<PathLine> LatestPathLine(const std::string &err)
{
    const std::size_t end = err.rfind("\n");
    if (end == std::string::npos) return std::nullopt;
    const std::size_t at = err.rfind("quadmirror stats:", end);
    if (at == std::string::npos) return std::nullopt;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    const std::size_t frames = line.find(" frames "), path = line.find(" path "),
                      why = line.find(" why ");
    if (frames == std::string::npos || path == std::string::npos || why == std::string::npos)
        return std::nullopt;
    PathLine l;
    l.frames = std::strtoul(line.c_str() + frames + 8, nullptr, 10);
    l.path = line.substr(path + 6, line.find(' ', path + 6) - path - 6);
    l.why = line.substr(why + 5);
    return l;
}

// The milliseconds "measured (render R ms, shm S ms)" gives a path.
double MeasuredMs(const std::string &why, const std::string &path)
{
    const std::size_t at = why.find(path + " ");
    if (why.rfind("measured (", 0) != 0 || at == std::string::npos) return -1;
    return std::strtod(why.c_str() + at + path.size() + 1, nullptr);
}

// Every frame drawn and sent, so that the measurement runs on.
Env PathEnv(const char *fault, const char *draw)
{
    Env env;
    env.set.push_back({"QUADMIRROR_STATS", "frame"});
    env.set.push_back({"QUADMIRROR_DAMAGE", "0"});
    if (fault) env.set.push_back({"QUADMIRROR_TEST_FAULT", fault});
    if (draw) env.set.push_back({"QUADMIRROR_DRAW", draw});
    return env;
}

struct SlowPathCase {
    const char *name;
    const char *fault;  // QUADMIRROR_TEST_FAULT
    const char *draw;   // QUADMIRROR_DRAW, none for the choice
    int width;          // of the mirror: the picture's for a copy
    const char *angle;
    const char *path;  // what draws once measured
    const char *why;   // how the statistics line's reason begins
};

void PrintTo(const SlowPathCase &c, std::ostream *os) { *os << c.name; }

class SlowPathTest : public ::testing::TestWithParam<SlowPathCase> {};

TEST_P(SlowPathTest, TheProgramMovesOffIt)
{
    QM_REQUIRE_X_TOOLS();
    const SlowPathCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 40, 60, kPathSide, kPathSide);
    ASSERT_TRUE(picture);
    MirrorRun run(session, {std::to_string(c.width), std::to_string(kPathSide), c.angle, "1"},
                  PathEnv(c.fault, c.draw));
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;

    std::optional<PathLine> line;
    ASSERT_TRUE(Eventually(Seconds(60), [&] {
        line = LatestPathLine(run.Process().Err());
        return line && line->frames > 0 && line->why != "measuring";
    })) << run.Process().Err();
    // A few frames later it still goes that way.
    const unsigned long measured = line->frames;
    ASSERT_TRUE(Eventually(Seconds(30), [&] {
        line = LatestPathLine(run.Process().Err());
        return line && line->frames >= measured + 3;
    })) << run.Process().Err();
    EXPECT_EQ(line->path, c.path) << line->why;
    EXPECT_EQ(line->why.rfind(c.why, 0), 0u) << line->why;
    if (!c.draw) {
        // The slow path was seen to be slow: its 50 ms a frame.
        const std::string slow = std::string(c.fault).substr(5);
        EXPECT_GE(MeasuredMs(line->why, slow), 50.0) << line->why;
        EXPECT_LT(MeasuredMs(line->why, c.path), MeasuredMs(line->why, slow)) << line->why;
    }
    EXPECT_EQ(run.Process().Err().find("X error"), std::string::npos) << run.Process().Err();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SlowPathTest,
    ::testing::Values(
        SlowPathCase{"SlowRenderCopy", "slow-render", nullptr, kPathSide, "0", "shm", "measured"},
        SlowPathCase{"SlowShmCopy", "slow-shm", nullptr, kPathSide, "0", "render", "measured"},
        SlowPathCase{"SlowRenderStretch", "slow-render", nullptr, 400, "0", "shm", "measured"},
        SlowPathCase{"SlowShmStretch", "slow-shm", nullptr, 400, "0", "render", "measured"},
        SlowPathCase{"SlowRenderTurned", "slow-render", nullptr, kPathSide, "45", "shm",
                     "measured"},
        SlowPathCase{"SlowShmTurned", "slow-shm", nullptr, kPathSide, "45", "render",
                     "measured"},
        SlowPathCase{"ForcedRenderStays", "slow-render", "render", kPathSide, "0", "render",
                     "forced"},
        SlowPathCase{"ForcedShmStays", "slow-shm", "shm", kPathSide, "45", "shm", "forced"}),
    [](const auto &info) { return std::string(info.param.name); });

class MeasuredFramesTest : public ::testing::TestWithParam<const char *> {};

// Each frame drawn while the two paths take turns, screenshot before the
// next one comes (a frame each half second), shows the picture.
TEST_P(MeasuredFramesTest, ShowTheRightPicture)
{
    QM_REQUIRE_X_TOOLS();
    const double angle = std::strtod(GetParam(), nullptr);
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 40, 60, kPathSide, kPathSide);
    ASSERT_TRUE(picture);
    MirrorRun run(session, {std::to_string(kPathSide), std::to_string(kPathSide), GetParam(), "25"},
                  PathEnv(nullptr, nullptr));
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;
    const Picture pattern = TestPattern(kPathSide, kPathSide);

    std::set<std::string> checked;
    unsigned long shot = 0;
    const bool over = Eventually(Seconds(60), [&] {
        const std::optional<PathLine> before = LatestPathLine(run.Process().Err());
        if (!before || before->frames == 0 || before->frames == shot) return false;
        if (before->why != "measuring") return true;
        const std::optional<Picture> screen = x.Screenshot();
        const std::optional<Rect> mirror = run.Inner();
        const std::optional<PathLine> after = LatestPathLine(run.Process().Err());
        // A frame drawn meanwhile: whose it was is not known.
        if (!screen || !mirror || !after || after->frames != before->frames) return false;
        shot = before->frames;
        const TurnedCheck check = CheckTurned(*screen, pattern, *mirror, angle, 16);
        EXPECT_EQ(check.wrong, 0) << "frame " << shot << " by " << before->path << ": "
                                  << check.firstWrong;
        EXPECT_GT(check.shown, kPathSide * kPathSide / 3);
        checked.insert(before->path);
        return false;
    });
    ASSERT_TRUE(over) << run.Process().Err();
    EXPECT_EQ(checked, (std::set<std::string>{"render", "shm"})) << run.Process().Err();
}

INSTANTIATE_TEST_SUITE_P(Angles, MeasuredFramesTest, ::testing::Values("0", "45"),
                         [](const auto &info) { return std::string("At") + info.param; });

}  // namespace
}  // namespace qmtest
