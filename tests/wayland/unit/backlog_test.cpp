// The input that waits inside the platform while every message is out:
// oldest first, bounded, the oldest dropped for the newest.
#include <gtest/gtest.h>

#include "platform/wayland/library/platform.h"

namespace qmw {
namespace {

InputEvent Key(uint32_t keysym)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.keysym = keysym;
    e.press = true;
    return e;
}

TEST(BacklogTest, OldestFirst)
{
    InputBacklog b;
    EXPECT_EQ(b.Front(), nullptr);
    EXPECT_TRUE(b.Push(Key(1)));
    EXPECT_TRUE(b.Push(Key(2)));
    ASSERT_NE(b.Front(), nullptr);
    EXPECT_EQ(b.Front()->keysym, 1u);
    b.Pop();
    EXPECT_EQ(b.Front()->keysym, 2u);
    b.Pop();
    EXPECT_EQ(b.Front(), nullptr);
    b.Pop();  // nothing to pop: nothing happens
    EXPECT_EQ(b.Size(), 0u);
}

TEST(BacklogTest, FullDropsTheOldest)
{
    // On the heap: the ring is 4096 events.
    auto b = std::make_unique<InputBacklog>();
    for (uint32_t i = 0; i < InputBacklog::kMost; i++) ASSERT_TRUE(b->Push(Key(i)));
    EXPECT_FALSE(b->Push(Key(99999)));
    EXPECT_EQ(b->Size(), InputBacklog::kMost);
    EXPECT_EQ(b->Front()->keysym, 1u);
    for (std::size_t i = 1; i < InputBacklog::kMost; i++) b->Pop();
    EXPECT_EQ(b->Front()->keysym, 99999u);
}

TEST(BacklogTest, WrapsAround)
{
    auto b = std::make_unique<InputBacklog>();
    for (uint32_t round = 0; round < 3; round++) {
        for (uint32_t i = 0; i < 3000; i++) ASSERT_TRUE(b->Push(Key(round * 10000 + i)));
        for (uint32_t i = 0; i < 3000; i++) {
            ASSERT_EQ(b->Front()->keysym, round * 10000 + i);
            b->Pop();
        }
    }
    EXPECT_EQ(b->Size(), 0u);
}

}  // namespace
}  // namespace qmw
