// Input forwarding: a message of the mirror window carried back through the
// inverse of the display transform and handed to the source window.
#include <cmath>

#include "state/convert.h"
#include "render/turn.h"
#include "state/qm.h"

struct Point {
    int16 x, y;
};

static struct Point MapToSource(const struct IntuiMessage *im)
{
    const struct Window *src = QM.SrcWindow;
    // Before the first frame there is no fit to undo: the source's inner
    // top-left corner stands in for every position.
    if (QM.ScaleX == 0.0f || QM.ScaleY == 0.0f) return {src->BorderLeft, src->BorderTop};

    float dx = (float)((int32)im->MouseX - (int32)QM.Window->BorderLeft);
    float dy = (float)((int32)im->MouseY - (int32)QM.Window->BorderTop);
    float cx = 0.5f, cy = 0.5f;
    // At right angles the turned square's box is the unit box, to within
    // the rounding that the constant keeps exact.
    if (std::fmod(QM.Angle, 90.0f) != 0.0f) TurnedOffsetsQM(QM.Angle, &cx, &cy);
    float u = dx / QM.ScaleX - cx;
    float v = dy / QM.ScaleY - cy;

    float a = (float)((double)(360.0f - QM.Angle) / 360.0 * FullTurn);
    float c = (float)std::cos((double)a);
    float s = (float)std::sin((double)a);
    float vsin = v * s;
    float usin = u * s;
    float x = std::fmaf(u, c, -vsin);
    float y = std::fmaf(v, c, usin);

    float sx = (float)std::fma((double)x + 0.5, (double)QM.SrcRect.W, (double)src->BorderLeft);
    float sy = (float)std::fma((double)y + 0.5, (double)QM.SrcRect.H, (double)src->BorderTop);
    return {Low16(TruncSat32(sx)), Low16(TruncSat32(sy))};
}

void ForwardMessageQM(struct IntuiMessage *im)
{
    struct Window *src = QM.SrcWindow;
    if (!src) {
        IExec->ReplyMsg(&im->ExecMessage);
        return;
    }
    struct Point p = MapToSource(im);
    IGraphics->WritePixel(src->RPort, p.x, p.y);
    im->IDCMPWindow = src;
    im->MouseX = p.x;
    im->MouseY = p.y;
    // Queued on its own port, the message would be taken again by the drain.
    if (im->Class == IDCMP_CLOSEWINDOW || src == QM.Window)
        IExec->ReplyMsg(&im->ExecMessage);
    else
        IExec->PutMsg(src->UserPort, &im->ExecMessage);
}
