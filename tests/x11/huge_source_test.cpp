// A source far larger than a frame can fetch in one piece, mirrored
// turned: the program goes on, shows the source's picture and holds memory
// of the mirror's size, not the source's.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "test_windows.h"

namespace qmtest {
namespace {

// The program's resident memory with the shared memory it has attached,
// touched or not (the server fills what it is given), in kB; 0 when it
// cannot be read.
long HeldKb(int pid)
{
    long kb = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) kb = std::stol(line.substr(6));
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    while (std::getline(maps, line)) {
        if (line.find("/SYSV") == std::string::npos) continue;
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2) kb += (long)((to - from) / 1024);
    }
    return kb;
}

TEST(HugeSourceTest, ATurnedMirrorOfAHugeSourceGoesOnAtTheMirrorsCost)
{
    QM_REQUIRE_X_TOOLS();
    // 576 MB of pixels in the server once the program redirects it; a
    // frame fetching it whole would cost the program as much.
    constexpr int kSide = 12000;
    XSession session(ServerOptions{1280, 800, true, false});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    TestWindows windows(session.Display());
    ASSERT_TRUE(windows.Ok());
    const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::optional<WindowId> huge =
        windows.ShowQuadrants("qm-huge", 0, 0, kSide, kSide, colours);
    ASSERT_TRUE(huge);

    MirrorRun run(session, {"240", "180", "45", "1"});
    std::string why;
    ASSERT_TRUE(run.Begin(*huge, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-huge"; }));
    const Rect source{0, 0, kSide, kSide};

    // Each quadrant's colour where the mirror shows the middle of that
    // quadrant, well away from its edges.
    struct Check {
        long checked = 0, wrong = 0;
        std::string first;
    };
    auto check = [&](const Picture &shot, const Rect &m) {
        Check c;
        for (int my = 0; my < m.h; my += 3)
            for (int mx = 0; mx < m.w; mx += 3) {
                double sx, sy;
                MirrorToSource(45, source, m, mx + 0.5, my + 0.5, &sx, &sy);
                const double qx = sx / (kSide / 2.0), qy = sy / (kSide / 2.0);
                const double fx = qx - std::floor(qx), fy = qy - std::floor(qy);
                if (qx < 0 || qy < 0 || qx >= 2 || qy >= 2 || fx < 0.25 || fx > 0.75 || fy < 0.25 ||
                    fy > 0.75)
                    continue;
                const uint32_t want = colours[(int)qy * 2 + (int)qx];
                const uint32_t got = shot.At(m.x + mx, m.y + my);
                c.checked++;
                if (got != want && c.wrong++ == 0) {
                    std::ostringstream os;
                    os << std::hex << "at " << std::dec << mx << "," << my << ": " << std::hex
                       << got << " for " << want;
                    c.first = os.str();
                }
            }
        return c;
    };
    const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
        const std::optional<Rect> m = run.Inner();
        return m && check(p, *m).wrong == 0 && check(p, *m).checked > 0;
    });
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const Check c = check(*shot, *mirror);
    EXPECT_EQ(c.wrong, 0) << c.first;
    EXPECT_GT(c.checked, 200);

    EXPECT_FALSE(run.Process().WaitExit(Seconds(0))) << run.Process().Out() << run.Process().Err();
    // The source's pixels alone would be 562,500 kB.
    const long held = HeldKb(run.Process().Pid());
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 200000) << "kB held";
    run.Process().Stop();
}

}  // namespace
}  // namespace qmtest
