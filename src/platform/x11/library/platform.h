// library/: the platform API's libraries, built on the other parts. It sees
// the API's records and never Xlib, whose Window and Screen would clash.
//
// The one running platform: the connection, the library set's objects, the
// screen, the window records, the message pool and the drawing.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/libraries.h"
#include "platform/shared/library_set.h"
#include "platform/shared/stats.h"
#include "platform/x11/library/ports.h"
#include "platform/x11/library/tracker.h"
#include "platform/x11/pixels/drawer.h"
#include "platform/x11/input/injector.h"
#include "platform/x11/pixels/shrunk_source.h"
#include "platform/x11/pixels/source.h"
#include "platform/x11/pixels/unchanged.h"
#include "platform/x11/windows/pick_grab.h"

namespace qmx {

using shared::Stats;

struct Platform : shared::LibrarySet {
    // conn is none without a display; then only exec and dos work.
    explicit Platform(std::unique_ptr<Conn> conn);
    ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    // Handles the events waiting, then brings the records up to date;
    // returns how many it handled.
    int Pump();
    // Whether the event becomes a message of the pool.
    bool WantsMessage(const Event &e);
    // Blocks for ticks of 20 ms, pumping events meanwhile.
    // At 0 ticks or fewer it returns at once, unless nothing was sent since
    // the last such pause and nothing arrived: then it waits for the next X
    // event, at most a tick.
    void Wait(int32 ticks);
    // A close signal before the program's first window: ends the process.
    [[noreturn]] void EndBeforeTheWindow();
    // QUADMIRROR_TEST_PAUSE: the longest a pause lasts until a window of
    // ours has opened, so that tests need not sit through the prompt's.
    std::optional<std::chrono::milliseconds> testPause;

    std::unique_ptr<Conn> conn;  // first: everything below uses it


    struct Screen screen {};
    struct BitMap screenBitmap {};
    MessagePool pool{nullptr};
    std::unique_ptr<Tracker> tracker;
    std::unique_ptr<SourceReader> sources;
    std::unique_ptr<ShrunkSource> shrunk;
    std::unique_ptr<Drawer> drawer;
    std::unique_ptr<Injector> injector;
    bool closeAsked = false;                  // a signal's close request went to the program
    bool windowOpened = false;                // the program opened a window of its own
    bool closePosted = false;                 // a close request waits for the program
    bool closeWaiting = false;                // one waits for room in the pool
    // Events the X queue may hold while the pool is full.
    static constexpr int kMaxBacklog = 4096;
    std::unique_ptr<PickGrab> pickGrab;       // during the start-up pause
    UnchangedFrames *frames = nullptr;        // the drawer, seen as what it is
    std::vector<raster::TexVertex> vertices;  // reused by every composite
    Stats stats;

private:
    void WaitForChange();
    // Sleeps until the connection has something to read, at most ms.
    void PollConnection(int64_t ms);
    unsigned long sentAtLastWait_ = ~0ul;
    bool pickPaused_ = false;  // the start-up pause has begun
};

// Reached by the interfaces' member functions.
extern Platform *g_platform;

// The statistics line on stderr, when asked for.
void PrintStats(const Platform &p);
// Once a second at most.
void PrintStatsNow(Platform &p);

// Hands an input message to the window's port, or merges a mouse move into
// one still waiting there.
void Post(Platform &p, WindowRecord &window, uint32 cls, uint16 code, uint16 qualifier);

}  // namespace qmx
