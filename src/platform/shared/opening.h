// What OpenWindowTags asks of a window, read from its tags as both display
// platforms read them, and SetWindowTitles' "leave it" value.  How each
// platform makes the window from it is its own.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/intuition.h"

namespace shared {

struct Opening {
    int left = 0, top = 0;                    // the outer top-left asked for
    int width = 320, height = 200;            // the inner size, within the limits
    int askedWidth = 320, askedHeight = 200;  // before the limits: the program centred these
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // 0: no limit
    uint32 idcmp = 0;
    uint32 flags = 0;  // WA_Flags with the switch tags' flags set or cleared
    CONST_STRPTR title = nullptr;
    std::optional<bool> closeGadget, borderless;
};

Opening ReadOpening(const struct TagItem *tags);

// A SetWindowTitles title that leaves the one shown as it is: all bits set.
inline CONST_STRPTR TitleUnchanged() { return reinterpret_cast<CONST_STRPTR>(~(uintptr_t)0); }

}  // namespace shared
