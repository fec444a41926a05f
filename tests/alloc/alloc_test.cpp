// Frames allocate nothing: every heap allocation is counted through the
// turns after the first.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "scene/runner.h"
#include "state/qm.h"

extern "C" void *__libc_malloc(std::size_t);
extern "C" void *__libc_calloc(std::size_t, std::size_t);
extern "C" void *__libc_realloc(void *, std::size_t);
extern "C" void __libc_free(void *);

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
void operator delete(void *p) noexcept { __libc_free(p); }
void operator delete[](void *p) noexcept { __libc_free(p); }
void operator delete(void *p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::size_t) noexcept { __libc_free(p); }

namespace {

using nlohmann::json;

std::atomic<long> counted{0};

// The program's own loop, with the counter armed from the end of the first
// turn to the end of the last.
int CountingProgram(int, char **)
{
    IDOS->Delay(250);
    if (StartQM("Quadmirror - B.Norvelle", 320, 240, 0, 0, 45.0f)) {
        QM.copyinput = 1;
        long start = 0;
        for (int turn = 0; QM.Quit == 0; turn++) {
            IDOS->Delay(QM.Skip);
            WindowEventsQM();
            NewDisplayQM();
            if (turn == 0) start = allocations.load();
        }
        counted = allocations.load() - start;
    }
    CloseQM();
    return 0;
}

TEST(AllocationTest, AThousandTurnsAllocateNothing)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1024, "height": 768, "color": "#336699"}],
      "windows": [{"id": "src", "title": "Source", "left": 10, "top": 10, "width": 400,
                   "height": 300, "pattern": "gradient"}],
      "active": "src"
    })");
    // Input in every turn: keys acted on and moves, all forwarded to the
    // source, whose owner replies them.
    for (int t = 1; t <= 1000; t++) {
        scene["events"].push_back({{"after_turn", t}, {"key", t % 2 ? "R" : "x"}});
        scene["events"].push_back(
            {{"after_turn", t}, {"message", {{"class", 0x10}, {"code", 0}, {"mouse", {t % 300, 50}}}}});
    }
    scene["events"].push_back({{"after_turn", 1001}, {"close", true}});
    qmsim::RunOptions options;
    options.record_calls = false;
    counted = -1;
    auto result = qmsim::RunProgram(scene, CountingProgram, {}, options);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.report["turns"], 1002);
    EXPECT_EQ(result.report["dropped"], 0);
    EXPECT_EQ(counted.load(), 0) << "heap allocations in 1001 turns after the first";
    // The counter works: the run as a whole allocated.
    EXPECT_GT(allocations.load(), 1000);
}

}  // namespace
