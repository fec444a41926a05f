#include "platform/wayland/portal/casting.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "platform/wayland/portal/bus.h"
#include "platform/wayland/portal/sessions.h"
#include "platform/wayland/portal/streams.h"
#include "platform/wayland/portal/token_store.h"

namespace qmw {

namespace {

// How long the streams may take to agree on a format once the portal has
// shared them: the first frame of a window comes at once.
constexpr std::chrono::milliseconds kSettleLimit{5000};
constexpr uint32_t kShiftL = 0xffe1;

}  // namespace

struct Casting::Impl {
    std::unique_ptr<Bus> bus;
    CastOffer offer;
    std::string cast_session;
    std::vector<PortalStream> windows;
    int wake_fd = -1;
    std::unique_ptr<Streams> streams;  // after wake_fd's declaration: its thread writes it

    // Input, once forwarding started: the remote-desktop session's streams,
    // by the cast's order.
    std::string remote_session;
    std::vector<uint32_t> remote_nodes;
    bool refused = false;  // asked once and refused: not asked again
    std::string refusal;

    ~Impl()
    {
        streams.reset();
        if (bus) {
            bus->CloseSession(remote_session);
            bus->CloseSession(cast_session);
        }
        if (wake_fd >= 0) close(wake_fd);
    }

    bool RemoteUsable()
    {
        if (remote_session.empty()) return false;
        bus->Pump();
        if (!bus->Closed(remote_session)) return true;
        remote_session.clear();
        remote_nodes.clear();
        return false;
    }
};

Casting::Casting(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Casting::~Casting() = default;

std::unique_ptr<Casting> Casting::Start(std::string *why, StopAsked stop)
{
    std::string scratch;
    if (!why) why = &scratch;
    auto impl = std::make_unique<Impl>();
    impl->bus = Bus::OpenSession(why);
    if (!impl->bus) return nullptr;
    if (!AskCastOffer(*impl->bus, &impl->offer, why)) return nullptr;

    const TokenStore store(TokenStore::DefaultDir());
    std::string token_trouble;
    const std::string token = store.Read(&token_trouble).value_or("");
    Session session = StartCast(*impl->bus, impl->offer, token, stop);
    if (session.outcome == Session::kFailed && !token.empty()) {
        // A token the desktop no longer honours: the dialog, once.
        impl->bus->CloseSession(session.handle);
        store.Remove();
        session = StartCast(*impl->bus, impl->offer, "", stop);
    }
    if (session.outcome != Session::kOk) {
        impl->bus->CloseSession(session.handle);
        *why = session.why;
        return nullptr;
    }
    impl->cast_session = session.handle;
    impl->windows = std::move(session.streams);
    // Tokens are good for one start: the new one replaces the old, and a
    // portal that gave none leaves none to retry.
    if (session.restore_token.empty() || !store.Write(session.restore_token, &token_trouble)) store.Remove();

    impl->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->wake_fd < 0) {
        *why = "cannot make an eventfd";
        return nullptr;
    }
    const int fd = impl->bus->OpenPipeWireRemote(impl->cast_session, why);
    if (fd < 0) return nullptr;
    std::vector<uint32_t> nodes;
    for (const PortalStream &w : impl->windows) nodes.push_back(w.node);
    impl->streams = Streams::Connect(fd, nodes, impl->wake_fd, why);
    if (!impl->streams) return nullptr;
    std::string failure;
    if (impl->streams->Settle(kSettleLimit, stop, &failure) == int(nodes.size())) {
        *why = failure.empty() ? "no window's stream could be read" : failure;
        return nullptr;
    }
    if (stop && stop()) {
        *why = "stopped while waiting for the windows' streams";
        return nullptr;
    }
    impl->bus->WatchClosed(impl->cast_session);
    return std::unique_ptr<Casting>(new Casting(std::move(impl)));
}

int Casting::Count() const { return int(impl_->windows.size()); }

SharedWindow Casting::Window(int index) const
{
    SharedWindow w;
    if (index < 0 || index >= Count()) return w;
    const FeedState state = impl_->streams->At(index).State();
    w.node = impl_->windows[size_t(index)].node;
    // The portal names no window: its place in the choice it is.
    w.name = "shared window " + std::to_string(index + 1);
    w.width = state.width;
    w.height = state.height;
    w.closed = state.closed;
    w.frames = state.frames;
    return w;
}

bool Casting::Latest(int index, FrameView *view)
{
    if (index < 0 || index >= Count()) return false;
    const FeedFrame *frame = impl_->streams->At(index).Latest();
    if (!frame) return false;
    view->pixels = frame->pixels.data();
    view->width = frame->width;
    view->height = frame->height;
    view->stride = frame->width;
    return true;
}

int Casting::WakeFd() const { return impl_->wake_fd; }

void Casting::Drain()
{
    uint64_t count;
    while (read(impl_->wake_fd, &count, sizeof count) > 0) {
    }
    // The bus's signals (a session closed) are read here too: nothing else
    // reads it while the program runs.
    impl_->bus->Pump();
    // The user stopped sharing: the streams end too, but may end later.
    if (impl_->bus->Closed(impl_->cast_session))
        for (int i = 0; i < Count(); ++i) impl_->streams->At(i).Close();
}

bool Casting::StartForwarding(std::string *why, StopAsked stop)
{
    std::string scratch;
    if (!why) why = &scratch;
    Impl &impl = *impl_;
    if (impl.RemoteUsable()) return true;
    if (impl.refused) {
        *why = impl.refusal;
        return false;
    }
    uint32_t devices = 0;
    std::string error;
    if (!impl.bus->Property(kRemoteDesktop, "AvailableDeviceTypes", &devices, &error)) {
        impl.refused = true;
        impl.refusal = *why = "the desktop's portal offers no remote desktop (" + error + ")";
        return false;
    }
    if (!(devices & 1)) {
        impl.refused = true;
        impl.refusal = *why = "the desktop's remote desktop portal offers no pointer";
        return false;
    }
    Session session = StartRemote(*impl.bus, impl.offer, stop);
    if (session.outcome != Session::kOk) {
        impl.bus->CloseSession(session.handle);
        *why = session.why;
        // A refusal stands for the run; a failure may pass.
        if (session.outcome == Session::kCancelled) {
            impl.refused = true;
            impl.refusal = "input forwarding was refused in the dialog";
        }
        return false;
    }
    impl.remote_session = session.handle;
    impl.remote_nodes.clear();
    for (const PortalStream &s : session.streams) impl.remote_nodes.push_back(s.node);
    impl.bus->WatchClosed(impl.remote_session);
    // The desktop sets up its virtual keyboard on the first key and may
    // drop that key: a Shift tapped now takes the loss.
    impl.bus->CallInput("NotifyKeyboardKeysym", "iu", {double(kShiftL), 1.0}, impl.remote_session);
    impl.bus->CallInput("NotifyKeyboardKeysym", "iu", {double(kShiftL), 0.0}, impl.remote_session);
    return true;
}

bool Casting::Forwarding() const { return impl_->RemoteUsable(); }

void Casting::PointerTo(int index, double x, double y)
{
    Impl &impl = *impl_;
    if (!impl.RemoteUsable() || index < 0 || size_t(index) >= impl.remote_nodes.size()) return;
    impl.bus->CallInput("NotifyPointerMotionAbsolute", "udd", {double(impl.remote_nodes[size_t(index)]), x, y},
                        impl.remote_session);
}

void Casting::Button(int code, bool pressed)
{
    Impl &impl = *impl_;
    if (!impl.RemoteUsable()) return;
    impl.bus->CallInput("NotifyPointerButton", "iu", {double(code), pressed ? 1.0 : 0.0}, impl.remote_session);
}

void Casting::Wheel(int dx, int dy)
{
    Impl &impl = *impl_;
    if (!impl.RemoteUsable()) return;
    // Axis 0 is vertical, 1 horizontal; positive steps go down and right.
    if (dy) impl.bus->CallInput("NotifyPointerAxisDiscrete", "ui", {0.0, double(dy)}, impl.remote_session);
    if (dx) impl.bus->CallInput("NotifyPointerAxisDiscrete", "ui", {1.0, double(dx)}, impl.remote_session);
}

void Casting::Key(uint32_t keysym, bool pressed)
{
    Impl &impl = *impl_;
    if (!impl.RemoteUsable()) return;
    impl.bus->CallInput("NotifyKeyboardKeysym", "iu", {double(keysym), pressed ? 1.0 : 0.0}, impl.remote_session);
}

}  // namespace qmw
