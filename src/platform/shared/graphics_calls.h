// The graphics and Picasso96 calls' arguments as both display platforms
// take them: CompositeTags' results and checks and the rectangle it draws
// into, and where a RastPort's pixels lie in a window.  How the pixels get
// there is each platform's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/raster/raster.h"
#include "platform/shared/rect.h"
#include "platform/shared/tags.h"
#include "platform/shared/window_base.h"

namespace shared {

// CompositeTags' results.
enum : uint32 {
    kDrawn = 0,
    kUnsupportedOperator = 1,  // any op but COMPOSITE_Src
    kBadArguments = 2,         // no bitmap, no vertices, another vertex format, too many
    kNotOurWindow = 3,         // the destination is not an open window of this program
    kDrawingFailed = 4,        // the server refused, or memory ran out
    kNoDisplay = 5,
};

struct CompositeCall {
    const void *vertices = nullptr;  // count raster::TexVertex, as the program laid them out
    std::size_t count = 0;
    raster::Filter filter = raster::Filter::Nearest;
    CompositeTags tags;
};

// The operator, the bitmaps and the tags checked: kDrawn with *call filled
// in, or the result that refuses the call.
uint32 ReadComposite(uint32 op, const struct BitMap *source, const struct BitMap *destination,
                     const struct TagItem *tags, CompositeCall *call);
// What the call draws into, relative to the window's inner area (the inner
// area in screen pixels): the destination rectangle asked for, the whole
// area without one, clipped to the area; empty when nothing is left.
Rect Clip(const CompositeCall &call, Box inner);

// Where a RastPort's (0, 0) lies in the client area: the inner top-left
// with GimmeZeroZero, the outer one otherwise.
void Origin(const WindowBase &r, int64_t *x, int64_t *y);
// WritePixel's pixel in the inner area; false when it lies outside.
bool PixelAt(const WindowBase &r, int16 x, int16 y, int *cx, int *cy);
// p96RectFill's rectangle, corners included, in the inner area and
// clipped to it; empty when nothing is left.
Rect FillArea(const WindowBase &r, int32 minX, int32 minY, int32 maxX, int32 maxY);

}  // namespace shared
