// The session bus and the portal's request pattern: a call that returns a
// Request object at once and answers later with its Response signal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/portal/casting.h"

struct sd_bus;

namespace qmw {

inline constexpr const char *kPortalName = "org.freedesktop.portal.Desktop";
inline constexpr const char *kPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char *kScreenCast = "org.freedesktop.portal.ScreenCast";
inline constexpr const char *kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";

// One entry of an a{sv} of options: a string, an object path, a uint32 or
// a boolean.
struct Option {
    std::string key;
    char type;  // 's', 'o', 'u' or 'b'
    std::string text;
    uint32_t number = 0;
};
inline Option TextOption(std::string key, std::string value) { return {std::move(key), 's', std::move(value)}; }
inline Option NumberOption(std::string key, uint32_t value) { return {std::move(key), 'u', {}, value}; }
inline Option FlagOption(std::string key, bool value) { return {std::move(key), 'b', {}, value ? 1u : 0u}; }

// A stream of a started session, as its properties tell it.
struct PortalStream {
    uint32_t node = 0;
    int width = 0, height = 0;  // 0 when not given
    int x = 0, y = 0;
    bool has_position = false;
    uint32_t source_type = 0;
};

// What a Response carries that the program reads.
struct Response {
    enum Code { kOk = 0, kCancelled = 1, kFailed = 2, kStopped = 100, kError = 101 } code = kError;
    std::string why;  // kError: the call's D-Bus error
    std::string session_handle;
    std::string restore_token;
    uint32_t devices = 0;
    std::vector<PortalStream> streams;
};

class Bus {
public:
    static std::unique_ptr<Bus> OpenSession(std::string *why);
    ~Bus();
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    // A uint32 property of one of the portal's interfaces.
    bool Property(const char *interface, const char *name, uint32_t *value, std::string *why);

    // interface.method(session?, parent?, options + handle_token) and its
    // Response, waiting until it comes, the stop predicate says so, or the
    // portal leaves the bus.  session and parent are left out when null.
    Response Request(const char *interface, const char *method, const char *session, const char *parent,
                     std::vector<Option> options, const Casting::StopAsked &stop);

    // ScreenCast.OpenPipeWireRemote: the fd, the caller's; -1 with *why.
    int OpenPipeWireRemote(const std::string &session, std::string *why);
    void CloseSession(const std::string &session);

    // An input method of the portal, returning once the portal has
    // answered, so that the next input follows this one (a release its
    // press): the body is session, an empty a{sv}, then the values as the
    // signature's 'u', 'i' or 'd' each.  False on an error.
    bool CallInput(const char *method, const char *signature, const std::vector<double> &values,
                   const std::string &session);
    // Handles what has arrived, without waiting; false once the bus is gone.
    bool Pump();
    // The Closed signal of a session seen since it was watched.
    void WatchClosed(const std::string &session);
    bool Closed(const std::string &session) const;

private:
    explicit Bus(sd_bus *bus);
    std::string RequestPath(const std::string &token) const;
    struct Watch;
    sd_bus *bus_;
    unsigned serial_ = 0;
    std::vector<std::unique_ptr<Watch>> watches_;
};

}  // namespace qmw
