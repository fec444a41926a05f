// A change repaints only what it uncovers or covers: the program's drawing
// elsewhere stays, and the screen always shows what a full repaint shows.
#include <gtest/gtest.h>

#include <random>

#include "platform/sim/paint.h"
#include "driver/machine.h"
#include "driver/scene_helpers.h"

namespace {

using nlohmann::json;

sim::ScreenRecord &Record(qmsim::Machine &m, const char *screen)
{
    return *static_cast<sim::ScreenRecord *>(m.platform().FindScreen(screen)->Platform);
}

TEST(RepaintTest, DrawingAwayFromAChangeStaysAndUnderItGoes)
{
    qmsim::Machine m(json::parse(R"({
      "screens": [{"name": "Workbench", "width": 200, "height": 150, "color": "#0000ff"}],
      "windows": [{"id": "back", "left": 40, "top": 30, "width": 60, "height": 50}],
      "events": [{"tick": 1, "move": "back", "to": [100, 70]},
                 {"tick": 2, "resize": "back", "to": [90, 60]},
                 {"tick": 3, "open_window": {"id": "over", "left": 0, "top": 60, "width": 30,
                                             "height": 40, "color": "#ff0000"}},
                 {"tick": 4, "close_window": "over"}]
    })"));
    // Outer 0..28 x 60..104: the mirror's inner (2, 2) is screen (6, 82).
    struct Window *mirror = m.OpenMirror(0, 60, 20, 20);
    ASSERT_NE(mirror, nullptr);
    m.set().gfx()->WritePixel(mirror->RPort, 2, 2);
    ASSERT_EQ(m.Pixel("Workbench", 6, 82), 0xFFFFFFu);
    m.set().dos()->Delay(1);
    EXPECT_EQ(m.Pixel("Workbench", 6, 82), 0xFFFFFFu) << "a move elsewhere";
    EXPECT_EQ(m.Pixel("Workbench", 50, 40), 0x0000FFu);
    m.set().dos()->Delay(1);
    EXPECT_EQ(m.Pixel("Workbench", 6, 82), 0xFFFFFFu) << "a resize elsewhere";
    m.set().dos()->Delay(1);
    EXPECT_EQ(m.Pixel("Workbench", 6, 82), 0xFF0000u) << "a window opened over it";
    m.set().dos()->Delay(1);
    EXPECT_EQ(m.Pixel("Workbench", 6, 82), 0x000000u) << "uncovered: the mirror's black";
    EXPECT_EQ(m.Pixel("Workbench", 30, 82), 0x0000FFu) << "uncovered: the background";
}

// Seeded: moves, resizes, openings and closings of windows of every fill,
// some with negative borders, some partly off the screen.
TEST(RepaintTest, EveryChangeLeavesWhatAFullRepaintShows)
{
    std::mt19937 rng(20261220);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char *fills[] = {"gradient", "checker", "card"};
    auto window = [&](int n) {
        json w = {{"id", qmtest::Named("w", n)},
                  {"left", pick(-40, 180)},
                  {"top", pick(-40, 130)},
                  {"width", pick(0, 90)},
                  {"height", pick(0, 70)},
                  {"borders", {pick(-6, 8), pick(-6, 20), pick(-6, 8), pick(-6, 8)}}};
        if (n % 4 == 3)
            w["color"] = "#20c040";
        else
            w["pattern"] = fills[n % 4];
        return w;
    };
    json scene = {{"screens", {{{"name", "Workbench"}, {"width", 200}, {"height", 150}}}},
                  {"windows", json::array()},
                  {"events", json::array()}};
    int count = 0;
    for (; count < 10; count++) scene["windows"].push_back(window(count));
    std::vector<int> open;
    for (int i = 0; i < 10; i++) open.push_back(i);
    const int changes = 400;
    for (int tick = 1; tick <= changes; tick++) {
        json e = {{"tick", tick}};
        int kind = pick(0, 3);
        if (open.empty()) kind = 3;
        if (kind == 3) {
            e["open_window"] = window(count);
            open.push_back(count++);
        } else {
            std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1));
            std::string id = qmtest::Named("w", open[at]);
            if (kind == 0) e["move"] = id, e["to"] = {pick(-60, 200), pick(-60, 150)};
            if (kind == 1) e["resize"] = id, e["to"] = {pick(0, 120), pick(0, 90)};
            if (kind == 2) e["close_window"] = id, open.erase(open.begin() + static_cast<long>(at));
        }
        scene["events"].push_back(e);
    }
    qmsim::Machine m(scene);
    ASSERT_NE(m.OpenMirror(30, 20, 50, 40), nullptr);
    sim::ScreenRecord &screen = Record(m, "Workbench");
    int differing = 0;
    for (int tick = 1; tick <= changes && differing < 5; tick++) {
        m.set().dos()->Delay(1);
        std::vector<uint32_t> shown = screen.bitmap.pixels;
        sim::PaintScreen(screen, {0, 0, 200, 150});
        if (shown != screen.bitmap.pixels) {
            differing++;
            ADD_FAILURE() << "after " << scene["events"][static_cast<std::size_t>(tick - 1)].dump();
        }
    }
}

}  // namespace
