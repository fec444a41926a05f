// The library set: the handles through which the program reaches the platform.
#pragma once

#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/graphics.h"
#include "platform/intuition.h"
#include "platform/p96.h"
#include "platform/utility.h"

extern struct Library *SysBase;
extern struct ExecIFace *IExec;
extern struct Library *DOSBase;
extern struct DOSIFace *IDOS;
extern struct Library *GfxBase;
extern struct GraphicsIFace *IGraphics;
extern struct IntuitionBase *IntuitionBase;
extern struct IntuitionIFace *IIntuition;
extern struct Library *UtilityBase;
extern struct UtilityIFace *IUtility;
extern struct Library *GadToolsBase;
extern struct GadToolsIFace *IGadTools;
extern struct Library *P96Base;
extern struct P96IFace *IP96;

// 1 when every library is open and every interface obtained, 0 otherwise.
int32 OpenAmigaLibraries();
// Gives back what OpenAmigaLibraries obtained; safe to call at any time.
void CloseAmigaLibraries();

// The start-up's part: every handle to none, then the start-up's own exec
// and dos interfaces, before the program runs.
void StartupAmigaLibraries(struct Library *sysBase, struct ExecIFace *exec, struct DOSIFace *dos);
