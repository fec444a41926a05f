// Picasso96API: rectangle fills.
#pragma once

#include "platform/graphics.h"

struct P96IFace : Interface {
    // Fills (minX, minY)-(maxX, maxY) of the RastPort, within where it may draw.
    void p96RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                     uint32 color);
};
