// X errors: a frame the server refuses ends the program with its two lines;
// a source window that goes away while it is drawn from and forwarded to
// never does.
#include <atomic>
#include <thread>

#include "fixture.h"
#include "menu_churn.h"

namespace qmtest {
namespace {

constexpr int kSide = 256;

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST(ErrorsTest, AFrameTheServerRefusesEndsTheProgramWithItsTwoLines)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{1024, 768, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 40, 60, kSide, kSide);
    ASSERT_TRUE(picture) << "feh showed no window";

    // The mirror's pictures made in a format that does not match its window.
    MirrorRun run(
        session, {std::to_string(kSide), std::to_string(kSide), "0", "1"},
        Env{{{"QUADMIRROR_DRAW", "render"}, {"QUADMIRROR_TEST_FAULT", "picture-format"}}, {}});
    // Focused before the program starts: no pause is too short for it.
    ASSERT_TRUE(x.Activate(*picture));
    Child &qm = run.Process();
    ASSERT_TRUE(qm.WaitForOut("Now click the window you want to clone", Seconds(30))) << qm.Err();
    const std::optional<int> code = qm.WaitExit(Seconds(30));
    ASSERT_TRUE(code) << "still running after a refused frame; stdout: " << qm.Out()
                      << " stderr: " << qm.Err();
    qm.Drain();
    EXPECT_EQ(*code, 0);
    const std::string lines =
        "CompositeTags error 4\n"
        "Screen(256X256) or Window(256X256) is too big for OS4/CompositeTags() \n";
    const std::string out = qm.Out();
    ASSERT_GE(out.size(), lines.size()) << out;
    EXPECT_EQ(out.substr(out.size() - lines.size()), lines) << out;
    EXPECT_TRUE(Contains(out, "Source window is 'qm-picture' \n")) << out;
    // Said once, by the first frame that knew.
    EXPECT_EQ(out.find("CompositeTags error"), out.rfind("CompositeTags error")) << out;
    // The refusal named once, with its error (BadMatch) and request; what
    // follows from it in the same frame goes unsaid.
    const std::string refused =
        "quadmirror: the X server refused a drawing request: error 8 on request ";
    const std::string err = qm.Err();
    EXPECT_TRUE(Contains(err, refused)) << err;
    EXPECT_EQ(err.find("refused"), err.rfind("refused")) << err;
}

// xev is mirrored and forwarded to while the pointer keeps moving over the
// mirror; then it goes.  Requests about its window meet a window that is no
// more: none of that is an error the program reports or ends for.
TEST(ErrorsTest, ASourceThatGoesAwayNeverEndsTheProgram)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{1024, 768, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    ASSERT_TRUE(ShowPicture(session, "qm-picture", 600, 60, 160, 120)) << "feh showed no window";
    Child &xev = session.Start({"xev", "-geometry", "200x150+40+400"});
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);

    // Forwarding on, a frame every tick, the picture turned so that every
    // drawing path has work.
    MirrorRun run(session, {"300", "240", "30", "1", "1"});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "Event Tester"; }));
    const std::optional<Rect> mirror = run.Inner();
    ASSERT_TRUE(mirror);

    std::atomic<bool> moving{true};
    std::thread pointer([&] {
        for (int i = 0; moving; i++) {
            const int px = mirror->x + 20 + (i * 37) % (mirror->w - 40);
            const int py = mirror->y + 20 + (i * 23) % (mirror->h - 40);
            qmtest::Run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)},
                        x.Environment(), Seconds(5));
        }
    });
    // The moves forwarded for a while, and on after the source went: the
    // requests meant for it meet a window that is no more.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    xev.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    moving = false;
    pointer.join();

    ASSERT_TRUE(run.Process().Running()) << run.Process().Out() << run.Process().Err();
    // The mirror heads the list; the first window after it, the picture,
    // took over.
    EXPECT_TRUE(run.WaitForTitle([](const Status &s) {
        return s.win == 1 && s.name == "qm-picture";
    })) << x.Text(run.Window(), "WM_NAME").value_or("(none)");
    // Still drawing and taking keys, and the close it is asked for is its
    // own.
    ASSERT_TRUE(run.Keys({"R"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &s) {
        return s.win == 1 && s.name == "qm-picture" && s.angle == 45;
    })) << x.Text(run.Window(), "WM_NAME").value_or("(none)");
    ASSERT_TRUE(run.Keys({"alt+F4"}));
    const std::optional<int> code = run.Process().WaitExit(Seconds(10));
    ASSERT_TRUE(code) << "still running after the close request";
    EXPECT_EQ(*code, 0);
    run.Process().Drain();
    EXPECT_FALSE(Contains(run.Process().Out(), "ERROR")) << run.Process().Out();
    EXPECT_FALSE(Contains(run.Process().Out(), "CompositeTags error")) << run.Process().Out();
    EXPECT_EQ(run.Process().Err(), "");
}

class VanishingTest : public ::testing::TestWithParam<const char *> {};

// Mirrored every tick on one drawing path while menus appear and vanish
// over it; then the source itself goes, the menus still coming.  Nothing
// of that is a refused frame, an error line or an end.
TEST_P(VanishingTest, MenusAndASourceThatVanishWhileReadNeverEndTheProgram)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{1024, 768, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::filesystem::path file = session.Dir() / "pattern.png";
    ASSERT_TRUE(WritePng(file, TestPattern(kSide, kSide)));
    Child &feh = session.Start(
        {"feh", "--no-menus", "--title", "qm-picture", "--geometry", "256x256+40+60", file});
    const std::optional<WindowId> picture = x.FindClass("feh");
    ASSERT_TRUE(picture) << "feh showed no window";
    const std::optional<Rect> source = x.Geometry(*picture);
    ASSERT_TRUE(source);

    MirrorRun run(session, {"300", "300", "30", "0"}, Env{{{"QUADMIRROR_DRAW", GetParam()}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "qm-picture"; }));

    MenuChurn menus(session.Display(), source->x, source->y, source->w, source->h);
    ASSERT_TRUE(menus.Ok());
    // Frames drawn while the menus come and go, then while the source is
    // gone: the churn is what is tested, for as long as it takes to make
    // dozens of menus.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    feh.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    menus.Stop();
    EXPECT_GT(menus.Made(), 50);

    Child &qm = run.Process();
    ASSERT_TRUE(qm.Running()) << qm.Out() << qm.Err();
    ASSERT_TRUE(run.Keys({"alt+F4"}));
    const std::optional<int> code = qm.WaitExit(Seconds(10));
    ASSERT_TRUE(code) << "still running after the close request; stdout: " << qm.Out()
                      << " stderr: " << qm.Err()
                      << " title: " << x.Text(run.Window(), "WM_NAME").value_or("(none)");
    EXPECT_EQ(*code, 0);
    qm.Drain();
    EXPECT_FALSE(Contains(qm.Out(), "ERROR")) << qm.Out();
    EXPECT_FALSE(Contains(qm.Out(), "CompositeTags error")) << qm.Out();
    EXPECT_EQ(qm.Err(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, VanishingTest, ::testing::Values("render", "shm", "image"));

}  // namespace
}  // namespace qmtest
