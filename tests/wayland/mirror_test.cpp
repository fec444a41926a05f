// quadmirror-wayland on a GNOME desktop: the portal's chooser answered by
// the robot, the mirror read back from the monitor's picture, its title
// from the program's own requests to the compositor.
#include <cmath>

#include "fixture.h"

namespace qmwl {
namespace {

constexpr int kW = 400, kH = 300;     // the client's picture
constexpr int kMw = 320, kMh = 240;   // the mirror's inner area
constexpr uint32_t kCover = 0x607080;

// Whether the text came on stdout before the time or the program's end.
bool Said(MirrorRun &run, const std::string &text, Seconds timeout = Seconds(20))
{
    return qmtest::Eventually(timeout, [&] {
        return run.Process().Out().find(text) != std::string::npos || !run.Process().Running();
    }) && run.Process().Out().find(text) != std::string::npos;
}

// Answers the chooser with the rows, and waits for the prompt, the source
// line and the first title.
bool Begin(const Desk &desk, MirrorRun &run, const std::vector<int> &rows, std::string *why)
{
    std::string robot;
    if (!desk.Choose(rows, &robot)) {
        *why = "the chooser: " + robot + "; the program's stdout:\n" + run.Process().Out() +
               "stderr:\n" + run.Errors();
        return false;
    }
    if (!Said(run, "Now click") || !Said(run, "Source window is") ||
        !run.WaitForTitle([](const Status &) { return true; })) {
        *why = "no prompt, source line or title; stdout:\n" + run.Process().Out() +
               "stderr:\n" + run.Errors();
        return false;
    }
    return true;
}

// The mirror's inner area, found by the mark of the client's picture.
std::optional<Rect> FindMirror(const Desk &desk, double angle, const Picture &source,
                               std::optional<Rect> notIn, std::optional<Picture> *shot,
                               Seconds deadline = Seconds(20))
{
    std::optional<Rect> at;
    *shot = ShotWhen(
        desk,
        [&](const Picture &p) {
            at = MirrorAround(p, kMw, kMh, notIn);
            return at && CheckTurned(p, source, *at, angle, 24).wrong == 0;
        },
        deadline);
    return at;
}

class MirrorTest : public GnomeTest {
protected:
    // Each test's runs keep their restore token apart.
    static Env State(const std::string &name)
    {
        Env env;
        env.set = {{"XDG_STATE_HOME", StateHome(D(), name)}};
        return env;
    }
};

// Covered by a window over the whole work area, the client is still seen
// in the mirror as it draws itself, at each angle the keys turn to.
TEST_F(MirrorTest, ShowsTheCoveredClientTurnedAndTheTitleFollowsTheKeys)
{
    std::string why;
    const std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    const std::optional<Client> cover = ShowPattern(D(), "Cover", 200, 200, kCover, true, &why);
    ASSERT_TRUE(cover) << why;
    ASSERT_TRUE(ShotWhen(D(), [](const Picture &p) { return Marks(p).empty(); }))
        << "the cover leaves the client in sight";

    MirrorRun run(D(), {std::to_string(kMw), std::to_string(kMh), "0", "0"},
                  State("mirror"));
    ASSERT_TRUE(Begin(D(), run, {0}, &why)) << why;
    const Picture pattern = Pattern(kW, kH);
    std::optional<Picture> shot;
    const std::optional<Rect> mirror = FindMirror(D(), 0, pattern, std::nullopt, &shot);
    ASSERT_TRUE(mirror) << "no mirror showing the client on the monitor; " << Keep(shot, "mirror")
                        << "; the program's stderr:\n" << run.Errors();

    for (const int angle : {0, 45, 90}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        if (angle > 0) {
            ASSERT_TRUE(D().Keys({"R", "R", "R"}, &why)) << why;
        }
        const std::optional<Status> title =
            run.WaitForTitle([&](const Status &s) { return s.angle == angle; });
        ASSERT_TRUE(title && title->angle == angle)
            << (run.Titles().empty() ? "no title" : run.Titles().back());
        EXPECT_EQ(title->skip, 0);
        EXPECT_EQ(title->copyinput, 0);
        EXPECT_EQ(title->w, kW);
        EXPECT_EQ(title->h, kH);
        shot = ShotWhen(D(), [&](const Picture &p) {
            return CheckTurned(p, pattern, *mirror, angle, 24).wrong == 0;
        });
        ASSERT_TRUE(shot);
        const TurnedCheck check = CheckTurned(*shot, pattern, *mirror, angle, 24);
        EXPECT_EQ(check.wrong, 0) << check.firstWrong << "; " << Keep(shot, "turned");
        EXPECT_GT(check.shown, kMw * kMh / 3);
        if (angle == 45) {
            EXPECT_GT(check.cleared, kMw * kMh / 8);
        }
    }

    // The pace and the way back, each a title of its own.
    struct Step {
        const char *key;
        long angle, skip;
    };
    for (const Step &step : {Step{"F", 90, 1}, Step{"F", 90, 2}, Step{"f", 90, 1}, Step{"r", 75, 1}}) {
        SCOPED_TRACE(std::string("key ") + step.key);
        ASSERT_TRUE(D().Keys({step.key}, &why)) << why;
        const std::optional<Status> title = run.WaitForTitle(
            [&](const Status &s) { return s.angle == step.angle && s.skip == step.skip; });
        EXPECT_TRUE(title && title->angle == step.angle && title->skip == step.skip)
            << (run.Titles().empty() ? "no title" : run.Titles().back());
    }
    EXPECT_TRUE(run.Process().Running()) << run.Errors();
}

// The restore token kept by the first run picks the same window for the
// second without the dialog.  The compositor's close request (Alt+F4)
// ends the first, the close button of the mirror's frame the second.
TEST_F(MirrorTest, ASecondStartWithTheSavedTokenNeedsNoDialogAndTheCloseEndsIt)
{
    std::string why;
    const std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    const std::optional<Picture> before =
        ShotWhen(D(), [](const Picture &p) { return Marks(p).size() == 1; });
    ASSERT_TRUE(before);
    const Rect source = Marks(*before)[0];
    const Env env = State("token");
    const std::vector<std::string> args = {std::to_string(kMw), std::to_string(kMh), "0", "0"};
    {
        MirrorRun first(D(), args, env);
        ASSERT_TRUE(Begin(D(), first, {0}, &why)) << why;
        ASSERT_TRUE(D().Keys({"Alt+F4"}, &why)) << why;
        EXPECT_EQ(first.Process().WaitExit(Seconds(15)), std::optional<int>(0)) << first.Errors();
    }
    MirrorRun second(D(), args, env);
    ASSERT_TRUE(Said(second, "Source window is"))
        << "stdout:\n" << second.Process().Out() << "stderr:\n" << second.Errors();
    EXPECT_FALSE(D().ChooserShown(Seconds(1))) << "the chooser came again";
    std::optional<Picture> shot;
    const Picture pattern = Pattern(kW, kH);
    const std::optional<Rect> mirror = FindMirror(D(), 0, pattern, source, &shot);
    ASSERT_TRUE(mirror) << "no mirror showing the client; " << Keep(shot, "mirror")
                        << "; the program's stderr:\n" << second.Errors();
    EXPECT_EQ(CheckTurned(*shot, pattern, *mirror, 0, 24).wrong, 0);

    // The close button of the frame that libdecor's plugin draws above the
    // inner area, at its right end.
    ASSERT_TRUE(D().Click(mirror->x + mirror->w - 16, mirror->y - 12, 1, &why)) << why;
    EXPECT_EQ(second.Process().WaitExit(Seconds(15)), std::optional<int>(0))
        << "the close button did not end the program (is libdecor-0-plugin-1-cairo installed?); "
        << Keep(shot, "close") << "; stderr:\n" << second.Errors();
}

// A token whose window has gone brings the dialog back, and the window
// picked there is mirrored.
TEST_F(MirrorTest, AStaleTokenFallsBackToTheDialog)
{
    std::string why;
    const Env env = State("stale");
    const std::vector<std::string> args = {std::to_string(kMw), std::to_string(kMh), "0", "0"};
    {
        const std::optional<Client> gone = ShowPattern(D(), "Gone", 300, 200, 0x30a040, false, &why);
        ASSERT_TRUE(gone) << why;
        MirrorRun first(D(), args, env);
        ASSERT_TRUE(Begin(D(), first, {0}, &why)) << why;
        ASSERT_TRUE(D().Keys({"Alt+F4"}, &why)) << why;
        ASSERT_EQ(first.Process().WaitExit(Seconds(15)), std::optional<int>(0)) << first.Errors();
    }
    const std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    const std::optional<Picture> before =
        ShotWhen(D(), [](const Picture &p) { return Marks(p).size() == 1; });
    ASSERT_TRUE(before);
    const Rect source = Marks(*before)[0];
    MirrorRun second(D(), args, env);
    ASSERT_TRUE(Begin(D(), second, {0}, &why)) << why;
    std::optional<Picture> shot;
    const Picture pattern = Pattern(kW, kH);
    const std::optional<Rect> mirror = FindMirror(D(), 0, pattern, source, &shot);
    ASSERT_TRUE(mirror) << "no mirror showing the client; " << Keep(shot, "mirror")
                        << "; the program's stderr:\n" << second.Errors();
    EXPECT_EQ(CheckTurned(*shot, pattern, *mirror, 0, 24).wrong, 0) << Keep(shot, "turned");
}

// With forwarding on, a click on the mirror reaches the client at the
// point the inverse of the turn and the stretch gives.
TEST_F(MirrorTest, AClickThroughTheMirrorReachesTheClientAtTheMappedPoint)
{
    std::string why;
    const std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    const std::optional<Picture> before =
        ShotWhen(D(), [](const Picture &p) { return Marks(p).size() == 1; });
    ASSERT_TRUE(before);
    const Rect mark = Marks(*before)[0];
    const Rect source{mark.x + mark.w / 2 - kW / 2, mark.y + mark.h / 2 - kH / 2, kW, kH};

    MirrorRun run(D(), {std::to_string(kMw), std::to_string(kMh), "90", "0", "1"},
                  State("forward"));
    ASSERT_TRUE(Begin(D(), run, {0}, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput != 0; }));
    std::optional<Picture> shot;
    const Picture pattern = Pattern(kW, kH);
    const std::optional<Rect> mirror = FindMirror(D(), 90, pattern, source, &shot);
    ASSERT_TRUE(mirror) << "no mirror showing the client; " << Keep(shot, "mirror");
    ASSERT_TRUE(mirror->x >= source.x + source.w || mirror->y >= source.y + source.h ||
                source.x >= mirror->x + mirror->w || source.y >= mirror->y + mirror->h)
        << "the mirror lies over the client, where the forwarded click would land";

    const int mx = kMw / 4, my = kMh / 3;
    double sx, sy;
    MirrorToSource(90, kW, kH, Rect{0, 0, kMw, kMh}, mx + 0.5, my + 0.5, &sx, &sy);
    // The remote-desktop session may come with a dialog of its own, at the
    // start or at the first input to forward: answered, and the click
    // repeated unless the program forwarded the first one once it could.
    const std::size_t from = client->process->Out().size();
    ASSERT_TRUE(D().Click(mirror->x + mx, mirror->y + my, 1, &why)) << why;
    if (D().ChooserShown(Seconds(10))) {
        ASSERT_TRUE(D().Choose({0}, &why)) << why;
        int px, py;
        if (!client->Pressed(&px, &py, Seconds(3), from)) {
            ASSERT_TRUE(D().Click(mirror->x + mx, mirror->y + my, 1, &why)) << why;
        }
    }
    int x = -1, y = -1;
    ASSERT_TRUE(client->Pressed(&x, &y, Seconds(10), from))
        << "the client got no press; its output:\n" << client->process->Out()
        << "the program's stderr:\n" << run.Errors();
    // One mirror pixel is up to 1.7 source pixels here.
    EXPECT_NEAR(x, sx, 3.0);
    EXPECT_NEAR(y, sy, 3.0);
    // A release that reaches the desktop before its press is dropped there,
    // and the button stays held on the client.
    const std::size_t pressAt = client->process->Out().find("press ", from);
    EXPECT_TRUE(qmtest::Eventually(Seconds(10), [&] {
        return client->process->Out().find("release ", pressAt) != std::string::npos;
    })) << "the client got no release after its press; its output:\n" << client->process->Out();
}

// Two windows shared: the first one closed, the mirror goes on with the
// other, with forwarding off, as on X11.
TEST_F(MirrorTest, TheClientClosedMovesTheMirrorToTheOtherSharedWindow)
{
    std::string why;
    std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    constexpr uint32_t kOther = 0x30a040;
    const std::optional<Client> other = ShowPattern(D(), "Other", 300, 200, kOther, false, &why);
    ASSERT_TRUE(other) << why;
    const std::optional<Picture> before =
        ShotWhen(D(), [](const Picture &p) { return Marks(p).size() == 1; });
    ASSERT_TRUE(before);
    const Rect source = Marks(*before)[0];

    MirrorRun run(D(), {std::to_string(kMw), std::to_string(kMh), "0", "0"},
                  State("close"));
    ASSERT_TRUE(Begin(D(), run, {0, 1}, &why)) << why;
    std::optional<Picture> shot;
    const Picture pattern = Pattern(kW, kH);
    // Which of the two comes first is the portal's to say: W steps to the
    // other.
    std::optional<Rect> mirror = FindMirror(D(), 0, pattern, source, &shot, Seconds(4));
    if (!mirror || CheckTurned(*shot, pattern, *mirror, 0, 24).wrong != 0) {
        ASSERT_TRUE(D().Keys({"W"}, &why)) << why;
        mirror = FindMirror(D(), 0, pattern, source, &shot);
    }
    ASSERT_TRUE(mirror) << "no mirror showing the client; " << Keep(shot, "mirror")
                        << "; the program's stderr:\n" << run.Errors();
    ASSERT_EQ(CheckTurned(*shot, pattern, *mirror, 0, 24).wrong, 0) << Keep(shot, "mirror");
    const std::optional<Status> first = run.Title();
    ASSERT_TRUE(first);

    client.reset();
    const std::optional<Status> after = run.WaitForTitle(
        [&](const Status &s) { return s.name != first->name || s.w != first->w; });
    ASSERT_TRUE(after && (after->name != first->name || after->w != first->w))
        << "the title stayed " << run.Titles().back();
    EXPECT_EQ(after->copyinput, 0);
    EXPECT_EQ(after->w, 300);
    EXPECT_EQ(after->h, 200);
    const Picture plain = [&] {
        Picture p;
        p.width = 300;
        p.height = 200;
        p.pixels.assign(300 * 200, kOther);
        return p;
    }();
    shot = ShotWhen(D(), [&](const Picture &p) {
        return CheckTurned(p, plain, *mirror, 0, 24).wrong == 0;
    });
    ASSERT_TRUE(shot);
    const TurnedCheck check = CheckTurned(*shot, plain, *mirror, 0, 24);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong << "; " << Keep(shot, "after");
    EXPECT_TRUE(run.Process().Running()) << run.Errors();
}

#ifdef QUADMIRROR_PATH
// quadmirror itself, in a Wayland session, mirrors a Wayland window.
TEST_F(MirrorTest, QuadmirrorInAWaylandSessionMirrorsAWaylandWindow)
{
    std::string why;
    const std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    const std::optional<Picture> before =
        ShotWhen(D(), [](const Picture &p) { return Marks(p).size() == 1; });
    ASSERT_TRUE(before);
    const Rect source = Marks(*before)[0];
    MirrorRun run(D(), {std::to_string(kMw), std::to_string(kMh), "45", "0"}, State("dispatch"),
                  QUADMIRROR_PATH);
    ASSERT_TRUE(Begin(D(), run, {0}, &why)) << why;
    std::optional<Picture> shot;
    const Picture pattern = Pattern(kW, kH);
    const std::optional<Rect> mirror = FindMirror(D(), 45, pattern, source, &shot);
    ASSERT_TRUE(mirror) << "no mirror showing the client; " << Keep(shot, "mirror")
                        << "; the program's stderr:\n" << run.Errors();
    const TurnedCheck check = CheckTurned(*shot, pattern, *mirror, 45, 24);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong << "; " << Keep(shot, "turned");
    EXPECT_GT(check.cleared, kMw * kMh / 8);
}
#endif

// The user cancelling the dialog leaves no source: the program says why
// and ends as where there is no window to mirror.
TEST_F(MirrorTest, ACancelledDialogIsSaidAndEndsTheProgramWithoutASource)
{
    std::string why;
    const std::optional<Client> client = ShowPattern(D(), "Pattern", kW, kH, {}, false, &why);
    ASSERT_TRUE(client) << why;
    MirrorRun run(D(), {std::to_string(kMw), std::to_string(kMh)},
                  State("cancel"));
    ASSERT_TRUE(D().Cancel(&why)) << why;
    EXPECT_TRUE(qmtest::Eventually(Seconds(15), [&] {
        return run.Errors().find("cancel") != std::string::npos;
    })) << "stderr says nothing of the cancelled dialog:\n" << run.Errors();
    // The program's no-source case, as its manual page gives it.
    EXPECT_EQ(run.Process().WaitExit(Seconds(15)), std::optional<int>(1));
    EXPECT_NE(run.Process().Out().find("ERROR: Cant find a source window\n"), std::string::npos)
        << run.Process().Out();
    EXPECT_EQ(run.Process().Out().find("Source window is"), std::string::npos);
}

}  // namespace
}  // namespace qmwl
