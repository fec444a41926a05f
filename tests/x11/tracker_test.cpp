// The X11 platform's tracker in this process against a private server,
// with no window manager (the list is then the viewable top-level windows
// themselves) or with this test acting as one: what records it keeps as
// windows come and go, and what a change costs it in requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/intuition.h"
#include "platform/x11/connection/conn.h"
#include "platform/x11/connection/events.h"
#include "platform/x11/library/records.h"
#include "platform/x11/library/tracker.h"
#include "eventually.h"
#include "tracker_desk.h"
#include "tracker_requests.h"
#include "xsession.h"

namespace qmtest {
namespace {

class TrackerTest : public ::testing::Test {
protected:
    // manager: this test acts as an EWMH one; real: one of Debian's runs.
    void Begin(int windows, bool manager, std::optional<Manager> real = std::nullopt)
    {
        session_ = std::make_unique<XSession>(
            ServerOptions{1280, 800, true, real.has_value(), real.value_or(Manager::Openbox)});
        ASSERT_TRUE(session_->Ok()) << session_->Why();
        setenv("DISPLAY", session_->Display().c_str(), 1);
        desk_ = std::make_unique<Desk>(session_->Display());
        ASSERT_TRUE(desk_->Ok());
        if (manager) desk_->ActAsManager();
        windows_ = desk_->Open(windows);
        if (manager) desk_->SetClientList(windows_);
        std::string why;
        conn_ = qmx::Conn::Open(&why);
        ASSERT_TRUE(conn_) << why;
        tracker_ = std::make_unique<qmx::Tracker>(*conn_, screen_, intuition_, bitmap_);
        tracker_->Start();
        Settle();
    }

    // Every event there is taken, then the records brought up to date, as
    // the platform's pump does.
    void Settle()
    {
        conn_->Sync();
        qmx::Event e;
        while (qmx::PeekEvent(*conn_, e)) {
            qmx::NextEvent(*conn_, e);
            tracker_->OnEvent(e);
        }
        tracker_->Settle([](qmx::WindowRecord &) {});
    }

    // One pause of the program: the records settle, then the program runs.
    void Turn()
    {
        tracker_->TurnEnded();
        Settle();
    }

    // The windows on the screen's list, as the program walks it.
    std::vector<unsigned long> Listed() const
    {
        std::vector<unsigned long> out;
        for (const struct Window *w = screen_.FirstWindow; w; w = w->NextWindow)
            out.push_back(static_cast<const qmx::WindowRecord *>(w->Platform)->xwin);
        return out;
    }

    bool IsListed(unsigned long window) const
    {
        for (unsigned long w : Listed())
            if (w == window) return true;
        return false;
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<Desk> desk_;
    std::unique_ptr<qmx::Conn> conn_;
    struct Screen screen_ {};
    struct IntuitionBase intuition_ {};
    struct BitMap bitmap_ {};
    std::unique_ptr<qmx::Tracker> tracker_;
    std::vector<unsigned long> windows_;
};

// A record the program may hold stays, marked closed, through the turn in
// which the program sees it closed and one more; one the program never
// saw goes at once; churning windows leaves nothing behind.
TEST_F(TrackerTest, ClosedRecordsGoOnceTheProgramCannotReachThem)
{
    Begin(10, false);
    const std::size_t base = tracker_->Held();
    ASSERT_EQ(base, windows_.size());

    const unsigned long seen = desk_->Open(1)[0];
    Turn();
    qmx::WindowRecord *record = tracker_->Live(seen);
    ASSERT_NE(record, nullptr);
    desk_->Destroy(seen);
    Turn();
    // The program's plain pointer still reads a valid record.
    EXPECT_TRUE(record->closed);
    EXPECT_FALSE(IsListed(seen));
    EXPECT_EQ(record->xwin, seen);
    EXPECT_EQ(tracker_->Held(), base + 1);
    Turn();
    EXPECT_EQ(tracker_->Held(), base + 1) << "gone before the program looked again";
    Turn();
    EXPECT_EQ(tracker_->Held(), base);

    // Opened and closed within one pause: the program never had it.
    const unsigned long unseen = desk_->Open(1)[0];
    Settle();
    ASSERT_NE(tracker_->Live(unseen), nullptr);
    desk_->Destroy(unseen);
    Settle();
    EXPECT_EQ(tracker_->Held(), base);

    for (int i = 0; i < 300; i++) {
        const unsigned long w = desk_->Open(1)[0];
        Turn();
        desk_->Destroy(w);
        Turn();
    }
    EXPECT_LE(tracker_->Held(), base + 2);
    EXPECT_EQ(Listed().size(), windows_.size());
}

// Without a manager a change costs requests for the windows it names, not
// for every top-level window; and the list stays true through each kind of
// change, a manager's leaving among them.
TEST_F(TrackerTest, WithoutAManagerAChangeIsLookedAtAlone)
{
    Begin(600, true);
    desk_->StopManaging();
    // Read whole at the first change once the manager has gone.
    const unsigned long first = desk_->Open(1)[0];
    Settle();
    EXPECT_TRUE(IsListed(first));
    EXPECT_EQ(Listed().size(), windows_.size() + 1);

    const unsigned long blinking = windows_.back();
    const unsigned long before = RequestsMade(*conn_);
    desk_->Map(blinking, false);
    Settle();
    EXPECT_FALSE(IsListed(blinking));
    desk_->Map(blinking, true);
    Settle();
    EXPECT_TRUE(IsListed(blinking));
    // Before: two requests for each of the 600 windows at each settle.
    EXPECT_LT(RequestsMade(*conn_) - before, 100u);

    const unsigned long host = windows_[0], moved = windows_[1], gone = windows_[2];
    struct Case {
        const char *what;
        std::function<void()> act;
        const unsigned long *window;
        bool listed;
    };
    unsigned long menu = 0, fresh = 0;
    const Case cases[] = {
        {"unmapped", [&] { desk_->Map(host, false); }, &host, false},
        {"mapped again", [&] { desk_->Map(host, true); }, &host, true},
        {"moved into another", [&] { desk_->Reparent(moved, host); }, &moved, false},
        {"the other still listed", [] {}, &host, true},
        {"destroyed", [&] { desk_->Destroy(gone); }, &gone, false},
        {"override-redirect", [&] { menu = desk_->OpenOverride(); }, &menu, false},
        {"new", [&] { fresh = desk_->Open(1)[0]; }, &fresh, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        Settle();
        EXPECT_EQ(IsListed(*c.window), c.listed);
    }
    EXPECT_EQ(Listed().size(), windows_.size() + 1 - 2 + 1);
    // The newest mapped heads the list.
    EXPECT_EQ(Listed().front(), fresh);
}

// A manager without EWMH that maps a client's frame and only then sets
// WM_STATE on the client inside (twm does): the list follows the WM_STATE,
// though no event of the root names the frame again.
TEST_F(TrackerTest, WithoutEwmhAClientGivenWmStateAfterItsFrameIsListed)
{
    Begin(3, false);
    const auto [frame, client] = desk_->OpenFramed();
    Settle();
    // Until then the frame stands for its own client.
    ASSERT_TRUE(IsListed(frame));
    desk_->SetWmState(client);
    Settle();
    EXPECT_TRUE(IsListed(client));
    EXPECT_FALSE(IsListed(frame));
    EXPECT_EQ(Listed().size(), windows_.size() + 1);
}

// The same under twm, which maps a client's frame before it sets the
// client's WM_STATE: each new window is listed as itself, not its frame.
TEST_F(TrackerTest, UnderTwmNewWindowsAreListedAsThemselves)
{
    if (!OnPath("twm")) GTEST_SKIP() << "twm is not installed";
    Begin(2, false, Manager::Twm);
    const std::vector<unsigned long> fresh = desk_->Open(3);
    for (unsigned long w : fresh) {
        const bool listed = Eventually(Seconds(10), [&] {
            Settle();
            return IsListed(w);
        });
        EXPECT_TRUE(listed) << std::hex << w;
    }
    EXPECT_EQ(Listed().size(), windows_.size() + fresh.size());
}

}  // namespace
}  // namespace qmtest
