// portal/: what the desktop shares with the program through
// xdg-desktop-portal. The windows the user picks in the ScreenCast chooser,
// each read from its own PipeWire stream on a thread of its own, and, once
// asked for, a RemoteDesktop session that carries input into them.
//
// The rest of the Wayland platform sees only this class; it never sees
// D-Bus or PipeWire.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qmw {

// One shared window as last seen.
struct SharedWindow {
    uint32_t node = 0;     // its PipeWire node, stable for the run
    std::string name;      // what the program may call it; never empty
    int width = 0;         // its live size (the stream's crop), 0 before
    int height = 0;        //   the first frame
    bool closed = false;   // its stream ended: the window is gone
    uint64_t frames = 0;   // frames received; a change means new pixels
};

// The pixels of one frame, 0x00RRGGBB row-major (the raster compositor's
// format), stride in pixels.  Valid until the next call on the Casting.
struct FrameView {
    const uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

class Casting {
public:
    // Opens a ScreenCast session for windows (several, persist mode 2) with
    // the restore token kept under $XDG_STATE_HOME/quadmirror/ (else
    // ~/.local/state/quadmirror/): no dialog when the token still holds,
    // the chooser when there is none or it is stale.  Blocks until the user
    // answers.  Null with *why set when there is no portal, no ScreenCast,
    // the user cancelled, or no stream could be connected.
    // stop, when given, is asked several times a second while waiting for
    // the portal (a close signal's flag): true ends the wait, null returned.
    using StopAsked = std::function<bool()>;
    static std::unique_ptr<Casting> Start(std::string *why, StopAsked stop = {});
    ~Casting();
    Casting(const Casting &) = delete;
    Casting &operator=(const Casting &) = delete;

    // The shared windows in the chooser's order; the count never changes
    // during a run (a closed window keeps its place, marked closed).
    int Count() const;
    SharedWindow Window(int index) const;

    // The newest frame of a window; false (and *view untouched) before its
    // first frame or after it closed.  Copies nothing the caller must free.
    bool Latest(int index, FrameView *view);

    // Readable whenever a frame, a size change or a stream's end arrived
    // since the last Drain(): the platform's wait polls it beside the
    // Wayland connection.
    int WakeFd() const;
    void Drain();

    // Input into the shared windows.  Forwarding opens a RemoteDesktop
    // session the first time it is asked for (with its own dialog), sharing
    // the same windows; false with *why set where the desktop offers none
    // or the user refused.  The calls below do nothing until it succeeded.
    // stop as for Start.
    bool StartForwarding(std::string *why, StopAsked stop = {});
    bool Forwarding() const;
    // x, y in the window's own surface pixels.
    void PointerTo(int index, double x, double y);
    // code: a Linux evdev button code (BTN_LEFT = 0x110 ...).
    void Button(int code, bool pressed);
    // Wheel steps: positive y downwards.
    void Wheel(int dx, int dy);
    void Key(uint32_t keysym, bool pressed);

private:
    struct Impl;
    explicit Casting(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qmw
