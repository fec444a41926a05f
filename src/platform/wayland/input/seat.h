// input/: the seat's keyboard and pointer as the mirror window receives
// them, and their map to the program's codes and back.
//
// The seat: wl_keyboard with the compositor's xkb keymap (and the keys'
// repeat, which Wayland leaves to the client), wl_pointer with its buttons
// and axes.  Events over the one surface given become InputEvents; those
// over other surfaces (a decoration's) are not ours.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

struct wl_seat;
struct wl_surface;
struct wl_keyboard;
struct wl_pointer;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace qmw {

struct InputEvent {
    enum class Kind { Key, Button, Motion };
    Kind kind = Kind::Motion;
    uint32_t keysym = 0;
    int latin1 = -1;      // the key's character, -1 for none
    bool press = false;
    unsigned button = 0;  // 1 to 3, and 4 to 7 for wheel notches
    int x = 0, y = 0;     // surface coordinates
    unsigned state = 0;   // key_map.h's bits
};

class Seat {
public:
    using Sink = std::function<void(const InputEvent &)>;
    Seat(struct wl_seat *seat, Sink sink);
    ~Seat();
    Seat(const Seat &) = delete;
    Seat &operator=(const Seat &) = delete;

    // The surface whose input counts.
    // The focus may have come before: it counts from now on.
    void Watch(struct wl_surface *surface);

    // Repeats of the key held that are due; milliseconds until the next
    // one (-1: none held).
    void Repeat(std::chrono::steady_clock::time_point now);
    int MsToRepeat(std::chrono::steady_clock::time_point now) const;

    // Listener entry points.
    void OnCapabilities(uint32_t caps);
    void OnKeymap(uint32_t format, int fd, uint32_t size);
    void OnKeyboardEnter(struct wl_surface *surface);
    void OnKeyboardLeave();
    void OnKey(uint32_t key, bool pressed);
    void OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void OnRepeatInfo(int32_t rate, int32_t delay);
    void OnPointerEnter(struct wl_surface *surface, double x, double y);
    void OnPointerLeave();
    void OnMotion(double x, double y);
    void OnButton(uint32_t button, bool pressed);
    void OnAxis(uint32_t axis, double value);
    void OnAxisDiscrete(uint32_t axis, int32_t discrete);
    void OnPointerFrame();

private:
    unsigned State() const;
    void Key(uint32_t keycode, bool pressed);
    void Notches(uint32_t axis, int steps);

    struct wl_seat *seat_;
    Sink sink_;
    struct wl_surface *surface_ = nullptr;
    struct wl_keyboard *keyboard_ = nullptr;
    struct wl_pointer *pointer_ = nullptr;
    struct xkb_context *xkb_ = nullptr;
    struct xkb_keymap *keymap_ = nullptr;
    struct xkb_state *xkbState_ = nullptr;
    bool keyboardFocus_ = false;
    bool pointerFocus_ = false;
    // The surfaces that have the focus, ours or not.
    struct wl_surface *keyboardOn_ = nullptr;
    struct wl_surface *pointerOn_ = nullptr;
    int x_ = 0, y_ = 0;
    unsigned buttons_ = 0;
    // Axis steps: whole notches from discrete events, or from 10 units of a
    // smooth axis, as libinput counts a notch.
    double smooth_[2] = {0, 0};
    int discrete_[2] = {0, 0};
    bool sawDiscrete_[2] = {false, false};
    // Key repeat.
    int32_t rate_ = 25, delay_ = 600;
    uint32_t repeatKey_ = 0;  // xkb keycode, 0 for none
    std::chrono::steady_clock::time_point nextRepeat_;
};

}  // namespace qmw
