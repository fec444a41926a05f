// Frames allocate nothing: the real program, run for twice the turns with
// input in every one, allocates no more than the shorter run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "scene/runner.h"
#include "state/entry.h"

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

// Heap allocations between the program's entry and its return: start-up
// and shutdown cost the same in every run, so only the turns can make a
// longer run allocate more.
long counted = -1;

int CountedMain(int argc, char **argv)
{
    long before = allocations.load();
    int status = MainQM(argc, argv);
    counted = allocations.load() - before;
    return status;
}

// The program on one source window, with input in every turn: keys acted
// on and moves, all forwarded to the source, whose owner replies them.
json BusyScene(int turns)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1024, "height": 768, "color": "#336699"}],
      "windows": [{"id": "src", "title": "Source", "left": 10, "top": 10, "width": 400,
                   "height": 300, "pattern": "gradient"}],
      "active": "src"
    })");
    for (int t = 1; t < turns; t++) {
        scene["events"].push_back({{"after_turn", t}, {"key", t % 2 ? "R" : "x"}});
        scene["events"].push_back(
            {{"after_turn", t},
             {"message", {{"class", 0x10}, {"code", 0}, {"mouse", {t % 300, 50}}}}});
    }
    scene["events"].push_back({{"after_turn", turns}, {"close", true}});
    return scene;
}

// Runs the real program for the given number of turns with calls left
// unrecorded; returns what it allocated.
long ProgramAllocations(int turns)
{
    qmsim::RunOptions options;
    options.record_calls = false;
    counted = -1;
    // 320 x 240 at 45 degrees, no pause between turns, input forwarded.
    auto result =
        qmsim::RunProgram(BusyScene(turns), CountedMain, {"320", "240", "45", "0", "1"}, options);
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.report["exit_code"], 0);
    EXPECT_EQ(result.report["turns"], turns + 1);
    EXPECT_EQ(result.report["dropped"], 0);
    return counted;
}

TEST(AllocationTest, TwiceTheTurnsAllocateNothingMore)
{
    long shorter = ProgramAllocations(500);
    long longer = ProgramAllocations(1000);
    // The counter works: start-up allocates.
    EXPECT_GT(shorter, 0);
    EXPECT_LE(longer, shorter) << "500 more turns allocated " << longer - shorter << " more times";
}

}  // namespace
