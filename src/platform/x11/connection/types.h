// Plain types through which the platform's records talk to the files that
// use Xlib; nothing here names an Xlib type, so both sides can include it.
#pragma once

#include <cstdint>

#include "platform/shared/held.h"
#include "platform/shared/rect.h"

namespace qmx {

// An X window id.
using XWin = unsigned long;

using shared::Box;

// How far a window's frame reaches beyond its client area on each side.
struct Edges {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Edges &) const = default;
};

// Modifier and button state of an input event: State bits.
using namespace shared::held;
using State = shared::Held;

}  // namespace qmx
