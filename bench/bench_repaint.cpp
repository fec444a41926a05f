// The sim's repaints: N windows on a screen, each moved once while the
// program runs.  The cost follows the area the moves uncover, not N x N.
#include <benchmark/benchmark.h>

#include <string>

#include "scene/runner.h"

namespace {

// "w" + std::to_string(n) would do, but g++ 12 misreads a literal + a
// temporary as an overflowing copy (-Wstringop-overflow) when optimising.
std::string Named(const char *prefix, int n)
{
    std::string name = prefix;
    name += std::to_string(n);
    return name;
}

using nlohmann::json;

void WindowMoves(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    json scene = {{"screens", {{{"name", "Workbench"}, {"width", 1920}, {"height", 1080}}}},
                  {"windows", json::array()},
                  {"events", json::array()}};
    for (int i = 0; i < n; i++) {
        scene["windows"].push_back({{"id", Named("w", i)},
                                    {"left", (i * 37) % 1700},
                                    {"top", (i * 53) % 900},
                                    {"width", 200},
                                    {"height", 150}});
        scene["events"].push_back({{"after_turn", 0},
                                   {"move", Named("w", i)},
                                   {"to", {(i * 91) % 1700, (i * 29) % 900}}});
    }
    scene["events"].push_back({{"after_turn", 1}, {"close", true}});
    qmsim::RunOptions options;
    options.record_calls = false;
    for (auto _ : state) {
        auto result = qmsim::RunScene(scene, {"64", "48", "0", "0"}, options);
        if (result.status != 0) state.SkipWithError(result.message.c_str());
    }
    state.counters["moves/s"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(WindowMoves)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
