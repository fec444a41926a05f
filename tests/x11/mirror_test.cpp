// The mirror of a picture: its pixels at 0, 45 and 90 degrees, the status
// line in its title, the keys that change it, and the close gadget.
#include "fixture.h"

namespace qmtest {
namespace {

struct MirrorCase {
    const char *name;
    const char *draw;  // QUADMIRROR_DRAW, none for the default
    bool windowManager;
};

void PrintTo(const MirrorCase &c, std::ostream *os) { *os << c.name; }

class MirrorTest : public ::testing::TestWithParam<MirrorCase> {};

constexpr int kSide = 256;  // picture and mirror alike: 1:1 at right angles

TEST_P(MirrorTest, ShowsThePictureTurnedAndFollowsTheKeys)
{
    QM_REQUIRE_X_TOOLS();
    const MirrorCase &c = GetParam();
    XSession session(ServerOptions{1280, 800, true, c.windowManager});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 40, 60, kSide, kSide);
    ASSERT_TRUE(picture) << "feh showed no window";

    Env env;
    if (c.draw) env.set.push_back({"QUADMIRROR_DRAW", c.draw});
    MirrorRun run(session, {std::to_string(kSide), std::to_string(kSide), "0", "1"}, env);
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;
    EXPECT_NE(run.Process().Out().find("Source window is 'qm-picture' \n"), std::string::npos)
        << run.Process().Out();

    const std::optional<Rect> source = x.Geometry(*picture);
    ASSERT_TRUE(source);
    const std::optional<Status> first = run.WaitForTitle([](const Status &) { return true; });
    ASSERT_TRUE(first) << "title: " << x.Text(run.Window(), "WM_NAME").value_or("(none)");
    EXPECT_EQ(first->win, 0);
    EXPECT_EQ(first->name, "qm-picture");
    EXPECT_EQ(first->copyinput, 0);
    EXPECT_EQ(first->skip, 1);
    EXPECT_EQ(first->angle, 0);
    EXPECT_EQ(first->x, source->x);
    EXPECT_EQ(first->y, source->y);
    EXPECT_EQ(first->w, source->w);
    EXPECT_EQ(first->h, source->h);
    // The degree sign: one byte in WM_NAME, two in _NET_WM_NAME.
    EXPECT_NE(x.Text(run.Window(), "WM_NAME").value_or("").find("R: 0\xB0 Skip"),
              std::string::npos);
    EXPECT_NE(x.Text(run.Window(), "_NET_WM_NAME").value_or("").find("R: 0\xC2\xB0 Skip"),
              std::string::npos);

    struct Turn {
        std::vector<std::string> keys;
        long angle;
    };
    for (const Turn &turn : {Turn{{}, 0}, Turn{{"R", "R", "R"}, 45}, Turn{{"R", "R", "R"}, 90}}) {
        SCOPED_TRACE("at " + std::to_string(turn.angle) + " degrees");
        if (!turn.keys.empty()) {
            ASSERT_TRUE(run.Keys(turn.keys));
        }
        ASSERT_TRUE(run.WaitForTitle([&](const Status &s) { return s.angle == turn.angle; }));
        const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
            const std::optional<Rect> m = run.Inner();
            return m && CheckTurned(p, *source, *m, (double)turn.angle, 16).wrong == 0;
        });
        const std::optional<Rect> mirror = run.Inner();
        ASSERT_TRUE(shot && mirror);
        ASSERT_EQ(mirror->w, kSide);
        ASSERT_EQ(mirror->h, kSide);
        const TurnedCheck check = CheckTurned(*shot, *source, *mirror, (double)turn.angle, 16);
        EXPECT_EQ(check.wrong, 0) << check.firstWrong;
        EXPECT_GT(check.shown, kSide * kSide / 3);
        if (turn.angle == 45) {
            EXPECT_GT(check.cleared, kSide * kSide / 8);
        }
    }

    struct Key {
        const char *key;
        std::function<bool(const Status &)> shows;
    };
    const Key keys[] = {
        {"r", [](const Status &s) { return s.angle == 75; }},
        {"R", [](const Status &s) { return s.angle == 90; }},
        {"F", [](const Status &s) { return s.skip == 2; }},
        {"F", [](const Status &s) { return s.skip == 3; }},
        {"f", [](const Status &s) { return s.skip == 2; }},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(std::string("after ") + k.key);
        ASSERT_TRUE(run.Keys({k.key}));
        EXPECT_TRUE(run.WaitForTitle(k.shows))
            << x.Text(run.Window(), "WM_NAME").value_or("(none)");
    }

    // Made smaller and wider: the picture, still at 90 degrees, fills the
    // new inner area.
    ASSERT_TRUE(x.ResizeWindow(run.Window(), 300, 180));
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.angle == 90; }));
    std::optional<Rect> resized;
    ASSERT_TRUE(Eventually(Seconds(10), [&] {
        resized = run.Inner();
        return resized && resized->w == 300 && resized->h == 180;
    }));
    {
        const std::optional<Picture> shot = ScreenshotWhen(x, [&](const Picture &p) {
            return CheckTurned(p, *source, *resized, 90, 16).wrong == 0;
        });
        ASSERT_TRUE(shot);
        const TurnedCheck check = CheckTurned(*shot, *source, *resized, 90, 16);
        EXPECT_EQ(check.wrong, 0) << "after resizing: " << check.firstWrong;
        EXPECT_GT(check.shown, 300 * 180 / 2);
    }

    if (c.windowManager) {
        // The window manager's close request ends the program.
        ASSERT_TRUE(run.Keys({"alt+F4"}));
        const std::optional<int> code = run.Process().WaitExit(Seconds(10));
        ASSERT_TRUE(code) << "still running after the close request";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(run.Process().Out().find("ERROR"), std::string::npos) << run.Process().Out();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MirrorTest,
                         ::testing::Values(MirrorCase{"Default", nullptr, true},
                                           MirrorCase{"Render", "render", true},
                                           MirrorCase{"PlainImagesNoManager", "image", false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
