// Start-up: the library set, the source window and the mirror window.
#include <cstring>

#include "state/print.h"
#include "state/qm.h"

// The name the lines show for a window: its title, or "Screen" without one.
static CONST_STRPTR WindowName(const struct Window *window)
{
    return window->Title ? window->Title : "Screen";
}

// No window holds the focus: take the first window of the default public
// screen, where the mirror window will open too.
static struct Window *FallbackSrcWindow()
{
    struct Screen *screen = IIntuition->LockPubScreen(nullptr);
    if (!screen) return nullptr;
    IIntuition->UnlockPubScreen(nullptr, screen);
    QM.SrcScreen = screen;
    return FindSrcWindow();
}

// The screen whose size the mirror window is centred by; the default public
// screen stands in when none is named "Workbench".
static struct Screen *LockWorkbench()
{
    struct Screen *screen = IIntuition->LockPubScreen("Workbench");
    if (!screen) screen = IIntuition->LockPubScreen(nullptr);
    return screen;
}

static uintptr_t Word(int32 value) { return (uintptr_t)(uint32)value; }

static struct Window *OpenMirrorWindow(uint16 sw, uint16 sh)
{
    int32 left = ((int32)sw - (int32)QM.Width) / 2;
    int32 top = ((int32)sh - (int32)QM.Height) / 2;
    const struct TagItem tags[] = {
        {WA_Activate, 1},
        {WA_InnerWidth, QM.Width},
        {WA_InnerHeight, QM.Height},
        {WA_MinWidth, 32},
        {WA_MinHeight, 32},
        {WA_MaxWidth, sw},
        {WA_MaxHeight, sh},
        {WA_Left, Word(left)},
        {WA_Top, Word(top)},
        {WA_Title, (uintptr_t)QM.ProgTitle},
        {WA_DragBar, 1},
        {WA_CloseGadget, 1},
        {WA_GimmeZeroZero, 1},
        {WA_SizeGadget, 1},
        {WA_Backdrop, 0},
        {WA_Borderless, 0},
        {WA_IDCMP, IDCMP_SIZEVERIFY | IDCMP_NEWSIZE | IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS |
                       IDCMP_MOUSEMOVE | IDCMP_GADGETDOWN | IDCMP_GADGETUP | IDCMP_CLOSEWINDOW |
                       IDCMP_RAWKEY | IDCMP_VANILLAKEY},
        {WA_Flags, WFLG_SIZEGADGET | WFLG_DEPTHGADGET | WFLG_SIMPLE_REFRESH | WFLG_REPORTMOUSE |
                       WFLG_GIMMEZEROZERO | WFLG_ACTIVATE | WFLG_RMBTRAP},
        {TAG_DONE, 0},
    };
    return IIntuition->OpenWindowTags(nullptr, tags);
}

int32 StartQM(CONST_STRPTR title, uint16 width, uint16 height, int32 skip, int16 copyinput,
              float angle)
{
    std::memset(&QM, 0, sizeof QM);
    std::strncpy(QM.ProgTitle, title, sizeof QM.ProgTitle - 1);
    QM.Width = width;
    QM.Height = height;
    QM.Angle = angle;
    QM.Skip = skip;
    QM.copyinput = copyinput;

    if (!OpenAmigaLibraries()) {
        Print("ERROR: Cant open a library \n");
        return 0;
    }

    QM.SrcWindow = IntuitionBase->ActiveWindow;
    if (!QM.SrcWindow) QM.SrcWindow = FallbackSrcWindow();
    if (!QM.SrcWindow) {
        Print("ERROR: Cant find a source window\n");
        return 0;
    }
    QM.SrcScreen = QM.SrcWindow->WScreen;
    Print("Source window is '%s' \n", WindowName(QM.SrcWindow));

    QM.WbScreen = LockWorkbench();
    if (!QM.WbScreen) {
        Print("ERROR: Cant find the Workbench screen\n");
        return 0;
    }
    uint16 sw = (uint16)QM.WbScreen->Width;
    uint16 sh = (uint16)QM.WbScreen->Height;
    IIntuition->UnlockPubScreen(nullptr, QM.WbScreen);

    QM.Window = OpenMirrorWindow(sw, sh);
    if (!QM.Window) {
        Print("ERROR: Cant open dest window\n");
        return 0;
    }

    QM.SrcSurface.BitMap = QM.SrcWindow->RPort->BitMap;
    QM.SrcSurface.Width = (uint16)QM.SrcScreen->Width;
    QM.SrcSurface.Height = (uint16)QM.SrcScreen->Height;
    QM.DstSurface.BitMap = QM.Window->RPort->BitMap;
    QM.DstSurface.Width = (uint16)QM.WbScreen->Width;
    QM.DstSurface.Height = (uint16)QM.WbScreen->Height;
    return 1;
}
