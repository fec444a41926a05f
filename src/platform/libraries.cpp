// The library set: six libraries and seven interfaces, opened in a fixed
// order and given back in a fixed order.
#include "platform/libraries.h"

struct Library *SysBase;
struct ExecIFace *IExec;
struct Library *DOSBase;
struct DOSIFace *IDOS;
struct Library *GfxBase;
struct GraphicsIFace *IGraphics;
struct IntuitionBase *IntuitionBase;
struct IntuitionIFace *IIntuition;
struct Library *UtilityBase;
struct UtilityIFace *IUtility;
struct Library *GadToolsBase;
struct GadToolsIFace *IGadTools;
struct Library *P96Base;
struct P96IFace *IP96;

// IExec and IDOS hold the start-up's interfaces until the open routine
// replaces them; only the replacements are ours to give back.
static struct ExecIFace *StartupIExec;
static int ExecObtained;
static int DOSObtained;

void StartupAmigaLibraries(struct Library *sysBase, struct ExecIFace *exec, struct DOSIFace *dos)
{
    SysBase = sysBase;
    IExec = exec;
    IDOS = dos;
    DOSBase = GfxBase = UtilityBase = GadToolsBase = P96Base = nullptr;
    IntuitionBase = nullptr;
    IGraphics = nullptr;
    IIntuition = nullptr;
    IUtility = nullptr;
    IGadTools = nullptr;
    IP96 = nullptr;
    StartupIExec = nullptr;
    ExecObtained = 0;
    DOSObtained = 0;
}

static struct Interface *GetMain(struct Library *base)
{
    return IExec->GetInterface(base, "main", 1, nullptr);
}

int32 OpenAmigaLibraries()
{
    struct ExecIFace *exec = IExec;
    StartupIExec = exec;

    if (!(DOSBase = exec->OpenLibrary("dos.library", 36))) return 0;
    if (!(GfxBase = exec->OpenLibrary("graphics.library", 0))) return 0;
    if (!(IntuitionBase = (struct IntuitionBase *)exec->OpenLibrary("intuition.library", 0)))
        return 0;
    if (!(UtilityBase = exec->OpenLibrary("utility.library", 36))) return 0;
    if (!(GadToolsBase = exec->OpenLibrary("gadtools.library", 37))) return 0;
    if (!(P96Base = exec->OpenLibrary("Picasso96API.library", 0))) return 0;

    IExec = (struct ExecIFace *)exec->GetInterface(SysBase, "main", 1, nullptr);
    if (!IExec) return 0;
    ExecObtained = 1;

    // From here every exec call goes through the interface just obtained.
    struct DOSIFace *dos = (struct DOSIFace *)GetMain(DOSBase);
    if (!dos) {
        IDOS = nullptr;
        return 0;
    }
    IDOS = dos;
    DOSObtained = 1;
    if (!(IGraphics = (struct GraphicsIFace *)GetMain(GfxBase))) return 0;
    if (!(IIntuition = (struct IntuitionIFace *)GetMain(&IntuitionBase->LibNode))) return 0;
    if (!(IUtility = (struct UtilityIFace *)GetMain(UtilityBase))) return 0;
    if (!(IGadTools = (struct GadToolsIFace *)GetMain(GadToolsBase))) return 0;
    if (!(IP96 = (struct P96IFace *)GetMain(P96Base))) return 0;
    return 1;
}

template <typename T>
static void Drop(struct ExecIFace *exec, T *&iface)
{
    if (iface) {
        exec->DropInterface(iface);
        iface = nullptr;
    }
}

template <typename T>
static void Close(struct ExecIFace *exec, T *&base)
{
    if (base) {
        exec->CloseLibrary((struct Library *)base);
        base = nullptr;
    }
}

void CloseAmigaLibraries()
{
    // Without our own exec interface (its step failed) the libraries already
    // open are closed through the one the open routine began with.
    struct ExecIFace *exec = ExecObtained ? IExec : StartupIExec;
    if (!exec) return;

    if (DOSObtained) {
        Drop(exec, IDOS);
        DOSObtained = 0;
    }
    Drop(exec, IGraphics);
    Drop(exec, IIntuition);
    Drop(exec, IGadTools);
    Drop(exec, IUtility);
    Drop(exec, IP96);

    Close(exec, DOSBase);
    Close(exec, GfxBase);
    Close(exec, IntuitionBase);
    Close(exec, GadToolsBase);
    Close(exec, UtilityBase);
    Close(exec, P96Base);

    if (ExecObtained) {
        IExec->DropInterface(IExec);
        IExec = nullptr;
        ExecObtained = 0;
    }
    StartupIExec = nullptr;
}
