// A close request ends the program however long the pause it is in: the
// window manager's close, the mirror destroyed, a signal; during the
// start-up pause without opening the mirror; and with a server that no
// longer answers, after a deadline.
#include <signal.h>

#include "xev_desk.h"

namespace qmtest {
namespace {

enum class End { Signal, Manager, Destroyed };

struct LongPaceCase {
    const char *label;
    End end;
};

void PrintTo(const LongPaceCase &c, std::ostream *os) { *os << c.label; }

class LongPaceTest : public XevDesk, public ::testing::WithParamInterface<LongPaceCase> {};

TEST_P(LongPaceTest, ACloseRequestEndsTheLongestPause)
{
    XTools &x = *x_;
    // 2^31 - 1 ticks between frames, some 500 days: the first frame, and
    // the title it shows, never come.
    ASSERT_TRUE(x.Activate(source_));
    MirrorRun run(*session_, {"200", "150", "0", "2147483647"});
    Child &qm = run.Process();
    ASSERT_TRUE(qm.WaitForOut("Source window is", Seconds(30))) << qm.Err();
    const std::optional<WindowId> mirror = x.FindWindow("Quadmirror - B.Norvelle");
    ASSERT_TRUE(mirror);
    switch (GetParam().end) {
    case End::Signal: ::kill(qm.Pid(), SIGTERM); break;
    case End::Manager:
        ASSERT_TRUE(x.Activate(*mirror));
        ASSERT_TRUE(x.Keys({"alt+F4"}));
        break;
    case End::Destroyed:
        ASSERT_EQ(qmtest::Run({"xdotool", "windowclose", std::to_string(*mirror)}, x.Environment())
                      .exit,
                  0);
        break;
    }
    const std::optional<int> code = qm.WaitExit(Seconds(15));
    ASSERT_TRUE(code) << "still in its pause";
    EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, LongPaceTest,
                         ::testing::Values(LongPaceCase{"Terminated", End::Signal},
                                           LongPaceCase{"ClosedByTheManager", End::Manager},
                                           LongPaceCase{"Destroyed", End::Destroyed}),
                         [](const auto &info) { return std::string(info.param.label); });

// Before the pause is over nothing is open: the signal ends the run there,
// by that signal, and the mirror never opens.
class StartupCloseTest : public XevDesk {};

TEST_F(StartupCloseTest, ASignalDuringThePauseEndsTheRunWithoutTheMirror)
{
    XTools &x = *x_;
    MirrorRun run(*session_, {"200", "150"}, RealPause());
    Child &qm = run.Process();
    ASSERT_TRUE(qm.WaitForOut("Now click", Seconds(30))) << qm.Err();
    ::kill(qm.Pid(), SIGTERM);
    // A death by a signal has no exit code: Signal() says which.
    ASSERT_TRUE(Eventually(Seconds(15), [&] {
        qm.WaitExit(Seconds(0));
        return qm.Signal() != 0;
    }));
    EXPECT_EQ(qm.Signal(), SIGTERM);
    qm.Drain();
    EXPECT_EQ(qm.Out(), "Now click the window you want to clone within 10 secondes...\n");
    EXPECT_FALSE(x.FindWindow("Quadmirror", Seconds(0)));
    const Result devices = qmtest::Run({"xinput", "list", "--name-only"}, x.Environment());
    EXPECT_EQ(devices.out.find("quadmirror-"), std::string::npos) << devices.out;
}

// A server stopped (SIGSTOP) answers nothing: the close still ends the
// program, after the cleanup's deadline.
class StoppedServerTest : public XevDesk {};

TEST_F(StoppedServerTest, TheCleanupGivesUpOnAServerThatDoesNotAnswer)
{
    auto run = Mirror({"200", "150", "0", "5", "1"});
    ASSERT_TRUE(run);
    const pid_t server = session_->ServerPid();
    ASSERT_GT(server, 0);
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    ::kill(run->Process().Pid(), SIGTERM);
    const std::optional<int> code = run->Process().WaitExit(Seconds(30));
    ::kill(server, SIGCONT);
    ASSERT_TRUE(code) << "waited for the server for ever";
    run->Process().Drain();
    EXPECT_NE(run->Process().Err().find("did not answer"), std::string::npos)
        << run->Process().Err();
}

}  // namespace
}  // namespace qmtest
