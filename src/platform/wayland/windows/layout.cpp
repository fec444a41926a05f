#include "platform/wayland/windows/layout.h"

#include <algorithm>
#include <cstdint>

namespace qmw {

namespace {

constexpr int kMost = 32767;

int Held(int64_t v) { return (int)std::clamp<int64_t>(v, 0, kMost); }

}  // namespace

void LayOut(const Slot *slots, int count, Box *out)
{
    int64_t x = 0;
    for (int i = 0; i < count; i++) {
        out[i] = {Held(x), 0, Held(slots[i].width), Held(slots[i].height)};
        x += out[i].w;
    }
}

Box ScreenFor(const Box *placed, int count, int outputWidth, int outputHeight)
{
    int64_t w = outputWidth > 0 ? outputWidth : 1920;
    int64_t h = outputHeight > 0 ? outputHeight : 1080;
    for (int i = 0; i < count; i++) {
        w = std::max<int64_t>(w, (int64_t)placed[i].x + placed[i].w);
        h = std::max<int64_t>(h, (int64_t)placed[i].y + placed[i].h);
    }
    return {0, 0, Held(w), Held(h)};
}

int WindowAt(const Box *placed, const Slot *slots, int count, Box area)
{
    for (int i = 0; i < count; i++)
        if (slots[i].open && placed[i] == area) return i;
    for (int i = 0; i < count; i++)
        if (slots[i].open && shared::Edges(placed[i]).Contains(area.x, area.y)) return i;
    return -1;
}

}  // namespace qmw
