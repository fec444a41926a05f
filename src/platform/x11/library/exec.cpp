// exec: the library set's objects, interfaces, and message passing.
#include <cstring>

#include "platform/x11/library/input_map.h"
#include "platform/x11/library/platform.h"

using qmx::g_platform;

namespace {

struct Known {
    struct Library *library;
    bool needsDisplay;
};

Known Find(qmx::Platform &p, CONST_STRPTR name)
{
    struct Library *all[] = {&p.exec,    &p.dos,      &p.graphics, &p.intuition.LibNode,
                             &p.utility, &p.gadtools, &p.p96};
    for (struct Library *lib : all) {
        if (std::strcmp(lib->lib_Name, name) != 0) continue;
        const bool display = lib == &p.graphics || lib == &p.intuition.LibNode || lib == &p.p96;
        return {lib, display};
    }
    return {nullptr, false};
}

template <typename T>
struct Interface *Make(qmx::Platform &p, struct Library *library, uint32 version)
{
    T *iface = new T{};
    iface->LibBase = library;
    iface->Version = version;
    p.interfaces.push_back({iface, [](struct Interface *i) { delete static_cast<T *>(i); }});
    return iface;
}

// An input message handed to another program's window becomes the
// matching X events there.
void Forward(qmx::Platform &p, qmx::WindowRecord &target, const struct IntuiMessage &m)
{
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
    if (!name) return nullptr;
    const Known k = Find(p, name);
    if (!k.library || version > k.library->lib_Version) return nullptr;
    // The drawing and window libraries stand for the display.
    if (k.needsDisplay && !(p.conn && p.drawer)) return nullptr;
    if (k.library == &p.intuition.LibNode) {
        // The focus as it is now, whatever the events said so far.
        p.tracker->TurnEnded();
        p.Pump();
    }
    return k.library;
}

void ExecIFace::CloseLibrary(struct Library *) {}

struct Interface *ExecIFace::GetInterface(struct Library *library, CONST_STRPTR name,
                                          uint32 version, const struct TagItem *)
{
    qmx::Platform &p = *g_platform;
    if (!library || !name || std::strcmp(name, "main") != 0 || version > 1) return nullptr;
    if (library == &p.exec) return Make<ExecIFace>(p, library, version);
    if (library == &p.dos) return Make<DOSIFace>(p, library, version);
    if (library == &p.graphics) return Make<GraphicsIFace>(p, library, version);
    if (library == &p.intuition.LibNode) return Make<IntuitionIFace>(p, library, version);
    if (library == &p.utility) return Make<UtilityIFace>(p, library, version);
    if (library == &p.gadtools) return Make<GadToolsIFace>(p, library, version);
    if (library == &p.p96) return Make<P96IFace>(p, library, version);
    return nullptr;
}

void ExecIFace::DropInterface(struct Interface *iface)
{
    qmx::Platform &p = *g_platform;
    for (auto it = p.interfaces.begin(); it != p.interfaces.end(); ++it) {
        if (it->iface != iface) continue;
        it->destroy(iface);
        p.interfaces.erase(it);
        return;
    }
}

struct Message *ExecIFace::GetMsg(struct MsgPort *port)
{
    if (!port || port->kind != MsgPort::Kind::Queue) return nullptr;
    return port->queue.Pop();
}

void ExecIFace::ReplyMsg(struct Message *message)
{
    if (!message) return;
    if (message->mn_ReplyPort)
        PutMsg(message->mn_ReplyPort, message);
    else
        g_platform->pool.Release(message);
}

void ExecIFace::PutMsg(struct MsgPort *port, struct Message *message)
{
    if (!port || !message) return;
    if (port->kind == MsgPort::Kind::Queue) {
        port->queue.Push(message);
        return;
    }
    // Only input messages have an X counterpart; the window "replies" at
    // once, which returns a message of the pool to it.
    if (g_platform->pool.Owns(message))
        Forward(*g_platform, *port->window,
                *reinterpret_cast<const struct IntuiMessage *>(message));
    if (message->mn_ReplyPort != port) ReplyMsg(message);
}

namespace qmx {

IntuiMessage *WaitingMove(MsgPort &port)
{
    if (!port.queue.tail) return nullptr;
    auto *im = reinterpret_cast<IntuiMessage *>(port.queue.tail);
    return im->Class == IDCMP_MOUSEMOVE ? im : nullptr;
}

void Empty(MsgPort &port, MessagePool &pool)
{
    while (Message *m = port.queue.Pop()) {
        if (m->mn_ReplyPort)
            m->mn_ReplyPort->queue.Push(m);
        else
            pool.Release(m);
    }
}

}  // namespace qmx
