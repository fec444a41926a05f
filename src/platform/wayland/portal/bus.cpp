#include "platform/wayland/portal/bus.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace qmw {

namespace {

struct MessageRef {
    sd_bus_message *m = nullptr;
    ~MessageRef() { sd_bus_message_unref(m); }
};
struct SlotRef {
    sd_bus_slot *s = nullptr;
    ~SlotRef() { sd_bus_slot_unref(s); }
};
struct ErrorRef {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~ErrorRef() { sd_bus_error_free(&e); }
    std::string Text(int r) const
    {
        if (e.message) return e.message;
        if (e.name) return e.name;
        return std::strerror(-r);
    }
};

constexpr uint64_t kWaitSlice = 100 * 1000;  // microseconds between looks at the stop predicate
// Microseconds an input call waits for the portal: it answers at once when
// well; a stuck portal costs the mirror this much per forwarded event.
constexpr uint64_t kInputReplyWait = 1000 * 1000;

int AppendOptions(sd_bus_message *m, const std::vector<Option> &options)
{
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const Option &o : options) {
        if (r < 0) return r;
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append_basic(m, 's', o.key.c_str());
        const char signature[2] = {o.type, 0};
        if (r >= 0) r = sd_bus_message_open_container(m, 'v', signature);
        if (r >= 0) {
            if (o.type == 's' || o.type == 'o') r = sd_bus_message_append_basic(m, o.type, o.text.c_str());
            else if (o.type == 'b') {
                const int flag = o.number ? 1 : 0;
                r = sd_bus_message_append_basic(m, 'b', &flag);
            } else r = sd_bus_message_append_basic(m, 'u', &o.number);
        }
        if (r >= 0) r = sd_bus_message_close_container(m);
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

// The value of a variant the message stands before, when it is of type t.
int ReadVariant(sd_bus_message *m, char t, void *out)
{
    const char signature[2] = {t, 0};
    if (sd_bus_message_verify_type(m, 'v', signature) <= 0) return sd_bus_message_skip(m, "v");
    int r = sd_bus_message_enter_container(m, 'v', signature);
    if (r >= 0) r = sd_bus_message_read_basic(m, t, out);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r;
}

int ReadPair(sd_bus_message *m, int *a, int *b, bool *found)
{
    if (sd_bus_message_verify_type(m, 'v', "(ii)") <= 0) return sd_bus_message_skip(m, "v");
    int r = sd_bus_message_enter_container(m, 'v', "(ii)");
    if (r >= 0) r = sd_bus_message_read(m, "(ii)", a, b);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r >= 0) *found = true;
    return r;
}

// One stream's properties: a{sv} with size, position, source_type.
int ReadStream(sd_bus_message *m, PortalStream *stream)
{
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char *key = nullptr;
        r = sd_bus_message_read_basic(m, 's', &key);
        if (r < 0) break;
        bool sized = false;
        if (!std::strcmp(key, "size")) r = ReadPair(m, &stream->width, &stream->height, &sized);
        else if (!std::strcmp(key, "position")) r = ReadPair(m, &stream->x, &stream->y, &stream->has_position);
        else if (!std::strcmp(key, "source_type")) r = ReadVariant(m, 'u', &stream->source_type);
        else r = sd_bus_message_skip(m, "v");
        if (r >= 0) r = sd_bus_message_exit_container(m);
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r;
}

int ReadStreams(sd_bus_message *m, std::vector<PortalStream> *streams)
{
    if (sd_bus_message_verify_type(m, 'v', "a(ua{sv})") <= 0) return sd_bus_message_skip(m, "v");
    int r = sd_bus_message_enter_container(m, 'v', "a(ua{sv})");
    if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(ua{sv})");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "ua{sv}")) > 0) {
        PortalStream stream;
        r = sd_bus_message_read_basic(m, 'u', &stream.node);
        if (r >= 0) r = ReadStream(m, &stream);
        if (r >= 0) r = sd_bus_message_exit_container(m);
        if (r >= 0) streams->push_back(stream);
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r;
}

// The Response's results a{sv}: the few keys the program reads.
int ReadResults(sd_bus_message *m, Response *out)
{
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char *key = nullptr;
        r = sd_bus_message_read_basic(m, 's', &key);
        if (r < 0) break;
        const char *text = nullptr;
        if (!std::strcmp(key, "session_handle")) {
            // 's' as the portal documents it; some backends sent 'o'.
            if (sd_bus_message_verify_type(m, 'v', "o") > 0) r = ReadVariant(m, 'o', &text);
            else r = ReadVariant(m, 's', &text);
            if (r >= 0 && text) out->session_handle = text;
        } else if (!std::strcmp(key, "restore_token")) {
            r = ReadVariant(m, 's', &text);
            if (r >= 0 && text) out->restore_token = text;
        } else if (!std::strcmp(key, "devices")) {
            r = ReadVariant(m, 'u', &out->devices);
        } else if (!std::strcmp(key, "streams")) {
            r = ReadStreams(m, &out->streams);
        } else {
            r = sd_bus_message_skip(m, "v");
        }
        if (r >= 0) r = sd_bus_message_exit_container(m);
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r;
}

struct Pending {
    bool answered = false;
    Response response;
};

int OnResponse(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    auto *pending = static_cast<Pending *>(userdata);
    uint32_t code = 2;
    int r = sd_bus_message_read_basic(m, 'u', &code);
    if (r >= 0) r = ReadResults(m, &pending->response);
    pending->answered = true;
    if (r < 0) {
        pending->response.code = Response::kError;
        pending->response.why = std::string("the portal's answer could not be read: ") + std::strerror(-r);
    } else {
        pending->response.code = code == 0 ? Response::kOk : code == 1 ? Response::kCancelled : Response::kFailed;
    }
    return 0;
}

// The portal leaving the bus (it died) while a dialog is up: no answer
// would ever come.
int OnOwnerChanged(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    auto *pending = static_cast<Pending *>(userdata);
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0 || !name || std::strcmp(name, kPortalName))
        return 0;
    if (after && *after) return 0;
    pending->answered = true;
    pending->response = {};
    pending->response.code = Response::kError;
    pending->response.why = "the desktop portal left the session bus";
    return 0;
}

}  // namespace

struct Bus::Watch {
    std::string session;
    bool closed = false;
    sd_bus_slot *slot = nullptr;
    ~Watch() { sd_bus_slot_unref(slot); }
};

std::unique_ptr<Bus> Bus::OpenSession(std::string *why)
{
    sd_bus *bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    if (r < 0) {
        if (why) *why = std::string("cannot reach the session bus: ") + std::strerror(-r);
        return nullptr;
    }
    return std::unique_ptr<Bus>(new Bus(bus));
}

Bus::Bus(sd_bus *bus) : bus_(bus) {}

Bus::~Bus()
{
    watches_.clear();
    sd_bus_flush_close_unref(bus_);
}

bool Bus::Property(const char *interface, const char *name, uint32_t *value, std::string *why)
{
    ErrorRef error;
    const int r = sd_bus_get_property_trivial(bus_, kPortalName, kPortalPath, interface, name, &error.e, 'u', value);
    if (r < 0 && why) *why = error.Text(r);
    return r >= 0;
}

std::string Bus::RequestPath(const std::string &token) const
{
    const char *unique = nullptr;
    sd_bus_get_unique_name(bus_, &unique);
    std::string sender = unique ? unique : "";
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char &c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

Response Bus::Request(const char *interface, const char *method, const char *session, const char *parent,
                      std::vector<Option> options, const Casting::StopAsked &stop)
{
    Pending pending;
    const std::string token = "quadmirror" + std::to_string(getpid()) + "_" + std::to_string(++serial_);
    options.push_back(TextOption("handle_token", token));
    // Watched before the call: the answer may come before the reply does.
    std::string path = RequestPath(token);
    SlotRef match;
    int r = sd_bus_match_signal(bus_, &match.s, nullptr, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                OnResponse, &pending);
    SlotRef owner;
    if (r >= 0)
        r = sd_bus_add_match(bus_, &owner.s,
                             "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                             "member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'",
                             OnOwnerChanged, &pending);
    MessageRef call;
    if (r >= 0) r = sd_bus_message_new_method_call(bus_, &call.m, kPortalName, kPortalPath, interface, method);
    if (r >= 0 && session) r = sd_bus_message_append_basic(call.m, 'o', session);
    if (r >= 0 && parent) r = sd_bus_message_append_basic(call.m, 's', parent);
    if (r >= 0) r = AppendOptions(call.m, options);
    if (r < 0) {
        pending.response.why = std::string("cannot build the portal call: ") + std::strerror(-r);
        return pending.response;
    }
    ErrorRef error;
    MessageRef reply;
    r = sd_bus_call(bus_, call.m, 0, &error.e, &reply.m);
    if (r < 0) {
        pending.response.why = std::string(method) + ": " + error.Text(r);
        return pending.response;
    }
    const char *handle = nullptr;
    if (sd_bus_message_read_basic(reply.m, 'o', &handle) >= 0 && handle && path != handle && !pending.answered) {
        // A portal older than the handle_token convention.
        path = handle;
        SlotRef again;
        if (sd_bus_match_signal(bus_, &again.s, nullptr, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                OnResponse, &pending) >= 0)
            std::swap(match.s, again.s);
    }
    while (!pending.answered) {
        r = sd_bus_process(bus_, nullptr);
        if (r < 0) {
            pending.response.why = std::string("the session bus went away: ") + std::strerror(-r);
            return pending.response;
        }
        if (r > 0) continue;
        if (stop && stop()) {
            // Takes the dialog down with the request.
            sd_bus_call_method(bus_, kPortalName, path.c_str(), "org.freedesktop.portal.Request", "Close", nullptr,
                               nullptr, "");
            pending.response = {};
            pending.response.code = Response::kStopped;
            pending.response.why = "stopped while waiting for the portal";
            return pending.response;
        }
        sd_bus_wait(bus_, kWaitSlice);
    }
    return pending.response;
}

int Bus::OpenPipeWireRemote(const std::string &session, std::string *why)
{
    ErrorRef error;
    MessageRef reply;
    int r = sd_bus_call_method(bus_, kPortalName, kPortalPath, kScreenCast, "OpenPipeWireRemote", &error.e, &reply.m,
                               "oa{sv}", session.c_str(), 0);
    int fd = -1;
    if (r >= 0) r = sd_bus_message_read_basic(reply.m, 'h', &fd);
    if (r < 0) {
        if (why) *why = "OpenPipeWireRemote: " + error.Text(r);
        return -1;
    }
    // The message owns its fd.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (own < 0 && why) *why = std::string("cannot keep the PipeWire fd: ") + std::strerror(errno);
    return own;
}

void Bus::CloseSession(const std::string &session)
{
    if (session.empty()) return;
    sd_bus_call_method(bus_, kPortalName, session.c_str(), "org.freedesktop.portal.Session", "Close", nullptr,
                       nullptr, "");
}

bool Bus::Pump()
{
    int r;
    while ((r = sd_bus_process(bus_, nullptr)) > 0) {
    }
    return r >= 0;
}

namespace {

int OnClosed(sd_bus_message *, void *userdata, sd_bus_error *)
{
    *static_cast<bool *>(userdata) = true;
    return 0;
}

}  // namespace

void Bus::WatchClosed(const std::string &session)
{
    auto watch = std::make_unique<Watch>();
    watch->session = session;
    if (sd_bus_match_signal(bus_, &watch->slot, nullptr, session.c_str(), "org.freedesktop.portal.Session",
                            "Closed", OnClosed, &watch->closed) >= 0)
        watches_.push_back(std::move(watch));
}

bool Bus::Closed(const std::string &session) const
{
    for (const auto &w : watches_)
        if (w->session == session) return w->closed;
    return false;
}

bool Bus::CallInput(const char *method, const char *signature, const std::vector<double> &values,
                    const std::string &session)
{
    MessageRef call;
    int r = sd_bus_message_new_method_call(bus_, &call.m, kPortalName, kPortalPath, kRemoteDesktop, method);
    if (r >= 0) r = sd_bus_message_append_basic(call.m, 'o', session.c_str());
    if (r >= 0) r = AppendOptions(call.m, {});
    for (size_t i = 0; r >= 0 && signature[i] && i < values.size(); ++i) {
        const double v = values[i];
        if (signature[i] == 'd') {
            r = sd_bus_message_append_basic(call.m, 'd', &v);
        } else if (signature[i] == 'u') {
            const uint32_t u = uint32_t(v);
            r = sd_bus_message_append_basic(call.m, 'u', &u);
        } else {
            const int32_t n = int32_t(v);
            r = sd_bus_message_append_basic(call.m, 'i', &n);
        }
    }
    if (r < 0) return false;
    // The portal runs each call on a thread of its own: calls sent back to
    // back reach the desktop in any order (a release before its press).  It
    // replies once it has passed the call on, so the next goes after it.
    ErrorRef error;
    MessageRef reply;
    return sd_bus_call(bus_, call.m, kInputReplyWait, &error.e, &reply.m) >= 0;
}

}  // namespace qmw
