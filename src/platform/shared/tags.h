// The tag lists of OpenWindowTags and CompositeTags, read once into plain
// structs.  Each tag counts at its first occurrence before TAG_DONE, as a
// tag lookup finds it; unknown tags are passed over.  Numbers are the low
// 32 bits of an item's value, pointers its whole value.  What a value means,
// and which are required, is each realisation's own business.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace shared {

// A number tag's value read as the signed 32-bit number it carries.
inline int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

struct WindowTags {
    std::optional<uint32_t> left, top;  // signed numbers: see Signed()
    std::optional<uint32_t> innerWidth, innerHeight;
    std::optional<uint32_t> minWidth, minHeight, maxWidth, maxHeight;
    std::optional<uint32_t> idcmp, flags;
    std::optional<CONST_STRPTR> title;
    // Switches: nonzero is on.
    std::optional<uint32_t> activate, sizeGadget, dragBar, closeGadget, backdrop, borderless,
        gimmeZeroZero;

    bool operator==(const WindowTags &) const = default;
};

struct CompositeTags {
    std::optional<const void *> vertexArray;
    std::optional<uint32_t> vertexFormat, numTriangles, flags;
    std::optional<uint32_t> destX, destY, destWidth, destHeight;  // signed numbers

    bool operator==(const CompositeTags &) const = default;
};

// An empty result for no list.
WindowTags ReadWindowTags(const struct TagItem *tags);
CompositeTags ReadCompositeTags(const struct TagItem *tags);

}  // namespace shared
