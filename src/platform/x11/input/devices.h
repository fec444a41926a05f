// A master pointer and keyboard of the program's own (XInput 2.2), named
// with the process id, driven by their XTEST slaves; removed again when
// the object goes.  Masters outlive the client that made them, so those of
// earlier runs that are no longer alive are removed before one is made.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace qmx {

class DevicePair {
public:
    // None when the server has no XInput 2.2 or refuses a new master.
    static std::unique_ptr<DevicePair> Make(Display *dpy);
    ~DevicePair();
    DevicePair(const DevicePair &) = delete;
    DevicePair &operator=(const DevicePair &) = delete;

    int Pointer() const { return pointer_; }
    int Keyboard() const { return keyboard_; }
    // The masters or their slaves.
    bool Owns(int device) const;
    // The keycode that gives keysym on the pair's own keyboard map, and
    // whether Shift is needed for it; 0 when the map has none.
    unsigned Keycode(unsigned long keysym, bool *shift) const;
    // The modifiers a key of the pair's keyboard sets, and a key that sets
    // mod while held (no lock), 0 when there is none.
    unsigned ModsOf(unsigned keycode) const;
    unsigned SetterOf(unsigned mod) const;

private:
    DevicePair(Display *dpy, std::string name) : dpy_(dpy), name_(std::move(name)) {}
    bool Find();

    Display *dpy_;
    std::string name_;
    int pointer_ = 0, keyboard_ = 0, xtestPointer_ = 0, xtestKeyboard_ = 0;
    XkbDescPtr map_ = nullptr;  // the keyboard's own keymap
};

// Removes the masters named for a quadmirror process that is gone.
void RemoveStaleMasters(Display *dpy);

}  // namespace qmx
