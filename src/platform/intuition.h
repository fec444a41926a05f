// intuition: screens, windows and input messages.
#pragma once

#include "platform/graphics.h"

struct Screen;

struct Window {
    struct Window *NextWindow;  // next window of the same screen
    int16 LeftEdge, TopEdge;    // outer rectangle, screen pixels
    int16 Width, Height;
    int8 BorderLeft, BorderTop, BorderRight, BorderBottom;
    CONST_STRPTR Title;  // ISO-8859-1, or none
    struct Screen *WScreen;
    struct RastPort *RPort;
    struct MsgPort *UserPort;  // where its input messages arrive
    void *Platform;
};

struct Screen {
    struct Window *FirstWindow;
    int16 Width, Height;
    CONST_STRPTR Title;
    void *Platform;
};

struct IntuiMessage {
    struct Message ExecMessage;
    uint32 Class;
    uint16 Code;
    uint16 Qualifier;
    int16 MouseX, MouseY;  // relative to the outer top-left corner of the message's window
    struct Window *IDCMPWindow;
};

struct IntuitionBase {
    struct Library LibNode;
    struct Window *ActiveWindow;
};

// Opening parameters other than tags; never used here.
struct NewWindow;

enum : uint32 {
    IDCMP_SIZEVERIFY = 0x1,
    IDCMP_NEWSIZE = 0x2,
    IDCMP_REFRESHWINDOW = 0x4,
    IDCMP_MOUSEBUTTONS = 0x8,
    IDCMP_MOUSEMOVE = 0x10,
    IDCMP_GADGETDOWN = 0x20,
    IDCMP_GADGETUP = 0x40,
    IDCMP_CLOSEWINDOW = 0x200,
    IDCMP_RAWKEY = 0x400,
    IDCMP_VANILLAKEY = 0x200000,
};

enum : uint32 {
    WFLG_SIZEGADGET = 0x1,
    WFLG_DEPTHGADGET = 0x4,
    WFLG_SIMPLE_REFRESH = 0x40,
    WFLG_REPORTMOUSE = 0x200,
    WFLG_GIMMEZEROZERO = 0x400,
    WFLG_ACTIVATE = 0x1000,
    WFLG_RMBTRAP = 0x10000,
};

enum : Tag {
    WA_Left = TAG_USER + 0x64,
    WA_Top = TAG_USER + 0x65,
    WA_IDCMP = TAG_USER + 0x6A,
    WA_Flags = TAG_USER + 0x6B,
    WA_Title = TAG_USER + 0x6E,
    WA_MinWidth = TAG_USER + 0x72,
    WA_MinHeight = TAG_USER + 0x73,
    WA_MaxWidth = TAG_USER + 0x74,
    WA_MaxHeight = TAG_USER + 0x75,
    WA_InnerWidth = TAG_USER + 0x76,
    WA_InnerHeight = TAG_USER + 0x77,
    WA_SizeGadget = TAG_USER + 0x81,
    WA_DragBar = TAG_USER + 0x82,
    WA_CloseGadget = TAG_USER + 0x84,
    WA_Backdrop = TAG_USER + 0x85,
    WA_Borderless = TAG_USER + 0x88,
    WA_Activate = TAG_USER + 0x89,
    WA_GimmeZeroZero = TAG_USER + 0x91,
};

struct IntuitionIFace : Interface {
    struct Screen *LockPubScreen(CONST_STRPTR name);  // none names the default public screen
    void UnlockPubScreen(CONST_STRPTR name, struct Screen *screen);
    struct Window *OpenWindowTags(struct NewWindow *newWindow, const struct TagItem *tags);
    void CloseWindow(struct Window *window);
    // Shows the titles from then on without copying them.
    void SetWindowTitles(struct Window *window, CONST_STRPTR windowTitle, CONST_STRPTR screenTitle);
};
