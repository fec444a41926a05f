// Opening the display with a deadline: Xlib's XOpenDisplay waits for the
// server's answer as long as the connection stays open.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace qmx {

// The display named by DISPLAY, or null with *why set: when it cannot be
// opened, or when the server has not answered within the deadline.  A
// connection given up on is closed by its helper thread if it ever comes.
Display *OpenDisplayWithin(std::chrono::milliseconds deadline, std::string *why);

}  // namespace qmx
