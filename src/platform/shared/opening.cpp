#include "platform/shared/opening.h"

#include <algorithm>

#include "platform/shared/tags.h"

namespace shared {

namespace {

int ToRange(int32 value, int lo, int hi) { return (int)std::clamp<int32>(value, lo, hi); }

void SetFlag(uint32 &flags, uint32 bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

}  // namespace

Opening ReadOpening(const struct TagItem *tags)
{
    Opening o;
    const WindowTags t = ReadWindowTags(tags);
    auto range = [](const std::optional<uint32> &tag, int lo, int hi, int *out) {
        if (tag) *out = ToRange(Signed(*tag), lo, hi);
    };
    range(t.left, -32768, 32767, &o.left);
    range(t.top, -32768, 32767, &o.top);
    range(t.innerWidth, 1, 32767, &o.width);
    range(t.innerHeight, 1, 32767, &o.height);
    range(t.minWidth, 0, 32767, &o.minWidth);
    range(t.minHeight, 0, 32767, &o.minHeight);
    range(t.maxWidth, 0, 32767, &o.maxWidth);
    range(t.maxHeight, 0, 32767, &o.maxHeight);
    o.askedWidth = o.width;
    o.askedHeight = o.height;
    // Within the limits asked for, as a window manager would keep it: a
    // display without one would make a window of any size.
    if (t.maxWidth) o.width = std::min(o.width, std::max(o.maxWidth, 1));
    if (t.maxHeight) o.height = std::min(o.height, std::max(o.maxHeight, 1));
    o.width = std::max(o.width, o.minWidth);
    o.height = std::max(o.height, o.minHeight);
    o.title = t.title.value_or(nullptr);
    o.idcmp = t.idcmp.value_or(0);
    o.flags = t.flags.value_or(0);
    // A switch tag, when given, decides its flag whatever WA_Flags says.
    if (t.sizeGadget) SetFlag(o.flags, WFLG_SIZEGADGET, *t.sizeGadget != 0);
    if (t.activate) SetFlag(o.flags, WFLG_ACTIVATE, *t.activate != 0);
    if (t.gimmeZeroZero) SetFlag(o.flags, WFLG_GIMMEZEROZERO, *t.gimmeZeroZero != 0);
    if (t.closeGadget) o.closeGadget = *t.closeGadget != 0;
    if (t.borderless) o.borderless = *t.borderless != 0;
    return o;
}

}  // namespace shared
