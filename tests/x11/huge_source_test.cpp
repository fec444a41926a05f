// A source far larger than a frame can fetch in one piece, mirrored
// turned: the program goes on, shows the source's picture and holds memory
// of the mirror's size, not the source's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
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

struct Huge {
    int w, h;
    // The server then holds gigabytes (4 bytes a pixel): run only where
    // QM_TEST_GIGABYTES is set.
    bool gigabytes = false;
    // A menu over its top left corner, outside what is checked: the
    // source is then read with it, through a copy of the window's size.
    bool menu = false;
    // 32: an ARGB window, which the program converts before it scales.
    int depth = 24;
};

void PrintTo(const Huge &h, std::ostream *os)
{
    *os << h.w << "x" << h.h << (h.menu ? " under a menu" : "") << (h.depth == 32 ? " ARGB" : "");
}

class HugeSourceTest : public ::testing::TestWithParam<Huge> {};

TEST_P(HugeSourceTest, ATurnedMirrorOfAHugeSourceGoesOnAtTheMirrorsCost)
{
    QM_REQUIRE_X_TOOLS();
    const Huge size = GetParam();
    if (size.gigabytes && !std::getenv("QM_TEST_GIGABYTES"))
        GTEST_SKIP() << "the server would hold gigabytes; set QM_TEST_GIGABYTES to run it";
    XSession session(ServerOptions{1280, 800, true, false});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    TestWindows windows(session.Display());
    ASSERT_TRUE(windows.Ok());
    const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::optional<WindowId> huge =
        windows.ShowQuadrants("qm-huge", 0, 0, size.w, size.h, colours, size.depth);
    ASSERT_TRUE(huge);
    if (size.depth == 32) {
        ASSERT_EQ(windows.Depth(*huge), 32);
    }
    // A tenth of either side: within the corner of the first quadrant that
    // is not checked for the quadrant's colour.
    const uint32_t menuColour = 0xFF00FF;
    if (size.menu) {
        ASSERT_TRUE(windows.ShowMenu(0, 0, size.w / 10, size.h / 10, menuColour));
    }

    MirrorRun run(session, {"240", "180", "45", "1"});
    std::string why;
    ASSERT_TRUE(run.Begin(*huge, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-huge"; }));
    const Rect source{0, 0, size.w, size.h};

    // Each quadrant's colour where the mirror shows the middle of that
    // quadrant, well away from its edges; the menu's where it shows the
    // middle of the menu.
    struct Check {
        long checked = 0, wrong = 0, menu = 0;
        std::string first;
    };
    auto check = [&](const Picture &shot, const Rect &m) {
        Check c;
        for (int my = 0; my < m.h; my += 3)
            for (int mx = 0; mx < m.w; mx += 3) {
                double sx, sy;
                MirrorToSource(45, source, m, mx + 0.5, my + 0.5, &sx, &sy);
                const double qx = sx / (size.w / 2), qy = sy / (size.h / 2);
                const double fx = qx - std::floor(qx), fy = qy - std::floor(qy);
                const bool inMenu = size.menu && sx > size.w * 0.025 && sx < size.w * 0.075 &&
                                    sy > size.h * 0.025 && sy < size.h * 0.075;
                if (!inMenu && (qx < 0 || qy < 0 || qx >= 2 || qy >= 2 || fx < 0.25 || fx > 0.75 ||
                                fy < 0.25 || fy > 0.75))
                    continue;
                const uint32_t want = inMenu ? menuColour : colours[(int)qy * 2 + (int)qx];
                const uint32_t got = shot.At(m.x + mx, m.y + my);
                (inMenu ? c.menu : c.checked)++;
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
        if (!m) return false;
        const Check c = check(p, *m);
        return c.wrong == 0 && c.checked > 0;
    });
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const Check c = check(*shot, *mirror);
    EXPECT_EQ(c.wrong, 0) << c.first;
    EXPECT_GT(c.checked, 200);
    if (size.menu) {
        EXPECT_GT(c.menu, 0);
    }

    EXPECT_FALSE(run.Process().WaitExit(Seconds(0))) << run.Process().Out() << run.Process().Err();
    // The source's pixels alone would be 562,500 kB for 12000x12000.
    const long held = HeldKb(run.Process().Pid());
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 200000) << "kB held";
    run.Process().Stop();
}

// Past 4096x4096 pixels; a side RENDER cannot read (32767, the most X
// allows) with few pixels, across and down; both again under a menu; past
// the 2 GB RENDER cannot read (about 23,170 a side); the most X allows; an
// ARGB window of a side RENDER cannot read, alone and under a menu, and one
// past its 2 GB.
INSTANTIATE_TEST_SUITE_P(Sizes, HugeSourceTest,
                         ::testing::Values(Huge{12000, 12000}, Huge{32767, 400}, Huge{32767, 2048},
                                           Huge{2048, 32767}, Huge{32767, 400, false, true},
                                           Huge{8000, 8000, false, true},
                                           Huge{23200, 23200, true}, Huge{32767, 32767, true},
                                           Huge{32767, 400, false, false, 32},
                                           Huge{32767, 400, false, true, 32},
                                           Huge{23200, 23200, true, false, 32}),
                         [](const auto &info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h) +
                                    (info.param.menu ? "UnderAMenu" : "") +
                                    (info.param.depth == 32 ? "Argb" : "");
                         });

}  // namespace
}  // namespace qmtest
