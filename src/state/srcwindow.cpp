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
// list; from then on it must not be drawn from or sent to.  The mirror
// usually heads that list, and a mirror of itself would show nothing but
// its own last frame: the first other window takes over, the mirror only
// when nothing else is left.  Forwarding stops there: the user never chose
// the new window, and keys meant for the closed one must not reach it.
void CheckSrcWindowQM()
{
    if (!QM.SrcWindow || !QM.SrcScreen) return;
    for (struct Window *w = QM.SrcScreen->FirstWindow; w; w = w->NextWindow)
        if (w == QM.SrcWindow) return;
    int32 n = 0;
    struct Window *w = QM.SrcScreen->FirstWindow;
    while (w && w == QM.Window) {
        w = w->NextWindow;
        n++;
    }
    if (!w) {
        n = 0;
        w = QM.SrcScreen->FirstWindow;
    }
    QM.Wnum = n;
    QM.SrcWindow = w;
    QM.copyinput = 0;
}
