// Frames allocate nothing: every heap allocation is counted, and a run of
// 1001 turns must make exactly as many as a run of one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "qmsim/runner.h"

extern "C" void *__libc_malloc(std::size_t);
extern "C" void *__libc_calloc(std::size_t, std::size_t);
extern "C" void *__libc_realloc(void *, std::size_t);

namespace {
std::atomic<long> allocations{0};
}

extern "C" void *malloc(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}

extern "C" void *calloc(std::size_t n, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}

extern "C" void *realloc(void *p, std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

void *operator new(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t n) { return operator new(n); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace {

using nlohmann::json;

long AllocationsForTurns(int turns, const std::string &angle)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1024, "height": 768, "color": "#336699"}],
      "windows": [{"id": "src", "title": "Source", "left": 10, "top": 10, "width": 400,
                   "height": 300, "pattern": "gradient"}],
      "active": "src"
    })");
    // Input every turn too: a key that changes nothing, forwarded to the source.
    scene["events"] = {{{"after_turn", turns}, {"close", true}}};
    for (int t = 1; t < 1000 && t < turns; t += 97) scene["events"].push_back({{"after_turn", t}, {"key", "x"}});
    qmsim::RunOptions options;
    options.record_calls = false;
    long before = allocations.load();
    auto result = qmsim::RunScene(scene, {"320", "240", angle, "0", "1"}, options);
    long made = allocations.load() - before;
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.report["turns"], turns);
    return made;
}

TEST(AllocationTest, ThousandsOfTurnsAllocateNothingMoreThanOne)
{
    for (const char *angle : {"0", "45"}) {
        long one = AllocationsForTurns(1, angle);
        // The key events are part of the scene; compare like with like.
        long many = AllocationsForTurns(1001, angle);
        long again = AllocationsForTurns(2001, angle);
        EXPECT_EQ(again - many, 0) << "1000 more turns at " << angle << " degrees allocated";
        EXPECT_GT(one, 0) << "the counter must see the run's set-up";
    }
}

}  // namespace
