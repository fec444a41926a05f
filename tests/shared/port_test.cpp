// The display platforms' message port: input posted to a window of the
// program's own, and messages put to a port that hands them on.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/shared/port.h"
#include "platform/shared/window_base.h"

namespace {

struct Posting : testing::Test {
    shared::MessagePool pool{nullptr};
    shared::Stats stats;
    shared::WindowBase window;

    void SetUp() override
    {
        window.idcmp = IDCMP_MOUSEMOVE | IDCMP_MOUSEBUTTONS;
        window.window.BorderLeft = 4;
        window.window.BorderTop = 20;
    }
    int Queued() const
    {
        int n = 0;
        for (const Message *m = window.port.queue.head; m; m = m->mn_Succ) n++;
        return n;
    }
};

TEST_F(Posting, AMessageCarriesThePointerInWindowCoordinates)
{
    window.pointerX = 10;
    window.pointerY = 5;
    EXPECT_TRUE(shared::Post(pool, stats, window, IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x8000));
    auto *m = reinterpret_cast<IntuiMessage *>(shared::GetMsg(&window.port));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Class, (uint32)IDCMP_MOUSEBUTTONS);
    EXPECT_EQ(m->Code, SELECTDOWN);
    EXPECT_EQ(m->Qualifier, 0x8000);
    EXPECT_EQ(m->MouseX, 14);
    EXPECT_EQ(m->MouseY, 25);
    EXPECT_EQ(m->IDCMPWindow, &window.window);
    EXPECT_EQ(stats.posted, 1u);
}

TEST_F(Posting, AMoveMergesIntoOneStillWaiting)
{
    EXPECT_TRUE(shared::Post(pool, stats, window, IDCMP_MOUSEMOVE, 0, 0));
    window.pointerX = 30;
    EXPECT_FALSE(shared::Post(pool, stats, window, IDCMP_MOUSEMOVE, 0, 1));
    EXPECT_EQ(Queued(), 1);
    const auto *m = reinterpret_cast<const IntuiMessage *>(window.port.queue.head);
    EXPECT_EQ(m->MouseX, 34);
    EXPECT_EQ(m->Qualifier, 1);
    EXPECT_EQ(stats.posted, 2u);
    // Behind a button a move queues again.
    EXPECT_TRUE(shared::Post(pool, stats, window, IDCMP_MOUSEBUTTONS, SELECTUP, 0));
    EXPECT_TRUE(shared::Post(pool, stats, window, IDCMP_MOUSEMOVE, 0, 0));
    EXPECT_EQ(Queued(), 3);
}

TEST_F(Posting, OnlyWhatTheWindowAsksForWhileItIsOpen)
{
    EXPECT_FALSE(shared::Post(pool, stats, window, IDCMP_RAWKEY, 0x45, 0));
    window.closed = true;
    EXPECT_FALSE(shared::Post(pool, stats, window, IDCMP_MOUSEBUTTONS, SELECTDOWN, 0));
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(stats.posted, 0u);
}

TEST_F(Posting, InputBeyondAFullPoolIsCountedAsDropped)
{
    for (std::size_t i = 0; i < shared::PoolSize; i++)
        ASSERT_TRUE(shared::Post(pool, stats, window, IDCMP_MOUSEBUTTONS, SELECTDOWN, 0));
    EXPECT_FALSE(shared::Post(pool, stats, window, IDCMP_MOUSEBUTTONS, SELECTUP, 0));
    EXPECT_EQ(stats.dropped, 1u);
    shared::Empty(window.port, pool);
    EXPECT_EQ(Queued(), 0);
    EXPECT_FALSE(pool.Full());
}

const void *g_forwardedTo = nullptr;
uint32 g_forwardedClass = 0;

void Record(void *window, const IntuiMessage &m)
{
    g_forwardedTo = window;
    g_forwardedClass = m.Class;
}

TEST(DisplayPortTest, APortThatHandsOnForwardsInputAndRepliesAtOnce)
{
    shared::MessagePool pool{nullptr};
    int other = 0;  // the other program's window, as its record
    MsgPort port;
    port.kind = MsgPort::Kind::Forward;
    port.window = &other;
    shared::MessagePool::Slot *slot = pool.Take(nullptr);
    ASSERT_NE(slot, nullptr);
    slot->message.Class = IDCMP_MOUSEBUTTONS;
    g_forwardedTo = nullptr;
    shared::PutMsg(&port, &slot->message.ExecMessage, pool, Record);
    EXPECT_EQ(g_forwardedTo, &other);
    EXPECT_EQ(g_forwardedClass, (uint32)IDCMP_MOUSEBUTTONS);
    // Back in the pool, and nothing to take from such a port.
    EXPECT_EQ(slot->state, shared::MessagePool::State::Free);
    EXPECT_EQ(shared::GetMsg(&port), nullptr);
}

TEST(DisplayPortTest, AReplyGoesToTheReplyPortAndAMessageNotOfThePoolIsNotForwarded)
{
    shared::MessagePool pool{nullptr};
    MsgPort replies;
    MsgPort forward;
    forward.kind = MsgPort::Kind::Forward;
    Message own{};
    own.mn_ReplyPort = &replies;
    g_forwardedTo = nullptr;
    shared::PutMsg(&forward, &own, pool, Record);
    EXPECT_EQ(g_forwardedTo, nullptr);
    EXPECT_EQ(shared::GetMsg(&replies), &own);
    shared::ReplyMsg(&own, pool, Record);
    EXPECT_EQ(shared::GetMsg(&replies), &own);
    EXPECT_EQ(shared::GetMsg(&replies), nullptr);
}

}  // namespace
