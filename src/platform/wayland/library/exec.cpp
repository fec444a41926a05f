// exec: the library set's objects, interfaces, and message passing.
#include <cstdio>
#include <cstring>

#include "platform/wayland/input/key_map.h"
#include "platform/wayland/library/platform.h"
#include "platform/x11/library/signals.h"

using qmw::g_platform;

namespace {

struct Known {
    struct Library *library;
    bool needsDisplay;
};

Known Find(qmw::Platform &p, CONST_STRPTR name)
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
struct Interface *Make(qmw::Platform &p, struct Library *library, uint32 version)
{
    T *iface = new T{};
    iface->LibBase = library;
    iface->Version = version;
    p.interfaces.push_back({iface, [](struct Interface *i) { delete static_cast<T *>(i); }});
    return iface;
}

}  // namespace

namespace qmw {

bool Platform::StartForwardingOnce()
{
    if (!casting) return false;
    if (casting->Forwarding()) return true;
    if (forwardTried) return false;
    forwardTried = true;
    std::string why;
    // The desktop's dialog may come now.  Meanwhile the mirror keeps
    // answering the compositor (which would call it hung otherwise) and its
    // input waits in the backlog; a close request or signal ends the wait.
    auto stop = [this] {
        if (display && !connectionLost && !display->Dispatch()) connectionLost = true;
        return qmx::CloseSignalled() || closePending || connectionLost;
    };
    if (casting->StartForwarding(&why, stop)) return true;
    std::fprintf(stderr, "quadmirror: forwarding is not available: %s\n",
                 why.empty() ? "the desktop offers no remote input" : why.c_str());
    return false;
}

void Platform::Forward(WindowRecord &target, const IntuiMessage &m)
{
    if (target.closed || !casting) return;
    Action actions[4];
    const int n = ToActions(m, actions);
    if (n == 0) return;
    if (!StartForwardingOnce()) return;
    const double x = (double)m.MouseX - target.window.BorderLeft;
    const double y = (double)m.MouseY - target.window.BorderTop;
    // A press waits for its release: the motion to it, the press, the
    // motion to the release's point and the release then go out together.
    // The moves between are not sent (a drag becomes one move).
    const bool button = n == 2 && actions[1].kind == Action::Kind::Button;
    if (button && actions[1].pressed && !held.active) {
        held = {true, target.index, actions[1].code, x, y};
        return;
    }
    if (held.active) {
        if (n == 1 && actions[0].kind == Action::Kind::Motion) return;
        if (button && !actions[1].pressed && actions[1].code == held.code) {
            casting->PointerTo(held.index, held.x, held.y);
            casting->Button((int)held.code, true);
            casting->PointerTo(target.index, x, y);
            casting->Button((int)held.code, false);
            held.active = false;
            return;
        }
    }
    for (int i = 0; i < n; i++) {
        const Action &a = actions[i];
        switch (a.kind) {
        case Action::Kind::Motion: casting->PointerTo(target.index, x, y); break;
        case Action::Kind::Button: casting->Button((int)a.code, a.pressed); break;
        case Action::Kind::Wheel: casting->Wheel(a.dx, a.dy); break;
        case Action::Kind::Key:
            echoes.Expect(a.code, a.pressed, std::chrono::steady_clock::now());
            casting->Key(a.code, a.pressed);
            break;
        }
    }
}

}  // namespace qmw

struct Library *ExecIFace::OpenLibrary(CONST_STRPTR name, uint32 version)
{
    qmw::Platform &p = *g_platform;
    if (!name) return nullptr;
    const Known k = Find(p, name);
    if (!k.library || version > k.library->lib_Version) return nullptr;
    if (k.needsDisplay && !p.display) return nullptr;
    // The windows as they are now.
    if (k.library == &p.intuition.LibNode) p.Pump();
    return k.library;
}

void ExecIFace::CloseLibrary(struct Library *) {}

struct Interface *ExecIFace::GetInterface(struct Library *library, CONST_STRPTR name,
                                          uint32 version, const struct TagItem *)
{
    qmw::Platform &p = *g_platform;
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
    qmw::Platform &p = *g_platform;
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
    // Input goes on through the portal; the window "replies" at once,
    // which returns a message of the pool to it.
    if (g_platform->pool.Owns(message))
        g_platform->Forward(*port->window, *reinterpret_cast<const struct IntuiMessage *>(message));
    if (message->mn_ReplyPort != port) ReplyMsg(message);
}
