// The band workers: every item run once per call, all done on return.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/x11/pixels/bands.h"
#include "platform/x11/windows/titles.h"

namespace {

TEST(BandsTest, EveryItemRunsExactlyOnceAndIsDoneOnReturn)
{
    for (int helpers : {0, 1, 3}) {
        qmx::Bands bands(helpers);
        for (int count : {0, 1, 2, 7, 200}) {
            SCOPED_TRACE(testing::Message() << helpers << " helpers, " << count << " items");
            // Several calls on the same workers: a later call must not see
            // an earlier one's items.
            for (int call = 0; call < 3; call++) {
                std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
                bands.Run(count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
                int wrong = 0;
                for (const std::atomic<int> &r : runs) wrong += r.load() != 1;
                EXPECT_EQ(wrong, 0) << "call " << call;
            }
        }
    }
}

// Also in the first call, made at once after construction, before the
// helpers' threads may have started.
TEST(BandsTest, HelpersTakeAShareFromTheFirstCall)
{
    qmx::Bands bands(3);
    for (int call = 0; call < 2; call++) {
        SCOPED_TRACE(call);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        // The first item waits until another has begun (ten seconds at
        // most), so one thread alone cannot run them all.
        std::atomic<int> entered{0};
        bands.Run(8, [&](int) {
            entered.fetch_add(1);
            for (int wait = 0; wait < 10000 && entered.load() < 2; wait++)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_GT(threads.size(), 1u);
    }
}

TEST(AsciiOnlyTest, KeepsAsciiAndMarksTheRest)
{
    EXPECT_EQ(qmx::AsciiOnly("Calc 1+1=2\t~"), "Calc 1+1=2\t~");
    EXPECT_EQ(qmx::AsciiOnly("caf\xC3\xA9"), "caf??");
    EXPECT_EQ(qmx::AsciiOnly("\x7F\x80\xFF"), "\x7F??");
    EXPECT_EQ(qmx::AsciiOnly(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(qmx::AsciiOnly(""), "");
}

}  // namespace
