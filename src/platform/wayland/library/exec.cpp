// exec: opening the library set, its interfaces, and message passing.
#include <cstdio>
#include <cstring>

#include "platform/shared/signals.h"
#include "platform/wayland/input/key_map.h"
#include "platform/wayland/library/platform.h"

using qmw::g_platform;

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
        return shared::CloseSignalled() || closePending || connectionLost;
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

namespace {

void ForwardThroughPortal(void *window, const struct IntuiMessage &m)
{
    g_platform->Forward(*static_cast<qmw::WindowRecord *>(window), m);
}

}  // namespace

struct Library *ExecIFace::OpenLibrary(CONST_STRPTR name, uint32 version)
{
    qmw::Platform &p = *g_platform;
    struct Library *library = p.Open(name, version, p.display != nullptr);
    // The windows as they are now.
    if (library == &p.intuition.LibNode) p.Pump();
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
    shared::ReplyMsg(message, g_platform->pool, ForwardThroughPortal);
}

void ExecIFace::PutMsg(struct MsgPort *port, struct Message *message)
{
    shared::PutMsg(port, message, g_platform->pool, ForwardThroughPortal);
}
