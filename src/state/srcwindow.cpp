// The source window lookup: a window of the source screen by its position.
#include "state/qm.h"

struct Window *FindSrcWindow()
{
    struct Window *w = QM.SrcScreen->FirstWindow;
    if (!w) return nullptr;
    uint32 n = (uint32)QM.Wnum;
    for (uint32 i = 0; i < n; i++) {
        w = w->NextWindow;
        if (!w) return nullptr;
    }
    return w;
}

// A window its owner closed stays a valid record but leaves its screen's
// list; from then on it must not be drawn from or sent to.
void CheckSrcWindowQM()
{
    if (!QM.SrcWindow || !QM.SrcScreen) return;
    for (struct Window *w = QM.SrcScreen->FirstWindow; w; w = w->NextWindow)
        if (w == QM.SrcWindow) return;
    QM.Wnum = 0;
    QM.SrcWindow = FindSrcWindow();
}
