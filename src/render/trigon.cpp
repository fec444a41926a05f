// The one use of the compositing call: textured triangles into the mirror.
#include "state/convert.h"
#include "state/print.h"
#include "state/qm.h"

void TRIGON_DrawTriangles(struct Vertex *vertices, uint32 count, uint32 op)
{
    const struct TagItem tags[] = {
        {COMPTAG_VertexArray, (uintptr_t)vertices},
        {COMPTAG_VertexFormat, COMPVF_STW0_Present},
        {COMPTAG_NumTriangles, count / 3},
        {COMPTAG_DestX, TruncToWord(QM.DstRect.X)},
        {COMPTAG_DestY, TruncToWord(QM.DstRect.Y)},
        {COMPTAG_DestWidth, TruncToWord(QM.DstRect.W)},
        {COMPTAG_DestHeight, TruncToWord(QM.DstRect.H)},
        {COMPTAG_Flags, COMPFLAG_SrcFilter | COMPFLAG_HardwareOnly},
        {TAG_DONE, 0},
    };
    uint32 code = IGraphics->CompositeTags(op, QM.SrcSurface.BitMap, QM.DstSurface.BitMap, tags);
    if (code == 0) return;
    Print("CompositeTags error %d\n", (int)(int32)code);
    Print("Screen(%ldX%ld) or Window(%ldX%ld) is too big for OS4/CompositeTags() \n",
          (long)TruncSat32(QM.DstRect.W), (long)TruncSat32(QM.DstRect.H),
          (long)TruncSat32(QM.SrcRect.W), (long)TruncSat32(QM.SrcRect.H));
    QM.Quit = 1;
}
