// exec: opening the library set, its interfaces, and message passing.
#include <cstring>

#include "platform/x11/library/input_map.h"
#include "platform/x11/library/platform.h"

using qmx::g_platform;

namespace {

// An input message handed to another program's window becomes the
// matching X events there.
void Forward(void *window, const struct IntuiMessage &m)
{
    qmx::Platform &p = *g_platform;
    const qmx::WindowRecord &target = *static_cast<const qmx::WindowRecord *>(window);
    if (target.closed || !p.conn) return;
    const int x = m.MouseX - target.window.BorderLeft;
    const int y = m.MouseY - target.window.BorderTop;
    qmx::SyntheticInput inputs[2];
    const int n = qmx::ToSynthetic(m, x, y, inputs);
    qmx::XWin own[4];
    const int count = p.tracker->Own(own, 4);
    for (int i = 0; i < n; i++) p.injector->Deliver(target.xwin, inputs[i], own, count);
}

}  // namespace

struct Library *ExecIFace::OpenLibrary(CONST_STRPTR name, uint32 version)
{
    qmx::Platform &p = *g_platform;
    struct Library *library = p.Open(name, version, p.conn && p.drawer);
    if (library == &p.intuition.LibNode) {
        // The focus as it is now, whatever the events said so far.
        p.tracker->TurnEnded();
        p.Pump();
    }
    return library;
}

void ExecIFace::CloseLibrary(struct Library *) {}

struct Interface *ExecIFace::GetInterface(struct Library *library, CONST_STRPTR name,
                                          uint32 version, const struct TagItem *)
{
    return g_platform->MakeInterface(library, name, version);
}

void ExecIFace::DropInterface(struct Interface *iface)
{
    g_platform->DropInterface(iface);
}

struct Message *ExecIFace::GetMsg(struct MsgPort *port) { return shared::GetMsg(port); }

void ExecIFace::ReplyMsg(struct Message *message)
{
    shared::ReplyMsg(message, g_platform->pool, Forward);
}

void ExecIFace::PutMsg(struct MsgPort *port, struct Message *message)
{
    shared::PutMsg(port, message, g_platform->pool, Forward);
}
