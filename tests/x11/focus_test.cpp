// After clicks forwarded into the source the mirror stays the user's window
// under each window manager: it can be activated, its keys reach it, and
// the manager's close closes it, not the source.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "wm_probe.h"
#include "xev_log.h"

namespace {

using namespace qmtest;

template <typename Ready>
bool SoonEnough(Seconds timeout, Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
}

std::vector<std::string> ProgramDevices(const XTools &x)
{
    const Result r = qmtest::Run({"xinput", "list", "--name-only"}, x.Environment());
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("quadmirror-", 0) == 0) names.push_back(line);
    return names;
}

struct ManagerCase {
    const char *label;
    Manager manager;
    const char *binary;
};

void PrintTo(const ManagerCase &c, std::ostream *os) { *os << c.label; }

class FocusTest : public ::testing::TestWithParam<ManagerCase> {
protected:
    void SetUp() override
    {
        QM_REQUIRE_X_TOOLS();
        if (qmtest::Run({"sh", "-c", std::string("command -v ") + GetParam().binary}, Env{}).exit !=
            0) {
            if (InCi()) FAIL() << GetParam().binary << " missing under CI";
            GTEST_SKIP() << GetParam().binary << " is not installed";
        }
        ServerOptions o;
        o.manager = GetParam().manager;
        session_ = std::make_unique<XSession>(o);
        ASSERT_TRUE(session_->Ok()) << session_->Why();
        x_ = std::make_unique<XTools>(*session_);
    }

    bool Xdo(const std::vector<std::string> &argv, Seconds timeout = Seconds(20)) const
    {
        std::vector<std::string> a{"xdotool"};
        a.insert(a.end(), argv.begin(), argv.end());
        return qmtest::Run(a, x_->Environment(), timeout).exit == 0;
    }

    // xev as the source, and a mirror of its size forwarding from the start.
    void Open()
    {
        source_ = &session_->Start({"xev", "-geometry", "360x240+40+60"}, true);
        const std::optional<WindowId> xev = x_->FindWindow("Event Tester");
        ASSERT_TRUE(xev);
        xev_ = *xev;
        const Rect s = *x_->Geometry(xev_);
        run_ = std::make_unique<MirrorRun>(
            *session_,
            std::vector<std::string>{std::to_string(s.w), std::to_string(s.h), "0", "5", "1"},
            Env{{{"QUADMIRROR_TEST_PAUSE", "300"}}, {}});
        std::string why;
        ASSERT_TRUE(run_->Begin(xev_, &why)) << why;
        ASSERT_TRUE(run_->WaitForTitle([](const Status &t) { return t.copyinput == 1; }));
        probe_ = std::make_unique<WmProbe>(session_->Display());
        ASSERT_TRUE(probe_->Ok());
        ASSERT_TRUE(x_->Activate(run_->Window()));
    }

    // A click forwarded through the middle of the mirror.
    bool ForwardClick() const
    {
        const Rect m = *run_->Inner();
        return x_->Click(m.x + m.w / 2, m.y + m.h / 2);
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<XTools> x_;
    Child *source_ = nullptr;
    WindowId xev_ = 0;
    std::unique_ptr<MirrorRun> run_;
    std::unique_ptr<WmProbe> probe_;
};

TEST_P(FocusTest, AfterForwardedClicksAndADragTheMirrorStaysTheUsersWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Child &source = *source_;
    MirrorRun &run = *run_;
    WmProbe &probe = *probe_;
    const WindowId xev = xev_;
    auto seen = [&](const std::string &type) {
        return Only(ReadXevLog(source.Out()), type, false);
    };

    // Two clicks and a drag across the copy, each going to the source.
    const Rect m = *run.Inner();
    auto x = [&](double f) { return std::to_string(m.x + (int)(f * m.w)); };
    auto y = [&](double f) { return std::to_string(m.y + (int)(f * m.h)); };
    ASSERT_TRUE(Xdo(
        {"mousemove", "--sync", x(0.3), y(0.3), "sleep", "0.2", "click",     "1", "sleep", "0.5",
         "mousemove", "--sync", x(0.6), y(0.5), "sleep", "0.2", "click",     "1", "sleep", "0.5",
         "mousemove", "--sync", x(0.2), y(0.2), "sleep", "0.2", "mousedown", "1", "sleep", "0.2",
         "mousemove", "--sync", x(0.7), y(0.6), "sleep", "0.2", "mouseup",   "1"}));
    EXPECT_TRUE(SoonEnough(Seconds(10), [&] { return seen("ButtonRelease").size() == 3; }))
        << seen("ButtonPress").size() << " presses, " << seen("ButtonRelease").size()
        << " releases reached the source";

    // The manager takes the mirror back as the active window of its own accord.
    EXPECT_TRUE(SoonEnough(Seconds(10), [&] { return probe.Holds(probe.Active(), run.Window()); }))
        << "active: " << probe.Active() << ", mirror: " << run.Window() << ", source: " << xev;
    EXPECT_TRUE(SoonEnough(Seconds(5), [&] { return probe.Grabbed().empty(); }))
        << "still grabbed: " << probe.Grabbed().front();
    EXPECT_TRUE(probe.Held().empty()) << "a button held on " << probe.Held().front();

    // The user's keyboard is on the mirror: its keys reach it, without the
    // user activating it first.
    ASSERT_TRUE(Xdo({"key", "R"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &t) { return t.angle == 15; }))
        << "the mirror's key did not reach it";
    // The manager activates the mirror when asked.
    EXPECT_TRUE(Xdo({"windowactivate", "--sync", std::to_string(run.Window())}, Seconds(15)))
        << "the manager would not activate the mirror";
    ASSERT_TRUE(Xdo({"key", "R"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &t) { return t.angle == 30; }))
        << "the mirror's key did not reach it after its activation";
    // Forwarded, the keys still reach the source.
    auto typed = [&] {
        std::size_t n = 0;
        for (const XevEvent &e : seen("KeyPress")) n += e.keysym == 'R';
        return n;
    };
    EXPECT_TRUE(SoonEnough(Seconds(10), [&] { return typed() == 2; })) << typed();

    // The manager's close acts on the mirror.
    ASSERT_TRUE(SoonEnough(Seconds(10), [&] { return probe.Holds(probe.Active(), run.Window()); }));
    ASSERT_TRUE(Xdo({"key", "alt+F4"}));
    const std::optional<int> code = run.Process().WaitExit(Seconds(20));
    ASSERT_TRUE(code) << "the mirror got no close";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(source.Running()) << "the source was closed";
    EXPECT_TRUE(ProgramDevices(*x_).empty()) << ProgramDevices(*x_).front();
}

// The user's own click on the source just after a forwarded one is the
// user's choice: the program leaves it to the manager, and the user's keys
// go to the source.
TEST_P(FocusTest, TheUsersOwnClickOnTheSourceRightAfterAForwardedOneIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const Rect s = *x_->Geometry(xev_);
    ASSERT_TRUE(ForwardClick());
    // Within the moment after the forwarded click, once the mirror is active again.
    ASSERT_TRUE(
        SoonEnough(Seconds(1), [&] { return probe_->Holds(probe_->Active(), run_->Window()); }));
    ASSERT_TRUE(x_->Click(s.x + 20, s.y + 20));
    // The manager takes the activation from the mirror (to the source or,
    // under some managers, to none), in its own time when loaded; the program
    // leaves it so for longer than its moment for the manager's answer.
    EXPECT_TRUE(SoonEnough(Seconds(10), [&] {
        return !probe_->Holds(probe_->Active(), run_->Window());
    })) << "the manager left the mirror active";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(probe_->Holds(probe_->Active(), run_->Window()));
    ASSERT_TRUE(x_->Keys({"R"}));
    auto typed = [&] {
        std::size_t n = 0;
        for (const XevEvent &e : Only(ReadXevLog(source_->Out()), "KeyPress", false))
            n += e.keysym == 'R';
        return n;
    };
    EXPECT_TRUE(SoonEnough(Seconds(10), [&] { return typed() == 1; })) << typed();
    EXPECT_EQ(run_->Title()->angle, 0) << "the key went to the mirror";
}

// A click on the mirror and then one on the source, made while the program
// and the manager were busy: the program forwards the first after the user
// made the second, and the manager answers both after that; the user's
// choice, the source, is left alone as well.
TEST_P(FocusTest, AClickOnTheSourceMadeBeforeTheForwardedOneGoesIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const Rect s = *x_->Geometry(xev_);
    const Rect m = *run_->Inner();
    const pid_t program = run_->Process().Pid(), manager = session_->ManagerGroup();
    ASSERT_GT(manager, 0);
    ASSERT_EQ(kill(-manager, SIGSTOP), 0);
    ASSERT_EQ(kill(program, SIGSTOP), 0);
    const bool clicked = x_->Click(m.x + m.w / 2, m.y + m.h / 2) && x_->Click(s.x + 20, s.y + 20);
    ASSERT_EQ(kill(program, SIGCONT), 0);
    // Time for the program to forward the first click, well within its
    // moment for the manager's answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(-manager, SIGCONT), 0);
    ASSERT_TRUE(clicked);
    auto presses = [&] { return Only(ReadXevLog(source_->Out()), "ButtonPress", false).size(); };
    EXPECT_TRUE(SoonEnough(Seconds(10), [&] { return presses() == 2; }))
        << presses() << " presses reached the source, of the user's own and the forwarded one";
    // Longer than the program's moment for the manager's answer.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(probe_->Holds(probe_->Active(), run_->Window()))
        << "the mirror took the activation back from the user's choice";
}

INSTANTIATE_TEST_SUITE_P(Managers, FocusTest,
                         ::testing::Values(ManagerCase{"openbox", Manager::Openbox, "openbox"},
                                           ManagerCase{"xfwm4", Manager::Xfwm4, "xfwm4"},
                                           ManagerCase{"metacity", Manager::Metacity, "metacity"},
                                           ManagerCase{"kwin_x11", Manager::KWin, "kwin_x11"},
                                           ManagerCase{"fluxbox", Manager::Fluxbox, "fluxbox"},
                                           ManagerCase{"icewm", Manager::IceWM, "icewm"}),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
