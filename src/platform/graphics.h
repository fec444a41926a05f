// graphics: bitmaps, drawing contexts, compositing and single pixels.
#pragma once

#include "platform/exec.h"

// A bitmap belongs to the platform; the program only passes it on.
struct BitMap;

struct RastPort {
    struct BitMap *BitMap;
    void *Platform;
};

enum : uint32 {
    COMPOSITE_Src = 1,
    COMPVF_STW0_Present = 2,
    COMPFLAG_SrcFilter = 0x4,
    COMPFLAG_HardwareOnly = 0x8,
};

enum : Tag {
    COMPTAG_DestX = TAG_USER + 4,
    COMPTAG_DestY = TAG_USER + 5,
    COMPTAG_DestWidth = TAG_USER + 6,
    COMPTAG_DestHeight = TAG_USER + 7,
    COMPTAG_Flags = TAG_USER + 18,
    COMPTAG_VertexArray = TAG_USER + 30,
    COMPTAG_VertexFormat = TAG_USER + 32,
    COMPTAG_NumTriangles = TAG_USER + 33,
};

struct GraphicsIFace : Interface {
    // Returns 0 when it has drawn, a nonzero code otherwise.
    uint32 CompositeTags(uint32 op, struct BitMap *source, struct BitMap *destination,
                         const struct TagItem *tags);
    // Returns once every drawing started before it has finished.
    void WaitBlit();
    int32 WritePixel(struct RastPort *rp, int16 x, int16 y);
};
