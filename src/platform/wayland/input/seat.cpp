#include "platform/wayland/input/seat.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cmath>

#include "platform/wayland/input/key_map.h"

namespace qmw {

namespace {

Seat &Of(void *data) { return *static_cast<Seat *>(data); }

void Capabilities(void *data, struct wl_seat *, uint32_t caps) { Of(data).OnCapabilities(caps); }
void SeatName(void *, struct wl_seat *, const char *) {}
const struct wl_seat_listener kSeat = {Capabilities, SeatName};

void Keymap(void *data, struct wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    Of(data).OnKeymap(format, fd, size);
}
void KeyEnter(void *data, struct wl_keyboard *, uint32_t, struct wl_surface *surface,
              struct wl_array *)
{
    Of(data).OnKeyboardEnter(surface);
}
void KeyLeave(void *data, struct wl_keyboard *, uint32_t, struct wl_surface *)
{
    Of(data).OnKeyboardLeave();
}
void KeyKey(void *data, struct wl_keyboard *, uint32_t, uint32_t, uint32_t key, uint32_t state)
{
    Of(data).OnKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void KeyModifiers(void *data, struct wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched,
                  uint32_t locked, uint32_t group)
{
    Of(data).OnModifiers(depressed, latched, locked, group);
}
void KeyRepeat(void *data, struct wl_keyboard *, int32_t rate, int32_t delay)
{
    Of(data).OnRepeatInfo(rate, delay);
}
const struct wl_keyboard_listener kKeyboard = {Keymap,       KeyEnter,  KeyLeave, KeyKey,
                                               KeyModifiers, KeyRepeat};

void PointerEnter(void *data, struct wl_pointer *, uint32_t, struct wl_surface *surface,
                  wl_fixed_t x, wl_fixed_t y)
{
    Of(data).OnPointerEnter(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerLeave(void *data, struct wl_pointer *, uint32_t, struct wl_surface *)
{
    Of(data).OnPointerLeave();
}
void PointerMotion(void *data, struct wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    Of(data).OnMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerButton(void *data, struct wl_pointer *, uint32_t, uint32_t, uint32_t button,
                   uint32_t state)
{
    Of(data).OnButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void PointerAxis(void *data, struct wl_pointer *, uint32_t, uint32_t axis, wl_fixed_t value)
{
    Of(data).OnAxis(axis, wl_fixed_to_double(value));
}
void PointerFrame(void *data, struct wl_pointer *) { Of(data).OnPointerFrame(); }
void PointerAxisSource(void *, struct wl_pointer *, uint32_t) {}
void PointerAxisStop(void *, struct wl_pointer *, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void *data, struct wl_pointer *, uint32_t axis, int32_t discrete)
{
    Of(data).OnAxisDiscrete(axis, discrete);
}
const struct wl_pointer_listener kPointer = {PointerEnter,      PointerLeave,    PointerMotion,
                                             PointerButton,     PointerAxis,     PointerFrame,
                                             PointerAxisSource, PointerAxisStop, PointerAxisDiscrete,
                                             // Bound at version 5: no value120.
                                             nullptr};

// A surface position's pixel, held to 16 bits; NaN gives the lower bound.
int Pixel(double v) { return (int)std::fmin(std::fmax(std::floor(v), -32768.0), 32767.0); }

}  // namespace

Seat::Seat(struct wl_seat *seat, Sink sink) : seat_(seat), sink_(std::move(sink))
{
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (seat_) wl_seat_add_listener(seat_, &kSeat, this);
}

Seat::~Seat()
{
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (pointer_) wl_pointer_destroy(pointer_);
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
}

void Seat::OnCapabilities(uint32_t caps)
{
    const bool keys = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (keys && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
    } else if (!keys && keyboard_) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        keyboardFocus_ = false;
        repeatKey_ = 0;
    }
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointer, this);
    } else if (!pointer && pointer_) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointerFocus_ = false;
    }
}

void Seat::OnKeymap(uint32_t format, int fd, uint32_t size)
{
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !xkb_) {
        close(fd);
        return;
    }
    void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    struct xkb_keymap *keymap = xkb_keymap_new_from_buffer(
        xkb_, static_cast<const char *>(text), size > 0 ? size - 1 : 0, XKB_KEYMAP_FORMAT_TEXT_V1,
        XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) return;
    struct xkb_state *state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    xkbState_ = state;
}

void Seat::Watch(struct wl_surface *surface)
{
    surface_ = surface;
    keyboardFocus_ = surface && keyboardOn_ == surface;
    pointerFocus_ = surface && pointerOn_ == surface;
    if (!keyboardFocus_) repeatKey_ = 0;
}

void Seat::OnKeyboardEnter(struct wl_surface *surface)
{
    keyboardOn_ = surface;
    keyboardFocus_ = surface && surface == surface_;
}

void Seat::OnKeyboardLeave()
{
    keyboardOn_ = nullptr;
    keyboardFocus_ = false;
    repeatKey_ = 0;
}

void Seat::OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    if (xkbState_) xkb_state_update_mask(xkbState_, depressed, latched, locked, 0, 0, group);
}

void Seat::OnRepeatInfo(int32_t rate, int32_t delay)
{
    rate_ = rate;
    delay_ = delay;
}

unsigned Seat::State() const
{
    unsigned s = buttons_;
    if (!xkbState_) return s;
    auto on = [&](const char *name) {
        return xkb_state_mod_name_is_active(xkbState_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (on(XKB_MOD_NAME_SHIFT)) s |= kShift;
    if (on(XKB_MOD_NAME_CAPS)) s |= kLock;
    if (on(XKB_MOD_NAME_CTRL)) s |= kControl;
    if (on(XKB_MOD_NAME_ALT)) s |= kAlt;
    if (on(XKB_MOD_NAME_LOGO)) s |= kSuper;
    return s;
}

void Seat::Key(uint32_t keycode, bool pressed)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.press = pressed;
    e.x = x_;
    e.y = y_;
    e.state = State();
    e.keysym = xkb_state_key_get_one_sym(xkbState_, keycode);
    const uint32_t c = xkb_state_key_get_utf32(xkbState_, keycode);
    e.latin1 = c > 0 && c <= 0xFF ? (int)c : -1;
    sink_(e);
}

void Seat::OnKey(uint32_t key, bool pressed)
{
    if (!keyboardFocus_ || !xkbState_) return;
    const uint32_t keycode = key + 8;  // evdev to xkb
    Key(keycode, pressed);
    if (pressed && rate_ > 0 && xkb_keymap_key_repeats(keymap_, keycode)) {
        repeatKey_ = keycode;
        nextRepeat_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_);
    } else if (!pressed && keycode == repeatKey_) {
        repeatKey_ = 0;
    }
}

void Seat::Repeat(std::chrono::steady_clock::time_point now)
{
    if (!repeatKey_ || !keyboardFocus_ || rate_ <= 0) return;
    const auto period = std::chrono::microseconds(1000000 / rate_);
    // A stalled loop sends one repeat, not a burst.
    if (now < nextRepeat_) return;
    Key(repeatKey_, true);
    nextRepeat_ = std::max(nextRepeat_ + period, now);
}

int Seat::MsToRepeat(std::chrono::steady_clock::time_point now) const
{
    if (!repeatKey_ || !keyboardFocus_ || rate_ <= 0) return -1;
    if (now >= nextRepeat_) return 0;
    return (int)std::chrono::ceil<std::chrono::milliseconds>(nextRepeat_ - now).count();
}

void Seat::OnPointerEnter(struct wl_surface *surface, double x, double y)
{
    pointerOn_ = surface;
    pointerFocus_ = surface && surface == surface_;
    if (pointerFocus_) OnMotion(x, y);
}

void Seat::OnPointerLeave()
{
    pointerOn_ = nullptr;
    pointerFocus_ = false;
}

void Seat::OnMotion(double x, double y)
{
    if (!pointerFocus_) return;
    x_ = Pixel(x);
    y_ = Pixel(y);
    InputEvent e;
    e.kind = InputEvent::Kind::Motion;
    e.x = x_;
    e.y = y_;
    e.state = State();
    sink_(e);
}

void Seat::OnButton(uint32_t button, bool pressed)
{
    if (!pointerFocus_) return;
    const unsigned b = ButtonOfEvdev(button);
    if (!b) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.button = b;
    e.press = pressed;
    e.x = x_;
    e.y = y_;
    // The state before the event, as X gives it.
    e.state = State();
    sink_(e);
    const unsigned bit = b == 1 ? kButton1 : b == 2 ? kButton2 : kButton3;
    buttons_ = pressed ? (buttons_ | bit) : (buttons_ & ~bit);
}

void Seat::OnAxis(uint32_t axis, double value)
{
    if (!pointerFocus_ || axis > 1) return;
    smooth_[axis] += value;
    // Without frames (version < 5) each event stands alone.
    if (wl_seat_get_version(seat_) < 5) OnPointerFrame();
}

void Seat::OnAxisDiscrete(uint32_t axis, int32_t discrete)
{
    if (!pointerFocus_ || axis > 1) return;
    discrete_[axis] += discrete;
    sawDiscrete_[axis] = true;
}

void Seat::Notches(uint32_t axis, int steps)
{
    // Vertical: 4 up, 5 down; horizontal: 6 left, 7 right.
    const unsigned negative = axis == 0 ? 4 : 6;
    const unsigned button = steps < 0 ? negative : negative + 1;
    for (int i = 0, n = std::abs(steps); i < n && i < 32; i++) {
        InputEvent e;
        e.kind = InputEvent::Kind::Button;
        e.button = button;
        e.press = true;
        e.x = x_;
        e.y = y_;
        e.state = State();
        sink_(e);
    }
}

void Seat::OnPointerFrame()
{
    for (uint32_t axis = 0; axis < 2; axis++) {
        int steps = 0;
        if (sawDiscrete_[axis]) {
            steps = discrete_[axis];
            smooth_[axis] = 0;
        } else {
            steps = (int)std::trunc(smooth_[axis] / 10.0);
            smooth_[axis] -= steps * 10.0;
        }
        discrete_[axis] = 0;
        sawDiscrete_[axis] = false;
        if (steps) Notches(axis, steps);
    }
}

}  // namespace qmw
