// A long run: 100,000 turns of random keys, messages and window openings,
// closings, moves and resizes (seeded, so every run is the same).  Nothing
// is misused, and the heap grows by no more than the records of the windows
// opened on the way, which the platform keeps for the whole run.
#include <gtest/gtest.h>

#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "driver/scene_helpers.h"
#include "platform/sim/records.h"
#include "scene/runner.h"
#include "state/entry.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QM_SOAK_ASAN 1
#endif

#ifdef QM_SOAK_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using nlohmann::json;

std::size_t HeapInUse()
{
#ifdef QM_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Soak {
    json scene;
    int opened = 0;  // windows the events open
};

Soak MakeSoak(int turns, uint32_t seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Soak soak;
    json &scene = soak.scene;
    scene = {{"screens", {{{"name", "Workbench"}, {"width", 320}, {"height", 200}}}},
             {"windows", json::array()},
             {"events", json::array()},
             {"max_turns", turns + 1},
             {"max_ticks", int64_t{1} << 40}};
    std::vector<std::string> open;
    int next = 0;
    auto window = [&] {
        std::string id = qmtest::Named("w", next++);
        open.push_back(id);
        return json{{"id", id},
                    {"title", "T" + id},
                    {"left", pick(-50, 300)},
                    {"top", pick(-50, 180)},
                    {"width", pick(0, 120)},
                    {"height", pick(0, 90)},
                    {"pattern", "card"}};
    };
    for (int i = 0; i < 6; i++) scene["windows"].push_back(window());
    const char keys[] = "!RrFfWwxQ";
    const char *classes[] = {"IDCMP_MOUSEBUTTONS", "IDCMP_MOUSEMOVE", "IDCMP_RAWKEY",
                             "IDCMP_NEWSIZE"};
    const char *codes[] = {"SELECTDOWN", "SELECTUP", "MENUDOWN", "WHEELUP", "IECODE_NOBUTTON"};
    json &events = scene["events"];
    for (int turn = 0; turn < turns; turn++) {
        int kind = pick(0, 99);
        json e = {{"after_turn", turn}};
        auto any = [&]() -> std::string & {
            return open[static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1))];
        };
        if (kind < 30) {
            e["key"] = std::string(1, keys[pick(0, sizeof keys - 2)]);
        } else if (kind < 55) {
            e["message"] = {{"class", classes[pick(0, 3)]},
                            {"code", codes[pick(0, 4)]},
                            {"mouse", {pick(-10, 60), pick(-10, 50)}}};
        } else if (kind < 62 || open.empty()) {
            e["open_window"] = window();
            soak.opened++;
        } else if (kind < 68) {
            std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1));
            e["close_window"] = open[at];
            open.erase(open.begin() + static_cast<long>(at));
        } else if (kind < 80) {
            e["move"] = kind < 78 ? any() : "mirror";
            e["to"] = {pick(-60, 330), pick(-60, 210)};
        } else if (kind < 92) {
            e["resize"] = kind < 90 ? any() : "mirror";
            e["to"] = {pick(0, 140), pick(0, 100)};
        } else {
            e["activate"] = kind < 98 ? json(any()) : json(nullptr);
        }
        events.push_back(std::move(e));
    }
    events.push_back({{"after_turn", turns - 1}, {"close", true}});
    return soak;
}

TEST(SoakTest, AHundredThousandTurnsOfEverythingMisuseNothingAndKeepOnlyWindowRecords)
{
    const int turns = 100000;
    Soak soak = MakeSoak(turns, 20261220);
    std::size_t before = 0, after = 0;
    qmsim::Program program = [&](int argc, char **argv) {
        before = HeapInUse();
        int code = MainQM(argc, argv);
        after = HeapInUse();
        return code;
    };
    qmsim::RunOptions options;
    options.record_calls = false;
    qmsim::RunResult result =
        qmsim::RunProgram(soak.scene, program, {"40", "30", "30", "0"}, options);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.report["exit_code"], 0);
    EXPECT_EQ(result.report["turns"], turns);
    EXPECT_TRUE(result.report["errors"].empty()) << result.report["errors"].dump();
    EXPECT_GT(soak.opened, 5000);

    // A record, the allocator's overhead and its share of the lists that
    // point to it; the rest is room for the painter's working space.  A leak
    // of four bytes a turn would not fit.
    const std::size_t perWindow = sizeof(sim::WinRecord) + 64;
    const std::size_t bound = (static_cast<std::size_t>(soak.opened) + 1) * perWindow + 64 * 1024;
    EXPECT_LE(after - std::min(after, before), bound)
        << "the heap grew by " << after - before << " bytes over " << turns << " turns and "
        << soak.opened << " windows opened (" << sizeof(sim::WinRecord) << " bytes a record)";
}

}  // namespace
