// The one running platform: the connection, the casting, the library set's
// objects, the virtual screen, the window records, the message pool.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/libraries.h"
#include "platform/shared/library_set.h"
#include "platform/shared/stats.h"
#include "platform/shared/pool.h"
#include "platform/wayland/connection/display.h"
#include "platform/wayland/input/echo.h"
#include "platform/wayland/input/seat.h"
#include "platform/wayland/library/records.h"
#include "platform/wayland/portal/casting.h"
#include "platform/wayland/windows/layout.h"

namespace qmw {

using shared::Empty;
using shared::MessagePool;
using shared::WaitingMove;

using shared::Stats;

// Input that waits inside the platform while every message is out.
class InputBacklog {
public:
    static constexpr std::size_t kMost = 4096;
    // False when the oldest had to go to make room.
    bool Push(const InputEvent &e);
    const InputEvent *Front() const { return count_ ? &ring_[head_] : nullptr; }
    void Pop();
    std::size_t Size() const { return count_; }

private:
    std::array<InputEvent, kMost> ring_{};
    std::size_t head_ = 0, count_ = 0;
};

struct Platform : shared::LibrarySet {
    // display is none without a compositor, casting none without a source:
    // then only exec and dos work, or every library but no window to read.
    Platform(std::unique_ptr<Display> display, std::unique_ptr<Casting> casting);
    ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    // Handles what arrived, brings the records up to date, hands waiting
    // input to the program's window; returns how much happened.
    int Pump();
    // Blocks for ticks of 20 ms, pumping meanwhile; at 0 ticks or fewer,
    // returns at once unless nothing was drawn since the last such pause
    // and nothing arrived: then waits for the next event, at most a tick.
    void Wait(int32 ticks);
    [[noreturn]] void EndBeforeTheWindow();
    // The shared windows' records from what the casting says now.
    void Refresh();
    void Present();
    WindowRecord *OwnOpen() const;
    void OnInput(const InputEvent &e);
    void OnResized(WindowRecord &w, int width, int height);
    void OnCloseAsked();
    // The remote-desktop session, asked for once in a run; false when
    // there is none (said once on stderr).
    bool StartForwardingOnce();
    // A message of the program put on a shared window's port.
    void Forward(WindowRecord &target, const struct IntuiMessage &m);

    std::optional<std::chrono::milliseconds> testPause;

    std::unique_ptr<Display> display;  // first: everything below uses it
    std::unique_ptr<Casting> casting;
    std::unique_ptr<Seat> seat;


    struct Screen screen {};
    struct BitMap screenBitmap {};
    MessagePool pool{nullptr};
    std::vector<std::unique_ptr<WindowRecord>> shared;  // the casting's order, closed ones too
    std::vector<std::unique_ptr<WindowRecord>> own;     // closed ones too
    std::vector<Slot> slots;                            // beside shared
    std::vector<Box> placed;
    InputBacklog backlog;
    EchoFilter echoes;          // keys forwarded, until they come back
    // A button pressed on the mirror goes on once it is released there:
    // while it is held the compositor hands every pointer event, the
    // forwarded ones too, to the mirror.
    struct HeldClick {
        bool active = false;
        int index = -1;
        uint32_t code = 0;
        double x = 0, y = 0;  // where it was pressed, in the window
    } held;
    unsigned long echoed = 0;   // key events dropped as echoes
    bool closeAsked = false;     // a signal's close request went to the program
    bool closePending = false;   // a close request waits for room in the pool
    bool closePosted = false;    // a close request waits for the program
    bool windowOpened = false;
    bool forwardTried = false;
    bool forwardAtStart = false;  // the command line asks for forwarding
    bool sourceShown = false;  // a composite has read a shared window's frame
    bool connectionLost = false;
    std::vector<raster::TexVertex> vertices;  // reused by every composite
    Stats stats;
    int activity = 0;  // events since the last pump

private:
    void WaitForChange();
    void Relink();
    void PollBoth(int64_t ms);
    unsigned long drawnAtLastWait_ = ~0ul;
    bool wakeReadable_ = true;
};

extern Platform *g_platform;

void PrintStats(const Platform &p);
void PrintStatsNow(Platform &p);

// Hands an input message to the window's port, or merges a mouse move into
// one still waiting there.
void Post(Platform &p, WindowRecord &window, uint32 cls, uint16 code, uint16 qualifier);

}  // namespace qmw
