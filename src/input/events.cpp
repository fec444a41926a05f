// The mirror window's messages: the close gadget, the keys, and disposal.
#include "state/qm.h"

static void StepWindowQM(int32 step)
{
    QM.Wnum = (int32)((uint32)QM.Wnum + (uint32)step);
    QM.SrcWindow = FindSrcWindow();
    if (!QM.SrcWindow) {
        QM.Wnum = 0;
        QM.SrcWindow = FindSrcWindow();
    }
}

static void KeyCommandQM(uint16 code)
{
    switch (code) {
    case '!': QM.copyinput = QM.copyinput == 0 ? 1 : 0; break;
    case 'R':
        QM.Angle = QM.Angle + 15.0f;
        if (QM.Angle > 360.0f) QM.Angle = 0.0f;
        break;
    case 'r':
        QM.Angle = QM.Angle - 15.0f;
        if (QM.Angle < 0.0f) QM.Angle = 360.0f;
        break;
    case 'F':
        QM.Skip = (int32)((uint32)QM.Skip + 1u);
        if ((uint32)QM.Skip > 100) QM.Skip = 0;
        break;
    case 'f': QM.Skip = (int32)((uint32)QM.Skip - 1u); break;
    case 'W': StepWindowQM(1); break;
    case 'w': StepWindowQM(-1); break;
    }
}

void WindowEventsQM()
{
    CheckSrcWindowQM();
    struct Message *message;
    while ((message = IExec->GetMsg(QM.Window->UserPort)) != nullptr) {
        struct IntuiMessage *im = reinterpret_cast<struct IntuiMessage *>(message);
        if (im->Class == IDCMP_CLOSEWINDOW)
            QM.Quit = 1;
        else if (im->Class == IDCMP_VANILLAKEY)
            KeyCommandQM(im->Code);

        if (QM.copyinput == 0)
            IExec->ReplyMsg(message);
        else
            ForwardMessageQM(im);
    }
}
