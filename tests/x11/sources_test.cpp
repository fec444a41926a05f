// Source windows the test makes itself: one resized over and over while it
// is mirrored, one of depth 32 (as GTK 3 makes them under a compositing
// manager), and two lying exactly on one another.
#include <cstdlib>

#include "fixture.h"
#include "test_windows.h"

namespace qmtest {
namespace {

constexpr int kSide = 256;

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// One colour all over.
Picture Flat(int width, int height, uint32_t rgb)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign((std::size_t)width * (std::size_t)height, rgb);
    return p;
}

// The test pattern with every channel turned round: no pixel within the
// tolerance of the pattern's own (blue alone differs by 160).
Picture Reversed(const Picture &p)
{
    Picture out = p;
    for (uint32_t &px : out.pixels)
        px =
            (0xFF - (px >> 16 & 0xFF)) << 16 | (0xFF - (px >> 8 & 0xFF)) << 8 | (240 - (px & 0xFF));
    return out;
}

// The mirror's pixels against the picture its source shows, at angle.
void ExpectMirrorShows(const XTools &x, const MirrorRun &run, const Picture &picture, long angle)
{
    const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
        const std::optional<Rect> m = run.Inner();
        return m && CheckTurned(p, picture, *m, (double)angle, 16).wrong == 0;
    });
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const TurnedCheck check = CheckTurned(*shot, picture, *mirror, (double)angle, 16);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong;
    EXPECT_GT(check.shown, picture.width * picture.height / 3);
}

// Through the keys, 15 degrees each.
void Turn(const MirrorRun &run, long from, long to)
{
    const std::vector<std::string> keys((std::size_t)std::abs(to - from) / 15,
                                        to > from ? "R" : "r");
    ASSERT_TRUE(run.Keys(keys));
    ASSERT_TRUE(run.WaitForTitle([&](const Status &s) { return s.angle == to; }));
}

// Another window hides a good part of the source on the screen, so that a
// read of the screen would not give the picture.
void ExpectCoveredOnScreen(const XTools &x, WindowId source, const Picture &picture)
{
    const std::optional<Rect> where = x.Geometry(source);
    ASSERT_TRUE(where);
    const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
        return CheckTurned(p, picture, *where, 0, 16).wrong >
               picture.width * picture.height / 8;
    });
    ASSERT_TRUE(shot);
    ASSERT_EQ(where->w, picture.width);
    ASSERT_EQ(where->h, picture.height);
    const TurnedCheck onScreen = CheckTurned(*shot, picture, *where, 0, 16);
    ASSERT_GT(onScreen.wrong, picture.width * picture.height / 8)
        << "the source is not covered on the screen";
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
    {
        ResizeChurn churn(session.Display(), *source, kSide, kSide, 131, 97);
        ASSERT_TRUE(churn.Ok());
        // Four seconds of resizes, frames drawn all the while: what the
        // test is about, ended early only by the program's end.
        Eventually(
            Seconds(4), [&] { return !run.Process().Running(); }, std::chrono::milliseconds(100));
        churn.Stop();
        EXPECT_GT(churn.Made(), 100) << "the window was hardly resized";
    }
    ASSERT_TRUE(run.Process().Running()) << run.Process().Out() << run.Process().Err();

    // Back at its first size, the copy shows it again.
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.w == kSide && s.h == kSide; }));
    const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
        const std::optional<Rect> m = run.Inner();
        return m && CheckTurned(p, pattern, *m, (double)c.angle, 16).wrong == 0;
    });
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const TurnedCheck check = CheckTurned(*shot, pattern, *mirror, (double)c.angle, 16);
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

struct ArgbCase {
    const char *name;
    const char *draw;  // QUADMIRROR_DRAW, none for the default
    bool windowManager;
    bool compositor;
    int border;  // the X border, which only a window without a manager keeps
};

void PrintTo(const ArgbCase &c, std::ostream *os) { *os << c.name; }

class ArgbSourceTest : public ::testing::TestWithParam<ArgbCase> {};

// A window of depth 32 with an ARGB visual, opaque, in good part covered
// by another: the copy shows its own pixels in the screen's colours.
TEST_P(ArgbSourceTest, TheCopyShowsTheWindowsOwnPixels)
{
    QM_REQUIRE_X_TOOLS();
    const ArgbCase &c = GetParam();
    ServerOptions options{1280, 800, true, c.windowManager};
    options.compositor = c.compositor;
    XSession session(options);
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    TestWindows windows(session.Display());
    ASSERT_TRUE(windows.Ok());
    const Picture pattern = TestPattern(kSide, kSide);
    const std::optional<WindowId> source = windows.Show("qm-argb", 40, 60, pattern, 32, c.border);
    ASSERT_TRUE(source) << "no window of depth 32";
    ASSERT_EQ(windows.Depth(*source), 32);
    const std::optional<WindowId> cover =
        windows.Show("qm-cover", 150, 150, Flat(200, 200, 0xFF00FF));
    ASSERT_TRUE(cover);

    Env env;
    if (c.draw) env.set.push_back({"QUADMIRROR_DRAW", c.draw});
    MirrorRun run(session, {std::to_string(kSide), std::to_string(kSide), "0", "1"}, env);
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-argb"; }));
    ASSERT_TRUE(x.Activate(*cover));
    ASSERT_NO_FATAL_FAILURE(ExpectCoveredOnScreen(x, *source, pattern));
    for (long angle : {0L, 45L}) {
        SCOPED_TRACE("at " + std::to_string(angle) + " degrees");
        if (angle) {
            ASSERT_NO_FATAL_FAILURE(Turn(run, 0, angle));
        }
        ExpectMirrorShows(x, run, pattern, angle);
    }
    EXPECT_TRUE(run.Process().Running());
    EXPECT_FALSE(Contains(run.Process().Err(), "X error")) << run.Process().Err();
}

INSTANTIATE_TEST_SUITE_P(Ways, ArgbSourceTest,
                         ::testing::Values(ArgbCase{"Default", nullptr, true, false, 0},
                                           ArgbCase{"Render", "render", true, false, 0},
                                           ArgbCase{"Image", "image", true, false, 0},
                                           ArgbCase{"Picom", nullptr, true, true, 0},
                                           ArgbCase{"BorderNoManager", nullptr, false, false, 3},
                                           ArgbCase{"BorderNoManagerImage", "image", false, false,
                                                    3}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two windows with the same client rectangle, the source one of them, a
// third lying over part of both: the copy shows whichever of the two is on
// top, as the screen does, and follows a raise.
TEST(EqualSourcesTest, TheTopmostOfTwoEqualWindowsIsRead)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{1280, 800, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    TestWindows windows(session.Display());
    ASSERT_TRUE(windows.Ok());
    const Picture first = TestPattern(kSide, kSide), second = Reversed(first);
    const std::optional<WindowId> a = windows.Show("qm-first", 40, 60, first);
    const std::optional<WindowId> b = windows.Show("qm-second", 40, 60, second);
    const std::optional<WindowId> cover =
        windows.Show("qm-cover", 150, 150, Flat(200, 200, 0xFF00FF));
    ASSERT_TRUE(a && b && cover);
    const std::optional<Rect> ra = x.Geometry(*a), rb = x.Geometry(*b);
    ASSERT_TRUE(ra && rb);
    ASSERT_TRUE(ra->x == rb->x && ra->y == rb->y && ra->w == rb->w && ra->h == rb->h)
        << "the two windows do not lie on one another";

    MirrorRun run(session, {std::to_string(kSide), std::to_string(kSide), "0", "1"});
    std::string why;
    ASSERT_TRUE(run.Begin(*a, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-first"; }));
    struct Step {
        WindowId top;
        const Picture *shows;
        const char *what;
    };
    for (const Step &step :
         {Step{*a, &first, "the source on top"}, Step{*b, &second, "the other one raised"},
          Step{*a, &first, "the source raised again"}}) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(x.Activate(step.top));
        ASSERT_TRUE(x.Activate(*cover));
        ASSERT_NO_FATAL_FAILURE(ExpectCoveredOnScreen(x, step.top, *step.shows));
        for (long angle : {0L, 45L}) {
            SCOPED_TRACE("at " + std::to_string(angle) + " degrees");
            if (angle) {
                ASSERT_NO_FATAL_FAILURE(Turn(run, 0, angle));
            }
            ExpectMirrorShows(x, run, *step.shows, angle);
        }
        ASSERT_NO_FATAL_FAILURE(Turn(run, 45, 0));
        // The source is still the one picked.
        const std::optional<Status> title = run.Title();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->name, "qm-first");
    }
    EXPECT_TRUE(run.Process().Running());
    EXPECT_FALSE(Contains(run.Process().Err(), "X error")) << run.Process().Err();
}

}  // namespace
}  // namespace qmtest
