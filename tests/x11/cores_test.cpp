// The software compositor draws on no more threads than the cores the
// program may run on (taskset, a container's CPU set), and still draws the
// whole picture on fewer of them.
#include <sched.h>

#include <thread>

#include "fixture.h"

namespace qmtest {
namespace {

constexpr int kSide = 256;

// The cores this test may run on, lowest first.
std::vector<int> AllowedCores()
{
    std::vector<int> cores;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int i = 0; i < CPU_SETSIZE; i++)
        if (CPU_ISSET(i, &set)) cores.push_back(i);
    return cores;
}

// "threads T" of the latest whole statistics line, or -1.
int LatestThreads(const std::string &err)
{
    const std::size_t end = err.rfind('\n');
    if (end == std::string::npos) return -1;
    const std::size_t at = err.rfind("quadmirror stats:", end);
    if (at == std::string::npos) return -1;
    const std::string line = err.substr(at, end - at);
    if (line.find(" path shm ") == std::string::npos) return -1;
    const std::size_t threads = line.find(" threads ");
    if (threads == std::string::npos) return -1;
    return std::atoi(line.c_str() + threads + 9);
}

struct CoresCase {
    const char *name;
    int cores;  // given to the program; 0: all this test has
};

void PrintTo(const CoresCase &c, std::ostream *os) { *os << c.name; }

class CoresTest : public ::testing::TestWithParam<CoresCase> {};

TEST_P(CoresTest, NoMoreThreadsThanCores)
{
    QM_REQUIRE_X_TOOLS();
    const CoresCase &c = GetParam();
    const std::vector<int> allowed = AllowedCores();
    ASSERT_FALSE(allowed.empty());
    if ((int)allowed.size() < c.cores)
        GTEST_SKIP() << "only " << allowed.size() << " cores to give";
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 40, 60, kSide, kSide);
    ASSERT_TRUE(picture);
    // 640 x 480 turned: enough pixels to be split over every thread there is.
    MirrorRun run(session, {"640", "480", "45", "5"},
                  Env{{{"QUADMIRROR_STATS", "frame"}, {"QUADMIRROR_DRAW", "shm"}}, {}});
    int expected = std::min((int)allowed.size(), 8);
    if (c.cores > 0) {
        std::string list;
        for (int i = 0; i < c.cores; i++) {
            if (i) list += ',';
            list += std::to_string(allowed[(std::size_t)i]);
        }
        run.Under({"taskset", "-c", list});
        expected = c.cores;
    }
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;

    int threads = -1;
    ASSERT_TRUE(Eventually(Seconds(30), [&] {
        threads = LatestThreads(run.Process().Err());
        return threads > 0;
    })) << run.Process().Err();
    EXPECT_EQ(threads, expected) << run.Process().Err();

    // The bands all drawn: the whole turned picture, nothing left black.
    // The pace gives 100 ms between frames for the screenshot.
    const Picture pattern = TestPattern(kSide, kSide);
    TurnedCheck check;
    const bool shown = Eventually(Seconds(30), [&] {
        const std::optional<Picture> screen = x.Screenshot();
        const std::optional<Rect> mirror = run.Inner();
        if (!screen || !mirror) return false;
        check = CheckTurned(*screen, pattern, *mirror, 45, 16);
        return check.wrong == 0 && check.shown > 640 * 480 / 4;
    });
    EXPECT_TRUE(shown) << check.wrong << " wrong, " << check.shown
                       << " shown; first: " << check.firstWrong;
}

INSTANTIATE_TEST_SUITE_P(Cores, CoresTest,
                         ::testing::Values(CoresCase{"One", 1}, CoresCase{"Two", 2},
                                           CoresCase{"AllItHas", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
