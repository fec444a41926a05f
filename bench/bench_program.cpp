// Frames per second of the whole program on the sim at Skip 0.
#include <benchmark/benchmark.h>

#include <string>

#include "scene/runner.h"

namespace {

using nlohmann::json;

void Program(benchmark::State &state, int width, int height, const char *angle)
{
    const int turns = 200;
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1920, "height": 1080, "color": "#336699"}],
      "windows": [{"id": "src", "title": "Source", "left": 0, "top": 0, "width": 648,
                   "height": 504, "pattern": "card"}],
      "active": "src"
    })");
    scene["events"] = {{{"after_turn", turns}, {"close", true}}};
    qmsim::RunOptions options;
    options.record_calls = false;
    const std::vector<std::string> args = {std::to_string(width), std::to_string(height), angle,
                                           "0"};
    for (auto _ : state) {
        auto result = qmsim::RunScene(scene, args, options);
        if (result.status != 0) state.SkipWithError(result.message.c_str());
    }
    state.counters["frames/s"] =
        benchmark::Counter((double)turns, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(Program, 640x480_0deg, 640, 480, "0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Program, 640x480_45deg, 640, 480, "45")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
