// The benches' way to find the mirror: the first top-level client window
// whose name starts with the prefix.
#pragma once

#include <X11/Xlib.h>

namespace qmbench {

// 0 for none.
::Window FindByName(Display *dpy, const char *prefix);

}  // namespace qmbench
