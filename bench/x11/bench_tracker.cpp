// What keeping the window list true costs the X11 platform's tracker,
// under Xvfb started here, with the bench acting as the window manager:
//   ClientListWrite/N  a client list of N ids that name no window (new ones
//                      each time, as a churning writer makes them) beside
//                      the real windows, written and settled
//   MapAmong/N         one window of N unmapped and mapped again, settled
//   MapAmongBare/N     the same without a window manager, where the list is
//                      the viewable top-level windows themselves
//   Churn/N            N windows opened and closed in turn without a window
//                      manager, each settled with a turn of the program
//                      between: heap_kb is what the records kept then
// Each iteration of the first three is one write or one unmap-and-map, from
// the request to the tracker's list being true again.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/intuition.h"
#include "platform/x11/connection/conn.h"
#include "platform/x11/connection/events.h"
#include "platform/x11/library/tracker.h"
#include "process.h"
#include "tracker_desk.h"
#include "xsession.h"

namespace {

struct World {
    std::unique_ptr<qmtest::XSession> session;
    std::unique_ptr<qmtest::Desk> desk;
    std::unique_ptr<qmx::Conn> conn;
    struct Screen screen {};
    struct IntuitionBase intuition {};
    struct BitMap bitmap {};
    std::unique_ptr<qmx::Tracker> tracker;
    std::vector<unsigned long> windows;

    // Takes every event there is, then brings the records up to date.
    void Settle()
    {
        conn->Sync();
        qmx::Event e;
        while (qmx::PeekEvent(*conn, e)) {
            qmx::NextEvent(*conn, e);
            tracker->OnEvent(e);
        }
        tracker->Settle([](qmx::WindowRecord &) {});
    }
};

std::unique_ptr<World> MakeWorld(int windows, bool manager = true)
{
    auto w = std::make_unique<World>();
    w->session = std::make_unique<qmtest::XSession>(qmtest::ServerOptions{1280, 800, true, false});
    if (!w->session->Ok()) return nullptr;
    setenv("DISPLAY", w->session->Display().c_str(), 1);
    w->desk = std::make_unique<qmtest::Desk>(w->session->Display());
    if (!w->desk->Ok()) return nullptr;
    if (manager) w->desk->ActAsManager();
    w->windows = w->desk->Open(windows);
    if (manager) w->desk->SetClientList(w->windows);
    std::string why;
    w->conn = qmx::Conn::Open(&why);
    if (!w->conn) return nullptr;
    w->tracker = std::make_unique<qmx::Tracker>(*w->conn, w->screen, w->intuition, w->bitmap);
    w->tracker->Start();
    w->Settle();
    return w;
}

void ClientListWrite(benchmark::State &state)
{
    auto w = MakeWorld(50);
    if (!w) {
        state.SkipWithError("no X server");
        return;
    }
    unsigned long next = 0x7f000000;  // far above the ids the server hands out here
    for (auto _ : state) {
        std::vector<unsigned long> ids = w->windows;
        for (long i = 0; i < state.range(0); i++) ids.push_back(next += 3);
        w->desk->SetClientList(ids);
        w->Settle();
    }
}
BENCHMARK(ClientListWrite)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void MapAmong(benchmark::State &state)
{
    auto w = MakeWorld((int)state.range(0));
    if (!w) {
        state.SkipWithError("no X server");
        return;
    }
    const unsigned long blinking = w->windows.back();
    for (auto _ : state) {
        w->desk->Map(blinking, false);
        w->Settle();
        w->desk->Map(blinking, true);
        w->Settle();
    }
}
BENCHMARK(MapAmong)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void MapAmongBare(benchmark::State &state)
{
    auto w = MakeWorld((int)state.range(0), false);
    if (!w) {
        state.SkipWithError("no X server");
        return;
    }
    const unsigned long blinking = w->windows.back();
    for (auto _ : state) {
        w->desk->Map(blinking, false);
        w->Settle();
        w->desk->Map(blinking, true);
        w->Settle();
    }
}
BENCHMARK(MapAmongBare)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Churn(benchmark::State &state)
{
    auto w = MakeWorld(10, false);
    if (!w) {
        state.SkipWithError("no X server");
        return;
    }
    double grown = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        for (long i = 0; i < state.range(0); i++) {
            const unsigned long window = w->desk->Open(1)[0];
            w->Settle();
            w->tracker->TurnEnded();
            w->desk->Destroy(window);
            w->Settle();
            w->tracker->TurnEnded();
        }
        grown = ((double)mallinfo2().uordblks - (double)before) / 1024;
    }
    state.counters["heap_kb"] = grown;
}
BENCHMARK(Churn)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
