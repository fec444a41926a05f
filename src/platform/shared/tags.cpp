#include "platform/shared/tags.h"

#include "platform/graphics.h"
#include "platform/intuition.h"

namespace shared {

namespace {

void Number(std::optional<uint32_t> &field, uintptr_t data)
{
    if (!field) field = static_cast<uint32_t>(data);
}

template <typename T>
void Pointer(std::optional<T> &field, uintptr_t data)
{
    if (!field) field = reinterpret_cast<T>(data);
}

}  // namespace

WindowTags ReadWindowTags(const struct TagItem *tags)
{
    WindowTags w;
    for (const struct TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) {
        const uintptr_t d = t->ti_Data;
        switch (t->ti_Tag) {
        case WA_Left: Number(w.left, d); break;
        case WA_Top: Number(w.top, d); break;
        case WA_InnerWidth: Number(w.innerWidth, d); break;
        case WA_InnerHeight: Number(w.innerHeight, d); break;
        case WA_MinWidth: Number(w.minWidth, d); break;
        case WA_MinHeight: Number(w.minHeight, d); break;
        case WA_MaxWidth: Number(w.maxWidth, d); break;
        case WA_MaxHeight: Number(w.maxHeight, d); break;
        case WA_IDCMP: Number(w.idcmp, d); break;
        case WA_Flags: Number(w.flags, d); break;
        case WA_Title: Pointer(w.title, d); break;
        case WA_Activate: Number(w.activate, d); break;
        case WA_SizeGadget: Number(w.sizeGadget, d); break;
        case WA_DragBar: Number(w.dragBar, d); break;
        case WA_CloseGadget: Number(w.closeGadget, d); break;
        case WA_Backdrop: Number(w.backdrop, d); break;
        case WA_Borderless: Number(w.borderless, d); break;
        case WA_GimmeZeroZero: Number(w.gimmeZeroZero, d); break;
        default: break;
        }
    }
    return w;
}

CompositeTags ReadCompositeTags(const struct TagItem *tags)
{
    CompositeTags c;
    for (const struct TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) {
        const uintptr_t d = t->ti_Data;
        switch (t->ti_Tag) {
        case COMPTAG_VertexArray: Pointer(c.vertexArray, d); break;
        case COMPTAG_VertexFormat: Number(c.vertexFormat, d); break;
        case COMPTAG_NumTriangles: Number(c.numTriangles, d); break;
        case COMPTAG_Flags: Number(c.flags, d); break;
        case COMPTAG_DestX: Number(c.destX, d); break;
        case COMPTAG_DestY: Number(c.destY, d); break;
        case COMPTAG_DestWidth: Number(c.destWidth, d); break;
        case COMPTAG_DestHeight: Number(c.destHeight, d); break;
        default: break;
        }
    }
    return c;
}

}  // namespace shared
