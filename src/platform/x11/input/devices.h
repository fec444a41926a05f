// A master pointer and keyboard of the program's own (XInput 2.2), named
// with the process id, marked with the X client that made them (see
// owner_mark.h), driven by their XTEST slaves; removed again when the
// object goes, if still marked so.  Masters outlive the client that made
// them, so those whose maker the server no longer has are removed before
// one is made.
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
    // Removes the masters now, waiting for the server, rather than at the end.
    void Remove();
    // Whether the masters are still there and still this pair's.
    bool Intact() const;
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
    unsigned long mark_ = 0;    // the owner mark set on the pointer, 0 for none
};

// Removes the masters whose marked maker the server no longer has; also is
// another connection of this run's own.
void RemoveStaleMasters(Display *dpy, Display *also);

}  // namespace qmx
