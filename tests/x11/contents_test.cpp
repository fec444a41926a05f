// The copy shows the source window itself: covered by another window and
// by the mirror, under a compositing manager, moved, resized, minimised
// and mapped again, partly off the screen, with its menu open; and, on a
// server without Composite, what the screen shows where it lies.
#include <functional>
#include <thread>

#include "fixture.h"

namespace qmtest {
namespace {

constexpr int kPictureSide = 256;

std::string Stderr(MirrorRun &run) { return run.Process().Err(); }

// At 0 degrees and then at 45 (three presses of R) the copy shows the test
// picture itself; premise checks each time that the mirror lies where the
// case wants it.
void ExpectPictureAt0And45(const XTools &x, MirrorRun &run,
                           const std::function<void(const Rect &mirror)> &premise)
{
    const Picture pattern = TestPattern(kPictureSide, kPictureSide);
    for (long angle : {0L, 45L}) {
        SCOPED_TRACE("at " + std::to_string(angle) + " degrees");
        if (angle) {
            ASSERT_TRUE(run.Keys({"R", "R", "R"}));
            ASSERT_TRUE(run.WaitForTitle([&](const Status &t) { return t.angle == angle; }));
        }
        const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
            const std::optional<Rect> m = run.Inner();
            return m && CheckTurned(p, pattern, *m, (double)angle, 16).wrong == 0;
        });
        const std::optional<Rect> mirror = run.Inner();
        ASSERT_TRUE(shot && mirror);
        ASSERT_NO_FATAL_FAILURE(premise(*mirror));
        const TurnedCheck check = CheckTurned(*shot, pattern, *mirror, (double)angle, 16);
        EXPECT_EQ(check.wrong, 0) << check.firstWrong;
        EXPECT_GT(check.shown, kPictureSide * kPictureSide / 3);
    }
    EXPECT_EQ(Stderr(run).find("X error"), std::string::npos) << Stderr(run);
}

struct CoveredCase {
    const char *name;
    const char *draw;  // QUADMIRROR_DRAW, none for the default
    bool windowManager;
    bool compositor;
};

void PrintTo(const CoveredCase &c, std::ostream *os) { *os << c.name; }

class CoveredSourceTest : public ::testing::TestWithParam<CoveredCase> {};

// The picture lies where the mirror opens (centred on the screen) and an
// xterm covers its top left: the copy still shows the whole picture.
TEST_P(CoveredSourceTest, TheMirrorShowsTheSourcesOwnPixels)
{
    QM_REQUIRE_X_TOOLS();
    const CoveredCase &c = GetParam();
    ServerOptions options{1280, 800, true, c.windowManager};
    options.compositor = c.compositor;
    XSession session(options);
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 460, 230, kPictureSide, kPictureSide);
    ASSERT_TRUE(picture) << "feh showed no window";
    session.Start({"xterm", "-geometry", "30x8+380+170", "-e", "sleep", "1000"});
    const std::optional<WindowId> xterm = x.FindClass("XTerm");
    ASSERT_TRUE(xterm) << "xterm showed no window";
    // The xterm's window exists before the manager maps it and hands it the
    // focus: once that is done the focus given to the picture stays.
    if (c.windowManager) {
        ASSERT_TRUE(Eventually(Seconds(20), [&] { return x.Active() == xterm; }))
            << "the manager never focused the new xterm";
    }

    Env env;
    if (c.draw) env.set.push_back({"QUADMIRROR_DRAW", c.draw});
    MirrorRun run(session, {std::to_string(kPictureSide), std::to_string(kPictureSide), "0", "1"},
                  env);
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-picture"; }))
        << "mirrored: " << (run.Title() ? run.Title()->name : "no title");
    // The xterm over the picture, the mirror over both.
    if (c.windowManager) {
        ASSERT_TRUE(x.Activate(*xterm));
        ASSERT_TRUE(x.Activate(run.Window()));
    }

    const std::optional<Rect> source = x.Geometry(*picture);
    const std::optional<Rect> cover = x.Geometry(*xterm);
    ASSERT_TRUE(source && cover);
    // Both really lie over the picture on the screen.
    ASSERT_LT(cover->x, source->x);
    ASSERT_GT(cover->x + cover->w, source->x);
    ASSERT_GT(cover->y + cover->h, source->y);
    ExpectPictureAt0And45(x, run, [&](const Rect &mirror) {
        ASSERT_LT(mirror.x, source->x + source->w);
        ASSERT_LT(mirror.y, source->y + source->h);
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, CoveredSourceTest,
                         ::testing::Values(CoveredCase{"Default", nullptr, true, false},
                                           CoveredCase{"Render", "render", true, false},
                                           CoveredCase{"PlainImagesNoManager", "image", false,
                                                       false},
                                           CoveredCase{"Picom", nullptr, true, true},
                                           CoveredCase{"PicomRender", "render", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

struct Session {
    explicit Session(ServerOptions options) : session(options), x(session) {}
    XSession session;
    XTools x;
};

// The test picture shown at (40, 60), and a mirror of its size at 0
// degrees started on it.
class SourceContentsTest : public ::testing::Test {
protected:
    void Start(ServerOptions options, bool menus = false)
    {
        s_ = std::make_unique<Session>(options);
        ASSERT_TRUE(s_->session.Ok()) << s_->session.Why();
        const std::optional<WindowId> shown =
            ShowPicture(s_->session, "qm-picture", 40, 60, kPictureSide, kPictureSide, menus);
        ASSERT_TRUE(shown);
        picture_ = *shown;
        run_ = std::make_unique<MirrorRun>(
            s_->session, std::vector<std::string>{std::to_string(kPictureSide),
                                                  std::to_string(kPictureSide), "0", "1"});
        std::string why;
        ASSERT_TRUE(run_->Begin(picture_, &why)) << why;
    }

    std::unique_ptr<Session> s_;
    WindowId picture_ = 0;
    std::unique_ptr<MirrorRun> run_;
};

const ServerOptions kManaged{1280, 800, true, true};

// The mirror beside the source: what the screen shows of the source is
// what the copy must show.
void ExpectCopyOfScreen(XTools &x, MirrorRun &run, WindowId source, const char *when)
{
    SCOPED_TRACE(when);
    // Read again while waiting: a window mapped again may still be
    // settling where the manager puts it.
    std::optional<Rect> from;
    ASSERT_TRUE(run.WaitForTitle([&](const Status &s) {
        from = x.Geometry(source);
        return from && s.x == from->x && s.y == from->y && s.w == from->w && s.h == from->h;
    })) << x.Text(run.Window(), "WM_NAME").value_or("(none)")
        << " vs "
        << (from ? std::to_string(from->x) + " " + std::to_string(from->y) + " " +
                       std::to_string(from->w) + "x" + std::to_string(from->h)
                 : std::string("no geometry"));
    const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
        const std::optional<Rect> m = run.Inner();
        return m && CheckTurned(p, *from, *m, 0, 16).wrong == 0;
    });
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    ASSERT_TRUE(mirror->x >= from->x + from->w || mirror->y >= from->y + from->h ||
                from->x >= mirror->x + mirror->w)
        << "the mirror lies over the source";
    const TurnedCheck check = CheckTurned(*shot, *from, *mirror, 0, 16);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong;
    EXPECT_GT(check.shown, mirror->w * mirror->h / 2);
}

TEST_F(SourceContentsTest, FollowsTheSourceMovedResizedMinimisedAndMappedAgain)
{
    QM_REQUIRE_X_TOOLS();
    ASSERT_NO_FATAL_FAILURE(Start(kManaged));
    MirrorRun &run = *run_;
    XTools &x = s_->x;
    ExpectCopyOfScreen(x, run, picture_, "at first");

    ASSERT_TRUE(x.MoveWindow(picture_, 60, 420));
    ExpectCopyOfScreen(x, run, picture_, "moved");
    ASSERT_TRUE(x.ResizeWindow(picture_, 200, 150));
    ExpectCopyOfScreen(x, run, picture_, "resized");

    // Minimised: it stays on the list with its name, and the copy keeps
    // the last picture read.
    const std::optional<Picture> before = x.Screenshot();
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(before && mirror);
    ASSERT_TRUE(x.Minimize(picture_));
    // Nothing is to change: a second is fifty frames in which a copy that
    // lost its pixels would show it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    {
        SCOPED_TRACE("minimised");
        const std::optional<Status> title = run.Title();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->name, "qm-picture");
        const std::optional<Picture> after = x.Screenshot();
        ASSERT_TRUE(after);
        long changed = 0;
        for (int j = 0; j < mirror->h; j++)
            for (int i = 0; i < mirror->w; i++)
                if (ChannelDistance(after->At(mirror->x + i, mirror->y + j),
                                    before->At(mirror->x + i, mirror->y + j)) > 0)
                    changed++;
        EXPECT_EQ(changed, 0) << "pixels of the mirror changed while its source was minimised";
    }
    ASSERT_TRUE(x.Activate(picture_));
    ASSERT_TRUE(x.Activate(run.Window()));
    ExpectCopyOfScreen(x, run, picture_, "mapped again");
    EXPECT_EQ(Stderr(run).find("X error"), std::string::npos) << Stderr(run);
}

// A server without Composite: the screen's pixels where the source lies.
TEST_F(SourceContentsTest, WithoutCompositeReadsTheScreen)
{
    QM_REQUIRE_X_TOOLS();
    ServerOptions options{1280, 800, true, true};
    options.composite = false;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    MirrorRun &run = *run_;
    const Result info = qmtest::Run({"xdpyinfo", "-queryExtensions"}, s_->session.ClientEnv());
    ASSERT_EQ(info.out.find("Composite"), std::string::npos)
        << "the server has Composite after all";
    ExpectCopyOfScreen(s_->x, run, picture_, "no Composite");
    ASSERT_TRUE(run.Keys({"R", "R", "R"}));
    ASSERT_TRUE(run.WaitForTitle([](const Status &t) { return t.angle == 45; }));
    const std::optional<Rect> source = s_->x.Geometry(picture_);
    ASSERT_TRUE(source);
    const std::optional<Picture> shot = ScreenshotWhen(s_->x, [&](const Picture &p) {
        const std::optional<Rect> m = run.Inner();
        return m && CheckTurned(p, *source, *m, 45, 16).wrong == 0;
    });
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(shot && mirror);
    const TurnedCheck check = CheckTurned(*shot, *source, *mirror, 45, 16);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong;
    EXPECT_TRUE(run.Process().Running());
}

// feh's menu is a window of its own, override-redirect, over the picture:
// the copy shows it where it lies.
TEST_F(SourceContentsTest, AMenuOverTheSourceShowsInTheCopy)
{
    QM_REQUIRE_X_TOOLS();
    ASSERT_NO_FATAL_FAILURE(Start(kManaged, true));
    MirrorRun &run = *run_;
    XTools &x = s_->x;
    ExpectCopyOfScreen(x, run, picture_, "before the menu");

    const std::optional<Rect> source = x.Geometry(picture_);
    ASSERT_TRUE(source);
    const Picture pattern = TestPattern(kPictureSide, kPictureSide);
    const auto menuOpen = [&](const Picture &p) {
        return CheckTurned(p, pattern, *source, 0, 16).wrong > 400;
    };
    // Under load the manager can still be taking the pointer's arrival
    // when the press comes, and lose it: a person would click again.
    std::optional<Picture> shot;
    for (int attempt = 0; attempt < 3 && !(shot && menuOpen(*shot)); attempt++) {
        ASSERT_TRUE(x.Click(source->x + 30, source->y + 30, 3));
        shot = ScreenshotWhen(x, menuOpen, Seconds(8));
    }
    ASSERT_TRUE(shot);
    // The menu is on the screen: part of the source no longer shows the
    // picture.
    const TurnedCheck onScreen = CheckTurned(*shot, pattern, *source, 0, 16);
    ASSERT_GT(onScreen.wrong, 400) << "no menu opened over the picture";
    ExpectCopyOfScreen(x, run, picture_, "with the menu open");
}

// A source reaching past the screen's left and bottom edges: the copy
// still shows all of it, as the window's own pixels hold it.
TEST_F(SourceContentsTest, ASourcePartlyOffTheScreenShowsWhole)
{
    QM_REQUIRE_X_TOOLS();
    ASSERT_NO_FATAL_FAILURE(Start(kManaged));
    MirrorRun &run = *run_;
    XTools &x = s_->x;
    ASSERT_TRUE(x.MoveWindow(picture_, -100, 800 - kPictureSide + 90));
    std::optional<Rect> source;
    ASSERT_TRUE(run.WaitForTitle([&](const Status &t) {
        source = x.Geometry(picture_);
        return source && t.x == source->x && t.y == source->y;
    }));
    ASSERT_LT(source->x, 0);
    ASSERT_GT(source->y + source->h, 800);
    ExpectPictureAt0And45(x, run, [&](const Rect &mirror) {
        ASSERT_TRUE(mirror.x >= source->x + source->w || mirror.y + mirror.h <= source->y)
            << "the mirror lies over the source";
    });
}

}  // namespace
}  // namespace qmtest
