// The window the user clicks becomes the source, and forwarded input
// reaches real clients of every kind as a person's input would: xterm with
// its default resources, GTK 3 and Qt 5 clients, a source under the mirror.
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "pointer_leaves.h"
#include "shortcut.h"
#include "xev_log.h"

namespace qmtest {
namespace {

std::string SourceLine(const Child &qm)
{
    const std::string out = qm.Out();
    const std::size_t at = out.find("Source window is '");
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

// xeyes is shaped as its two eyes: a click between them meets the root.
Rect LeftEye(const Rect &r) { return {r.x + r.w / 4, r.y + r.h / 2, 0, 0}; }

// ---- the source picked ----

struct PickCase {
    const char *label;
    bool windowManager;
    std::vector<std::string> clicked;  // started first
    std::vector<std::string> other;    // started next: the newest, on top or focused
    const char *clickedName;
    // Started before the others, then focused after the click: a later
    // change of focus beats the click.
    std::vector<std::string> focusedAfter;
    const char *wantName;
};

void PrintTo(const PickCase &c, std::ostream *os) { *os << c.label; }

class PickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickTest, TheLatestClickOrFocusChangeDuringThePause)
{
    QM_REQUIRE_X_TOOLS();
    const PickCase &c = GetParam();
    ServerOptions options;
    options.windowManager = c.windowManager;
    XSession session(options);
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    std::optional<WindowId> later;
    if (!c.focusedAfter.empty()) {
        session.Start(c.focusedAfter);
        later = x.FindWindow("later");
        ASSERT_TRUE(later);
    }
    session.Start(c.clicked);
    const std::optional<WindowId> clicked = x.FindWindow(c.clickedName);
    ASSERT_TRUE(clicked);
    session.Start(c.other);
    const std::optional<WindowId> other = x.FindWindow("newest");
    ASSERT_TRUE(other);
    // The newest window has the focus before anything is clicked.
    if (c.windowManager) {
        ASSERT_TRUE(Eventually(Seconds(10), [&] {
            const Result r = qmtest::Run({"xdotool", "getwindowfocus"}, x.Environment());
            return std::strtoul(r.out.c_str(), nullptr, 10) == *other;
        }));
    }

    // What happens during the pause is what is tested: the program's own.
    MirrorRun run(session, {"200", "150"}, RealPause());
    std::string why;
    ASSERT_TRUE(run.BeginWith(
        [&] {
            const Rect at = LeftEye(*x.Geometry(*clicked));
            if (!x.Click(at.x, at.y)) return false;
            if (!later) return true;
            // Plainly after the click, as a person's change of mind.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return x.Activate(*later);
        },
        &why))
        << why;
    EXPECT_EQ(SourceLine(run.Process()), std::string("Source window is '") + c.wantName + "' ");
    run.Process().Stop();
}

INSTANTIATE_TEST_SUITE_P(Sources, PickTest,
                         ::testing::Values(
                             // xeyes never takes the focus; xterm, started after it, holds it.
                             PickCase{"XeyesClicked",
                                      true,
                                      {"xeyes", "-geometry", "200x200+60+60"},
                                      {"xterm", "-title", "newest", "-geometry", "40x10+500+60"},
                                      "xeyes",
                                      {},
                                      "xeyes"},
                             // No window manager: the focus stays on the pointer root.
                             PickCase{"XcalcClickedWithoutManager",
                                      false,
                                      {"xcalc", "-geometry", "+60+60"},
                                      {"xterm", "-title", "newest", "-geometry", "40x10+500+60"},
                                      "Calculator",
                                      {},
                                      "Calculator"},
                             PickCase{"FocusChangeAfterTheClick",
                                      true,
                                      {"xeyes", "-geometry", "200x200+60+60"},
                                      {"xterm", "-title", "newest", "-geometry", "40x10+500+60"},
                                      "xeyes",
                                      {"xterm", "-title", "later", "-geometry", "40x10+500+400"},
                                      "later"}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- forwarded input in real clients ----

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QM_REQUIRE_X_TOOLS();
        session_ = std::make_unique<XSession>(ServerOptions{});
        ASSERT_TRUE(session_->Ok()) << session_->Why();
        x_ = std::make_unique<XTools>(*session_);
    }

    // A mirror of the source's size, forwarding from the start.
    std::unique_ptr<MirrorRun> Mirror(WindowId source, const Env &env = {}, const char *skip = "5")
    {
        const Rect s = *x_->Geometry(source);
        auto run = std::make_unique<MirrorRun>(
            *session_,
            std::vector<std::string>{std::to_string(s.w), std::to_string(s.h), "0", skip, "1"},
            env);
        std::string why;
        EXPECT_TRUE(run->Begin(source, &why)) << why;
        if (::testing::Test::HasFailure()) return nullptr;
        EXPECT_TRUE(run->WaitForTitle([](const Status &t) { return t.copyinput == 1; }));
        return run;
    }

    // A click in the mirror at fractions of its inner area.
    bool ClickMirror(const MirrorRun &run, double fx, double fy) const
    {
        const Rect m = *run.Inner();
        return x_->Click(m.x + (int)(fx * m.w), m.y + (int)(fy * m.h));
    }

    // Keys typed into the mirror.  After a forwarded click openbox counts
    // the source as active while the focus stays on the mirror, and may not
    // answer a request to activate the mirror: the focus is set directly.
    bool TypeIntoMirror(const MirrorRun &run, const std::vector<std::string> &keys) const
    {
        const Env &env = x_->Environment();
        if (qmtest::Run({"xdotool", "windowfocus", "--sync", std::to_string(run.Window())}, env,
                        Seconds(5))
                .exit != 0)
            return false;
        std::vector<std::string> argv{"xdotool", "key", "--delay", "60"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        return qmtest::Run(argv, env).exit == 0;
    }

    // An xterm whose shell copies what is typed in it into file, a line at
    // a time.
    std::optional<WindowId> CatInto(const std::filesystem::path &file)
    {
        session_->Start({"xterm", "-geometry", "60x8+40+60", "-e", "sh", "-c",
                         "cat > '" + file.string() + "'"});
        return x_->FindClass("XTerm");
    }

    bool Xdotool(const std::vector<std::string> &args) const
    {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return qmtest::Run(argv, x_->Environment()).exit == 0;
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<XTools> x_;
};

// xdotool's arguments for count keys at once (none of the mirror's own
// command keys, R r F f W w !), and in typed the text they give.
std::vector<std::string> LetterKeys(int count, std::string *typed)
{
    const std::string letters = "abcdeghijklmnopqstuvxyz0123456789";
    std::vector<std::string> args{"key", "--delay", "0"};
    for (int i = 0; i < count; i++) {
        *typed += letters[(std::size_t)i % letters.size()];
        args.push_back(std::string(1, typed->back()));
    }
    return args;
}

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DeliveryTest, TypedTextReachesAnXtermWithItsDefaultResources)
{
    const std::filesystem::path file = session_->Dir() / "typed.txt";
    const std::optional<WindowId> xterm = CatInto(file);
    ASSERT_TRUE(xterm);
    auto run = Mirror(*xterm);
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->Keys({"H", "e", "l", "l", "o", "space", "X", "Return"}));
    EXPECT_TRUE(Eventually(Seconds(10), [&] { return ReadFile(file) == "Hello X\n"; }))
        << "'" << ReadFile(file) << "'";
}

struct ToolkitCase {
    const char *label;
    const char *script;
    const char *title;
    std::vector<const char *> keys;
};

class ToolkitTest : public DeliveryTest, public ::testing::WithParamInterface<ToolkitCase> {};

TEST_P(ToolkitTest, AClickAndTypedTextArrive)
{
    const ToolkitCase &c = GetParam();
    Child &probe = session_->Start({"/usr/bin/python3",
                                    std::string(QM_SOURCE_DIR) + "/tests/x11/clients/" + c.script,
                                    "40", "60", "300", "200"},
                                   true);
    ASSERT_TRUE(probe.WaitForOut("ready", Seconds(30))) << probe.Err();
    const std::optional<WindowId> window = x_->FindWindow(c.title);
    ASSERT_TRUE(window) << probe.Err();
    auto run = Mirror(*window);
    ASSERT_TRUE(run);
    // The button fills the upper half, the text line the lower one.
    ASSERT_TRUE(ClickMirror(*run, 0.5, 0.25));
    EXPECT_TRUE(probe.WaitForOut("clicked", Seconds(10))) << probe.Out() << probe.Err();
    ASSERT_TRUE(ClickMirror(*run, 0.5, 0.75));
    // The text line takes the focus from the click; the toolkits say
    // nothing of that to wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string text;
    for (const char *key : c.keys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(TypeIntoMirror(*run, {key}));
        text += key;
        EXPECT_TRUE(probe.WaitForOut("text:" + text + "\n", Seconds(10)))
            << probe.Out() << probe.Err();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Toolkits, ToolkitTest,
    ::testing::Values(ToolkitCase{"Gtk3", "gtk_probe.py", "GTK probe", {"h", "i", "K", "7"}},
                      ToolkitCase{"Qt5", "qt_probe.py", "Qt probe", {"h", "i", "K", "7"}}),
    [](const auto &info) { return std::string(info.param.label); });

std::optional<std::pair<int, int>> PointerAt(const XTools &x)
{
    const Result r = Run({"xdotool", "getmouselocation", "--shell"}, x.Environment());
    int px = 0, py = 0;
    const std::size_t at = r.out.find("X=");
    const std::size_t at2 = r.out.find("Y=");
    if (r.exit != 0 || at == std::string::npos || at2 == std::string::npos) return std::nullopt;
    px = std::atoi(r.out.c_str() + at + 2);
    py = std::atoi(r.out.c_str() + at2 + 2);
    return std::make_pair(px, py);
}

// QUADMIRROR_INPUT names a way of delivery: each must keep these promises.
class OverTheSourceTest : public DeliveryTest,
                          public ::testing::WithParamInterface<const char *> {};

TEST_P(OverTheSourceTest, ClicksReachTheSourceNeverTheMirrorAndThePointerStays)
{
    Child &xev = session_->Start({"xev", "-geometry", "240x180+40+60"}, true);
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    Env env;
    if (*GetParam()) env.set = {{"QUADMIRROR_INPUT", GetParam()}};
    auto run = Mirror(*source, env);
    ASSERT_TRUE(run);
    // The mirror's client area right on the source's.
    const Rect s = *x_->Geometry(*source);
    Rect m = *run->Inner();
    // A move places the frame: the second one makes up for its edges.
    ASSERT_TRUE(x_->MoveWindow(run->Window(), s.x, s.y));
    ASSERT_TRUE(Eventually(Seconds(5), [&] {
        m = *run->Inner();
        return m.x != s.x || m.y != s.y;
    }));
    ASSERT_TRUE(x_->MoveWindow(run->Window(), 2 * s.x - m.x, 2 * s.y - m.y));
    ASSERT_TRUE(Eventually(Seconds(5),
                           [&] {
                               m = *run->Inner();
                               return m.x == s.x && m.y == s.y;
                           }))
        << "mirror at " << m.x << "," << m.y << ", source at " << s.x << "," << s.y;

    const std::size_t before = Only(ReadXevLog(xev.Out()), "ButtonPress", false).size();
    const int px = m.x + m.w / 3, py = m.y + m.h / 2;
    ASSERT_TRUE(x_->Activate(run->Window()));
    ASSERT_TRUE(x_->Click(px, py));
    ASSERT_TRUE(Eventually(Seconds(5), [&] {
        return Only(ReadXevLog(xev.Out()), "ButtonPress", false).size() > before;
    })) << run->Process().Err();
    // A mirror that got its own click would hand it on again.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const auto presses = Only(ReadXevLog(xev.Out()), "ButtonPress", false);
    ASSERT_EQ(presses.size(), before + 1);
    EXPECT_EQ(presses.back().window, *source);
    EXPECT_NEAR(presses.back().x, px - s.x, 2);
    EXPECT_NEAR(presses.back().y, py - s.y, 2);
    const auto where = PointerAt(*x_);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->first, px);
    EXPECT_EQ(where->second, py);
}

INSTANTIATE_TEST_SUITE_P(Ways, OverTheSourceTest, ::testing::Values("", "core"),
                         [](const auto &info) {
                             return std::string(*info.param ? info.param : "best");
                         });

TEST_F(DeliveryTest, ADragAcrossTurnsAndTheWheelArrive)
{
    Child &xev = session_->Start(
        {"xev", "-geometry", "240x180+40+60", "-event", "button", "-event", "mouse"}, true);
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    const Rect m = *run->Inner();
    const Env &env = x_->Environment();
    ASSERT_TRUE(x_->Activate(run->Window()));
    ASSERT_TRUE(x_->Click(m.x + 40, m.y + 40, 4));
    ASSERT_EQ(qmtest::Run({"xdotool", "mousemove", "--sync", std::to_string(m.x + 50),
                           std::to_string(m.y + 50)},
                          env)
                  .exit,
              0);
    ASSERT_EQ(qmtest::Run({"xdotool", "mousedown", "1"}, env).exit, 0);
    // Each step a turn or more apart: the button stays held in between.
    for (int step = 1; step <= 4; step++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_EQ(
            qmtest::Run({"xdotool", "mousemove", "--sync", std::to_string(m.x + 50 + 25 * step),
                         std::to_string(m.y + 50 + 15 * step)},
                        env)
                .exit,
            0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_EQ(qmtest::Run({"xdotool", "mouseup", "1"}, env).exit, 0);

    auto real = [&](const char *type) { return Only(ReadXevLog(xev.Out()), type, false); };
    ASSERT_TRUE(Eventually(Seconds(10), [&] { return real("ButtonRelease").size() >= 2; }))
        << xev.Out();
    const auto presses = real("ButtonPress"), releases = real("ButtonRelease");
    ASSERT_EQ(presses.size(), 2u);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(presses[0].button, 4);
    EXPECT_EQ(releases[0].button, 4);
    EXPECT_EQ(presses[1].button, 1);
    EXPECT_EQ(releases[1].button, 1);
    // The release lands where the drag ended, at the far end from the press.
    const Rect s = *x_->Geometry(*source);
    double sx, sy;
    MirrorToSource(0, s, m, 150, 110, &sx, &sy);
    EXPECT_NEAR(releases[1].x, sx, 2);
    EXPECT_NEAR(releases[1].y, sy, 2);
    // Moves with the button held in between, as a drag's.
    const std::string out = xev.Out();
    const std::size_t pressAt = out.rfind("ButtonPress event");
    const std::size_t releaseAt = out.rfind("ButtonRelease event");
    const std::string between = out.substr(pressAt, releaseAt - pressAt);
    EXPECT_NE(between.find("MotionNotify event"), std::string::npos) << between;
    EXPECT_NE(between.find("state 0x100"), std::string::npos) << between;
}

// Forwarded input is let through the mirror only where it lands: the
// user's pointer resting elsewhere on the mirror never leaves it
// meanwhile, so that a press made then reaches the mirror, not whatever
// lies below it.
TEST_F(DeliveryTest, ThePointerStaysOnTheMirrorWhileItsMovesAreForwarded)
{
    Child &xev = session_->Start({"xev", "-geometry", "240x180+40+60", "-event", "mouse"}, true);
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    const Rect m = *run->Inner();
    const Env &env = x_->Environment();
    auto moves = [&] { return Only(ReadXevLog(xev.Out()), "MotionNotify", false).size(); };
    auto moveTo = [&](int x, int y) {
        return qmtest::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)},
                           env)
                   .exit == 0;
    };
    ASSERT_TRUE(moveTo(m.x + 20, m.y + 20));
    ASSERT_TRUE(Eventually(Seconds(10), [&] { return moves() >= 1; })) << xev.Out();

    PointerLeaves leaves(session_->Display(), run->Window());
    ASSERT_TRUE(leaves.Ok());
    for (int step = 1; step <= 6; step++) {
        SCOPED_TRACE(step);
        const std::size_t before = moves();
        ASSERT_TRUE(moveTo(m.x + 20 + 25 * step, m.y + 20 + 15 * step));
        // Each move forwarded before the next.
        ASSERT_TRUE(Eventually(Seconds(10), [&] { return moves() > before; })) << xev.Out();
    }
    EXPECT_EQ(leaves.Count(), 0);
}

// Iconified, the source stays on the list but is not mapped: forwarding
// delivers nothing then, and every message still goes back to the pool.
TEST_F(DeliveryTest, NothingReachesAnIconifiedSourceAndNothingIsLost)
{
    Child &xev = session_->Start({"xev", "-geometry", "240x180+40+60", "-event", "button"}, true);
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    const Rect m = *run->Inner();
    auto presses = [&] { return Only(ReadXevLog(xev.Out()), "ButtonPress", false).size(); };
    const std::size_t before = presses();
    ASSERT_EQ(qmtest::Run({"xdotool", "windowminimize", "--sync", std::to_string(*source)},
                          x_->Environment())
                  .exit,
              0);
    ASSERT_TRUE(x_->Activate(run->Window()));
    ASSERT_EQ(qmtest::Run({"xdotool", "mousemove", "--sync", std::to_string(m.x + m.w / 2),
                           std::to_string(m.y + m.h / 2)},
                          x_->Environment())
                  .exit,
              0);
    // More messages than the pool holds, were they kept.
    ASSERT_EQ(
        qmtest::Run({"xdotool", "click", "--repeat", "40", "--delay", "30", "1"}, x_->Environment())
            .exit,
        0);
    // Time for any of the forty to arrive, were it delivered: none must.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(x_->Activate(*source));
    ASSERT_TRUE(Eventually(Seconds(5), [&] { return x_->Geometry(*source).has_value(); }));
    EXPECT_EQ(presses(), before);
    // Elsewhere: a move onto the pointer's own place would wait for ever.
    ASSERT_TRUE(ClickMirror(*run, 0.3, 0.3));
    EXPECT_TRUE(Eventually(Seconds(5), [&] { return presses() == before + 1; }))
        << presses() - before;
    // And no second one after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(presses(), before + 1);
}

TEST_F(DeliveryTest, ABurstOfKeysAndThenTheCloseAllArriveAtASlowPace)
{
    const std::filesystem::path file = session_->Dir() / "burst.txt";
    const std::optional<WindowId> xterm = CatInto(file);
    ASSERT_TRUE(xterm);
    auto run = Mirror(*xterm, {}, "50");
    ASSERT_TRUE(run);
    std::string typed;
    std::vector<std::string> keys = LetterKeys(200, &typed);
    keys.push_back("Return");
    keys.push_back("alt+F4");
    ASSERT_TRUE(x_->Activate(run->Window()));
    ASSERT_TRUE(Xdotool(keys));
    const std::optional<int> code = run->Process().WaitExit(Seconds(60));
    ASSERT_TRUE(code) << "no close arrived";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(Eventually(Seconds(5), [&] { return ReadFile(file) == typed + "\n"; }))
        << ReadFile(file).size() << " bytes: " << ReadFile(file);
}

// An xterm copying what it is typed into a file, Alt+F5 grabbed passively
// by a connection of the test's own as a window manager grabs its
// shortcuts, and a mirror of the xterm that forwards, focused.
class HeldShortcutTest : public DeliveryTest {
protected:
    void SetUp() override
    {
        DeliveryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        file_ = session_->Dir() / "typed.txt";
        const std::optional<WindowId> xterm = CatInto(file_);
        ASSERT_TRUE(xterm);
        shortcut_ = std::make_unique<Shortcut>(session_->Display(), "F5");
        ASSERT_TRUE(shortcut_->Ok());
        run_ = Mirror(*xterm);
        ASSERT_TRUE(run_);
        ASSERT_TRUE(x_->Activate(run_->Window()));
    }

    std::filesystem::path file_;
    std::unique_ptr<Shortcut> shortcut_;
    std::unique_ptr<MirrorRun> run_;
};

// The shortcut held while earlier keys are still being forwarded must not
// reach them: under its grab the server hands clients the user's modifiers
// with every key, and xterm would type Alt+letters.  The program is stopped
// while the keys are typed, so that it forwards them under the hold.
TEST_F(HeldShortcutTest, KeysForwardedUnderItArriveAsTyped)
{
    std::string typed;
    const std::vector<std::string> keys = LetterKeys(60, &typed);
    const pid_t qm = run_->Process().Pid();
    ASSERT_EQ(::kill(qm, SIGSTOP), 0);
    const bool typedAll =
        Xdotool(keys) && Xdotool({"keydown", "Alt_L"}) && Xdotool({"keydown", "F5"});
    ASSERT_EQ(::kill(qm, SIGCONT), 0);
    ASSERT_TRUE(typedAll);
    // Let go as a hand does, the key first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Xdotool({"keyup", "F5"}) && Xdotool({"keyup", "Alt_L"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_TRUE(Eventually(Seconds(20), [&] { return ReadFile(file_) == typed + "\n"; }))
        << ReadFile(file_).size() << " bytes: " << ReadFile(file_);
}

// Alt let go while the shortcut's grab holds the keyboard (as in Alt+Tab,
// Alt released first) reaches the grab, never the mirror: the keys typed
// after it must not come with the Alt that the mirror saw pressed, while an
// Alt held with a key still goes with it.
TEST_F(HeldShortcutTest, AModifierLetGoUnderItIsNotHeldForTheKeysAfter)
{
    ASSERT_TRUE(Xdotool({"keydown", "Alt_L"}) && Xdotool({"keydown", "F5"}) &&
                Xdotool({"keyup", "Alt_L"}) && Xdotool({"keyup", "F5"}));
    // xterm's Alt+l is "ì".
    ASSERT_TRUE(run_->Keys({"a", "b", "c", "alt+l", "Return"}));
    EXPECT_TRUE(Eventually(Seconds(10), [&] { return ReadFile(file_) == "abc\xC3\xAC\n"; }))
        << ReadFile(file_).size() << " bytes: " << ReadFile(file_);
}

// Keys forwarded to the source must not tell the window manager that the
// user chose the source: it stays the mirror's, and a close the user asks
// for in the mirror closes the mirror, never the source.
TEST_F(DeliveryTest, KeysForwardedLeaveTheMirrorTheActiveWindow)
{
    const std::filesystem::path file = session_->Dir() / "keys.txt";
    Child &xterm = session_->Start(
        {"xterm", "-geometry", "60x8+40+60", "-e", "sh", "-c", "cat > '" + file.string() + "'"});
    const std::optional<WindowId> source = x_->FindClass("XTerm");
    ASSERT_TRUE(source);
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    // The user's pointer off the mirror: its keys still reach the source.
    ASSERT_EQ(qmtest::Run({"xdotool", "mousemove", "1", "1"}, x_->Environment()).exit, 0);
    ASSERT_TRUE(run->Keys({"a", "b", "Return"}));
    ASSERT_TRUE(Eventually(Seconds(10), [&] { return ReadFile(file) == "ab\n"; }))
        << ReadFile(file);
    const Result active = qmtest::Run({"xdotool", "getactivewindow"}, x_->Environment());
    EXPECT_EQ(std::atol(active.out.c_str()), (long)run->Window()) << active.out;
    ASSERT_TRUE(x_->Keys({"alt+F4"}));
    const std::optional<int> code = run->Process().WaitExit(Seconds(10));
    ASSERT_TRUE(code) << "the mirror got no close";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(xterm.Running()) << "the source was closed";
}

TEST_F(DeliveryTest, TheMirrorDestroyedFromOutsideEndsCleanly)
{
    session_->Start({"xev", "-geometry", "240x180+40+60"});
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    ASSERT_EQ(
        qmtest::Run({"xdotool", "windowclose", std::to_string(run->Window())}, x_->Environment())
            .exit,
        0);
    const std::optional<int> code = run->Process().WaitExit(Seconds(10));
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0);
    run->Process().Drain();
    EXPECT_EQ(run->Process().Out(), "Now click the window you want to clone within 10 secondes...\n"
                                    "Source window is 'Event Tester' \n");
    EXPECT_EQ(run->Process().Err(), "");
}

// ---- the program's own master devices ----

// The masters named for quadmirror processes, as `xinput list` shows them.
std::vector<std::string> Masters(const XTools &x)
{
    const Result r = qmtest::Run({"xinput", "list", "--name-only"}, x.Environment());
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("quadmirror-", 0) == 0 && line.find(" pointer") != std::string::npos &&
            line.find("XTEST") == std::string::npos)
            names.push_back(line);
    return names;
}

std::string MasterOf(pid_t pid) { return "quadmirror-" + std::to_string(pid) + " pointer"; }

struct EndCase {
    const char *label;
    int signal;  // 0: closed by Alt+F4
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.label; }

class MastersTest : public DeliveryTest, public ::testing::WithParamInterface<EndCase> {};

// The window manager stays connected throughout: the server keeps its
// devices while any client is left.
TEST_P(MastersTest, NoneIsLeftBehind)
{
    session_->Start({"xev", "-geometry", "240x180+40+60"});
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    ASSERT_TRUE(Masters(*x_).empty());
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    const pid_t pid = run->Process().Pid();
    if (GetParam().signal == 0)
        ASSERT_TRUE(run->Keys({"alt+F4"}));
    else
        ::kill(pid, GetParam().signal);
    const std::optional<int> code = run->Process().WaitExit(Seconds(15));
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(Masters(*x_).empty()) << Masters(*x_).front();
}

INSTANTIATE_TEST_SUITE_P(Ends, MastersTest,
                         ::testing::Values(EndCase{"Closed", 0}, EndCase{"Terminated", SIGTERM},
                                           EndCase{"Interrupted", SIGINT},
                                           EndCase{"HungUp", SIGHUP}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(DeliveryTest, AMasterLeftByAKilledRunGoesAtTheNextStart)
{
    session_->Start({"xev", "-geometry", "240x180+40+60"});
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    pid_t killed = 0;
    {
        auto first = Mirror(*source);
        ASSERT_TRUE(first);
        killed = first->Process().Pid();
        // Forwarded input makes sure its devices are in use.
        ASSERT_TRUE(ClickMirror(*first, 0.5, 0.5));
        ::kill(killed, SIGKILL);
        first->Process().WaitExit(Seconds(10));
    }
    // Nothing could remove it: it is there to be found.
    ASSERT_EQ(Masters(*x_), std::vector<std::string>{MasterOf(killed)});

    auto second = Mirror(*source);
    ASSERT_TRUE(second);
    for (const std::string &m : Masters(*x_)) EXPECT_NE(m, MasterOf(killed));
    ::kill(second->Process().Pid(), SIGTERM);
    ASSERT_TRUE(second->Process().WaitExit(Seconds(15)));
    EXPECT_TRUE(Masters(*x_).empty());
}

// A pair in use is another run's whatever its process is called: here a
// run of the program under another name.  Neither run removes the other's.
TEST_F(DeliveryTest, ARunLeavesAnotherRunsPairAloneWhateverItsName)
{
    session_->Start({"xev", "-geometry", "240x180+40+60"});
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    const std::filesystem::path renamed = session_->Dir() / "mirror-renamed";
    std::filesystem::copy_file(QUADMIRROR_PATH, renamed);
    ASSERT_TRUE(x_->Activate(*source));
    Env env = session_->ClientEnv();
    env.set.push_back({"QUADMIRROR_TEST_PAUSE", "100"});
    Child first({renamed.string(), "120", "90", "0", "5", "1"}, env, true);
    ASSERT_TRUE(first.WaitForOut("Source window is", Seconds(30))) << first.Err();
    ASSERT_TRUE(Eventually(Seconds(10), [&] { return Masters(*x_).size() == 1; }));

    auto second = Mirror(*source);
    ASSERT_TRUE(second);
    const std::vector<std::string> both = Masters(*x_);
    EXPECT_EQ(both.size(), 2u);
    EXPECT_NE(std::find(both.begin(), both.end(), MasterOf(first.Pid())), both.end());

    ::kill(first.Pid(), SIGTERM);
    ASSERT_TRUE(first.WaitExit(Seconds(15)));
    EXPECT_EQ(Masters(*x_), std::vector<std::string>{MasterOf(second->Process().Pid())});
    ::kill(second->Process().Pid(), SIGTERM);
    ASSERT_TRUE(second->Process().WaitExit(Seconds(15)));
    EXPECT_TRUE(Masters(*x_).empty());
}

// Another client removes the pair while the program runs: the next
// forwarded click makes a new one and goes through it, and the user's own
// pointer stays where the user left it.
TEST_F(DeliveryTest, APairAnotherClientRemovesIsMadeAgain)
{
    Child &xev = session_->Start({"xev", "-geometry", "240x180+40+60", "-event", "button"}, true);
    const std::optional<WindowId> source = x_->FindWindow("Event Tester");
    ASSERT_TRUE(source);
    auto run = Mirror(*source);
    ASSERT_TRUE(run);
    const pid_t pid = run->Process().Pid();
    ASSERT_EQ(Masters(*x_), std::vector<std::string>{MasterOf(pid)});
    const Result id = qmtest::Run({"xinput", "list", "--id-only", MasterOf(pid)}, x_->Environment());
    ASSERT_EQ(id.exit, 0);
    ASSERT_EQ(
        qmtest::Run({"xinput", "remove-master", std::to_string(std::atoi(id.out.c_str()))},
                    x_->Environment())
            .exit,
        0);
    ASSERT_TRUE(Eventually(Seconds(10), [&] { return Masters(*x_).empty(); }));

    const Rect m = *run->Inner();
    const int cx = m.x + m.w / 2, cy = m.y + m.h / 2;
    ASSERT_TRUE(x_->Click(cx, cy));
    EXPECT_TRUE(xev.WaitForOut("ButtonPress", Seconds(10))) << xev.Out();
    EXPECT_TRUE(Eventually(Seconds(10), [&] {
        return Masters(*x_) == std::vector<std::string>{MasterOf(pid)};
    }));
    const Result at = qmtest::Run({"xdotool", "getmouselocation"}, x_->Environment());
    EXPECT_NE(at.out.find("x:" + std::to_string(cx) + " y:" + std::to_string(cy) + " "),
              std::string::npos)
        << at.out;
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(run->Process().WaitExit(Seconds(15)));
    EXPECT_TRUE(Masters(*x_).empty());
}

// ---- standard output in the locale's character set ----

struct LocaleCase {
    const char *label;
    const char *locale;
    const char *line;
};

class LocaleTest : public DeliveryTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleTest, TheSourceLineIsWrittenInTheLocalesCharacterSet)
{
    // "Grüße €": the euro sign is not ISO-8859-1 and reaches the program as '?'.
    ASSERT_TRUE(ShowPicture(*session_,
                            "Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x82\xAC",
                            40, 60, 160, 120));
    const std::optional<WindowId> source = x_->FindClass("feh");
    ASSERT_TRUE(source);
    Env env;
    env.set = {{"LC_ALL", GetParam().locale}};
    env.unset = {"LANG", "LC_CTYPE"};
    MirrorRun run(*session_, {"200", "150"}, env);
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    EXPECT_EQ(SourceLine(run.Process()), GetParam().line);
    run.Process().Stop();
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(LocaleCase{"Utf8", "C.UTF-8",
                                                      "Source window is 'Gr\xC3\xBC\xC3\x9F"
                                                      "e ?' "},
                                           LocaleCase{"Ascii", "C", "Source window is 'Gr??e ?' "}),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qmtest
