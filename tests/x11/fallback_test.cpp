// Where the source goes away from under the mirror: a closed source hands
// over to another window with forwarding off, and the mirror as its own
// source keeps its title and its keys alive.
#include <fstream>
#include <sstream>
#include <thread>

#include "fixture.h"

namespace qmtest {
namespace fallback {

template <typename Ready>
bool Eventually(Seconds timeout, Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
}

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const Env kShortPause{{{"QUADMIRROR_TEST_PAUSE", "500"}}, {}};

// Typed into the mirror with forwarding on, meant for the source that then
// closes: none of it may reach the window that takes over until "!".
TEST(FallbackTest, AClosedSourceHandsOverWithForwardingOff)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::filesystem::path other = session.Dir() / "other.txt";
    session.Start({"xterm", "-title", "other", "-geometry", "50x8+600+60", "-e", "sh", "-c",
                   "cat > '" + other.string() + "'"});
    ASSERT_TRUE(x.FindWindow("other"));
    Child &first =
        session.Start({"xterm", "-title", "first", "-geometry", "50x8+40+60", "-e", "cat"});
    const std::optional<WindowId> source = x.FindWindow("first");
    ASSERT_TRUE(source);

    MirrorRun run(session, {"320", "200", "0", "2", "1"}, kShortPause);
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle(
        [](const Status &s) { return s.name == "first" && s.copyinput == 1; }, Seconds(20)));

    first.Stop();
    const std::optional<Status> after = run.WaitForTitle(
        [](const Status &s) { return s.name == "other"; }, Seconds(20));
    ASSERT_TRUE(after) << run.Process().Err();
    EXPECT_EQ(after->copyinput, 0);

    ASSERT_TRUE(run.Keys({"a", "b", "c", "Return"}));
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput == 0; }));
    // "!" is itself forwarded once it has turned forwarding on.
    ASSERT_TRUE(run.Keys({"exclam"}));
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput == 1; }, Seconds(20)));
    ASSERT_TRUE(run.Keys({"x", "y", "Return"}));
    EXPECT_TRUE(Eventually(Seconds(20), [&] { return ReadFile(other) == "!xy\n"; }))
        << "'" << ReadFile(other) << "'";
    run.Process().Stop();
}

constexpr int kPictureSide = 200;

// At start the position is 0 while the picture lies elsewhere in the list:
// one "w" reaches the mirror itself.  The title goes on following the keys,
// and "W" brings the picture back, at the angle turned meanwhile.
TEST(FallbackTest, TheMirrorAsItsOwnSourceStaysAlive)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    const std::optional<WindowId> picture =
        ShowPicture(session, "qm-picture", 40, 60, kPictureSide, kPictureSide);
    ASSERT_TRUE(picture);
    MirrorRun run(session, {std::to_string(kPictureSide), std::to_string(kPictureSide), "0", "1"}, kShortPause);
    std::string why;
    ASSERT_TRUE(run.Begin(*picture, &why)) << why;
    const std::optional<Status> start =
        run.WaitForTitle([](const Status &s) { return s.name == "qm-picture"; }, Seconds(20));
    ASSERT_TRUE(start);
    ASSERT_EQ(start->win, 0);

    ASSERT_TRUE(run.Keys({"w"}));
    const std::optional<Status> self = run.WaitForTitle(
        [](const Status &s) { return s.name.rfind("Quadmirror", 0) == 0; }, Seconds(20));
    ASSERT_TRUE(self) << x.Text(run.Window(), "WM_NAME").value_or("(no title)");
    for (long angle : {15L, 30L}) {
        ASSERT_TRUE(run.Keys({"R"}));
        EXPECT_TRUE(run.WaitForTitle(
            [&](const Status &s) { return s.angle == angle && s.name.rfind("Quadmirror", 0) == 0; },
            Seconds(20)))
            << x.Text(run.Window(), "WM_NAME").value_or("(no title)");
    }
    ASSERT_TRUE(run.Keys({"F"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &s) { return s.skip == 2; }, Seconds(20)));

    ASSERT_TRUE(run.Keys({"W"}));
    ASSERT_TRUE(run.WaitForTitle(
        [](const Status &s) { return s.name == "qm-picture" && s.angle == 30; }, Seconds(20)));
    const std::optional<Rect> source = x.Geometry(*picture);
    ASSERT_TRUE(source);
    TurnedCheck check;
    // A few frames for the turn to show.
    EXPECT_TRUE(Eventually(Seconds(20), [&] {
        const std::optional<Picture> shot = x.Screenshot();
        const std::optional<Rect> mirror = run.Inner();
        if (!shot || !mirror) return false;
        check = CheckTurned(*shot, *source, *mirror, 30, 16);
        return check.wrong == 0 && check.shown > kPictureSide * kPictureSide / 3;
    })) << check.firstWrong;
    run.Process().Stop();
}

}  // namespace fallback
}  // namespace qmtest
