// Input another client makes up with XSendEvent is not the user's: it must
// neither command the mirror nor be forwarded as real input to the source.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "forger.h"
#include "xev_desk.h"
#include "xev_log.h"

namespace qmtest {
namespace {

class ForgedInputTest : public XevDesk {
protected:
    const std::vector<std::string> &XevOptions() const override
    {
        static const std::vector<std::string> buttons{"-event", "button"};
        return buttons;
    }
};

TEST_F(ForgedInputTest, SentEventsAreNeitherCommandsNorForwarded)
{
    XTools &x = *x_;
    Child &xev = *xev_;
    auto begun = Mirror({"240", "180", "0", "5", "0"});
    ASSERT_TRUE(begun);
    MirrorRun &run = *begun;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "Event Tester"; }));
    Forger forger(session_->Display());
    ASSERT_TRUE(forger.Ok());
    // Nothing is to happen after each forged burst: a second is ample for
    // the program to have acted on the events had it taken them.
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::seconds(1)); };

    // Forwarding on, a turn, the previous window: none of them taken.
    for (const char c : {'!', 'R', 'w'}) ASSERT_TRUE(forger.Key(run.Window(), c));
    settle();
    std::optional<Status> now = run.Title();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->copyinput, 0);
    EXPECT_EQ(now->angle, 0);
    EXPECT_EQ(now->name, "Event Tester");

    // The user's own '!' is.
    ASSERT_TRUE(run.Keys({"exclam"}));
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput == 1; }));

    // A forged click is not forwarded, the user's is.
    const std::optional<Rect> m = run.Inner();
    ASSERT_TRUE(m);
    ASSERT_TRUE(forger.Click(run.Window(), m->w / 2, m->h / 2));
    settle();
    EXPECT_TRUE(Only(ReadXevLog(xev.Out()), "ButtonPress", false).empty()) << xev.Out();
    ASSERT_TRUE(x.Click(m->x + m->w / 2, m->y + m->h / 2));
    EXPECT_TRUE(xev.WaitForOut("ButtonPress", Seconds(10))) << xev.Out();
    EXPECT_FALSE(Only(ReadXevLog(xev.Out()), "ButtonPress", false).empty()) << xev.Out();

    // Last, as the window manager may believe it too: the mirror's end.
    ASSERT_TRUE(forger.Destroyed(run.Window()));
    settle();
    EXPECT_FALSE(run.Process().WaitExit(Seconds(0))) << "the forged end was taken";
    run.Process().Stop();
}

// A client list of 100,000 ids that name no window, and the root: the
// program goes on answering its keys and its close request, and the real
// source stays its source.
TEST_F(ForgedInputTest, AClientListOfBogusIdsHoldsNothingUp)
{
    auto begun = Mirror({"240", "180", "0", "5", "0"});
    ASSERT_TRUE(begun);
    MirrorRun &run = *begun;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.name == "Event Tester"; }));
    Forger forger(session_->Display());
    ASSERT_TRUE(forger.Ok());
    std::vector<WindowId> ids{forger.Root(), source_};
    // Far above any id the server hands out here.
    for (WindowId id = 0x7f000000; ids.size() < 100002; id += 3) ids.push_back(id);
    ASSERT_TRUE(forger.SetClientList(ids));
    ASSERT_TRUE(run.Keys({"R"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &s) { return s.angle == 15; }, Seconds(15)));
    // Written again with the ids turned round: all of them new to a list.
    std::reverse(ids.begin(), ids.end());
    ASSERT_TRUE(forger.SetClientList(ids));
    ASSERT_TRUE(run.Keys({"W"}));
    const std::optional<Status> after =
        run.WaitForTitle([](const Status &s) { return s.win != 0 || s.angle == 15; }, Seconds(15));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, "Event Tester");
    ::kill(run.Process().Pid(), SIGTERM);
    EXPECT_TRUE(run.Process().WaitExit(Seconds(15))) << "the close request waited";
}

// A flood of real input while the program sits in a long pause: the queue
// it keeps stays bounded, dropping the oldest input (counted), and the
// close request still ends it.
TEST_F(ForgedInputTest, AFloodOfInputIsBoundedAndTheCloseStillArrives)
{
    // Two seconds between turns: the pool of 64 fills at once.
    auto begun = Mirror({"200", "150", "0", "100"}, Env{{{"QUADMIRROR_STATS", "frame"}}, {}});
    ASSERT_TRUE(begun);
    MirrorRun &run = *begun;
    ASSERT_TRUE(x_->Activate(run.Window()));
    Forger forger(session_->Display());
    ASSERT_TRUE(forger.Ok());
    ASSERT_TRUE(forger.Flood('x', 20000));
    const auto dropped = [&] {
        const std::string err = run.Process().Err();
        const std::size_t at = err.rfind(" dropped ");
        return at == std::string::npos ? 0L : std::atol(err.c_str() + at + 9);
    };
    EXPECT_TRUE(Eventually(Seconds(30), [&] { return dropped() > 0; }))
        << run.Process().Err().substr(0, 400);
    ::kill(run.Process().Pid(), SIGTERM);
    const std::optional<int> code = run.Process().WaitExit(Seconds(30));
    ASSERT_TRUE(code) << "the close request was lost";
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace qmtest
