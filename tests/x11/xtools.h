// What the X tests ask of the display, through the X utilities that
// anyone can run: xdotool, xwininfo, xprop, xwd.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "eventually.h"
#include "picture.h"
#include "xsession.h"

namespace qmtest {

using WindowId = unsigned long;

class XTools {
public:
    explicit XTools(const XSession &session) : env_(session.ClientEnv()) {}

    // The window whose name is exactly that, once there is one.
    std::optional<WindowId> FindWindow(const std::string &name,
                                       Seconds timeout = Seconds(30)) const;
    // The window of that WM_CLASS class, once there is one.
    std::optional<WindowId> FindClass(const std::string &name, Seconds timeout = Seconds(30)) const;
    // Windows whose name contains the text.
    std::vector<WindowId> Windows(const std::string &text) const;
    std::optional<Rect> Geometry(WindowId id) const;
    // Where the window lies once it is shown and the same place twice
    // running: a window is found before its manager has framed and mapped it.
    std::optional<Rect> Placed(WindowId id, Seconds timeout = Seconds(10)) const;
    // A text property's bytes exactly as stored; none when it is missing.
    std::optional<std::string> Text(WindowId id, const std::string &property) const;
    // A property of 32-bit numbers; empty when it is missing.
    std::vector<long> Cardinals(WindowId id, const std::string &property) const;

    bool Activate(WindowId id) const;
    // The window manager's _NET_ACTIVE_WINDOW; none without one.
    std::optional<WindowId> Active() const;
    bool Keys(const std::vector<std::string> &keys) const;
    bool Click(int x, int y, int button = 1) const;
    bool MoveWindow(WindowId id, int x, int y) const;
    bool ResizeWindow(WindowId id, int w, int h) const;
    // Iconified through the window manager; mapped again.
    bool Minimize(WindowId id) const;
    bool Map(WindowId id) const;
    // Sets a property of 32-bit numbers on a window.
    bool SetCardinals(WindowId id, const std::string &property,
                      const std::vector<int> &values) const;

    std::optional<Picture> Screenshot() const;
    const Env &Environment() const { return env_; }

private:
    bool Do(const std::vector<std::string> &argv) const;
    Env env_;
};

}  // namespace qmtest
