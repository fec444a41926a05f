// One frame: measure both windows, fit the quad, clear, composite, title.
#include "state/qm.h"

static struct RectF InnerRect(const struct Window *w)
{
    return {
        (float)((int32)w->LeftEdge + (int32)w->BorderLeft),
        (float)((int32)w->TopEdge + (int32)w->BorderTop),
        (float)((int32)w->Width - (int32)w->BorderLeft - (int32)w->BorderRight),
        (float)((int32)w->Height - (int32)w->BorderTop - (int32)w->BorderBottom),
    };
}

// At these angles the copy covers the whole inner area.
static int CoversInnerArea(float angle)
{
    return angle == 0.0f || angle == 90.0f || angle == 180.0f || angle == 360.0f;
}

void NewDisplayQM()
{
    CheckSrcWindowQM();
    // The mirror as its own source draws nothing, yet the title keeps
    // showing the state, so that the keys are seen to act.
    if (QM.SrcWindow == QM.Window) {
        SetTitleQM();
        return;
    }
    // A screen left without windows: nothing to copy until "W" finds one.
    if (!QM.SrcWindow) return;

    QM.SrcRect = InnerRect(QM.SrcWindow);
    SetSpriteQM(&QM.Sprite, COMPOSITE_Src, QM.SrcRect.X, QM.SrcRect.Y, QM.SrcRect.W, QM.SrcRect.H);
    QM.DstRect = InnerRect(QM.Window);
    TransformQuadQM(&QM.Sprite, QM.DstRect.X, QM.DstRect.Y, QM.DstRect.W, QM.DstRect.H, QM.Angle);

    IGraphics->WaitBlit();
    if (!CoversInnerArea(QM.Angle))
        IP96->p96RectFill(QM.Window->RPort, 0, 0, QM.DstSurface.Width, QM.DstSurface.Height, 0);
    IGraphics->WaitBlit();
    DrawSpriteQM(&QM.Sprite);
    SetTitleQM();
}
