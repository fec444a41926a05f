#include "platform/wayland/portal/sessions.h"

#include <chrono>
#include <thread>

namespace qmw {

namespace {

constexpr uint32_t kWindowSource = 2;
constexpr uint32_t kCursorHidden = 1, kCursorEmbedded = 2;
constexpr uint32_t kPersistUntilRevoked = 2;
constexpr uint32_t kPointerAndKeyboard = 1 | 2;

// One step's answer as the session's outcome; true to go on.
bool Step(const Response &r, const char *step, Session *s)
{
    switch (r.code) {
    case Response::kOk: return true;
    case Response::kCancelled:
        s->outcome = Session::kCancelled;
        s->why = "the window choice was cancelled";
        return false;
    case Response::kStopped:
        s->outcome = Session::kStopped;
        s->why = r.why;
        return false;
    case Response::kFailed:
        s->outcome = Session::kFailed;
        s->why = std::string("the portal refused ") + step;
        return false;
    case Response::kError:
        s->outcome = Session::kFailed;
        s->why = r.why;
        return false;
    }
    return false;
}

std::string Unique(const char *what)
{
    static unsigned serial = 0;
    return std::string("quadmirror_") + what + std::to_string(++serial);
}

std::vector<Option> Sources(const CastOffer &offer)
{
    std::vector<Option> options{NumberOption("types", kWindowSource), FlagOption("multiple", true)};
    // cursor_mode came with version 2.
    if (offer.cursor_mode && offer.version >= 2) options.push_back(NumberOption("cursor_mode", offer.cursor_mode));
    return options;
}

}  // namespace

bool AskCastOffer(Bus &bus, CastOffer *offer, std::string *why)
{
    std::string error;
    uint32_t types = 0;
    if (!bus.Property(kScreenCast, "AvailableSourceTypes", &types, &error)) {
        *why = "no desktop portal with a screen cast (" + error + ")";
        return false;
    }
    if (!(types & kWindowSource)) {
        *why = "the desktop's portal shares whole monitors only, not windows";
        return false;
    }
    if (!bus.Property(kScreenCast, "version", &offer->version, &error)) offer->version = 1;
    uint32_t cursors = 0;
    if (offer->version >= 2 && bus.Property(kScreenCast, "AvailableCursorModes", &cursors, &error)) {
        offer->cursor_mode = (cursors & kCursorHidden) ? kCursorHidden : (cursors & kCursorEmbedded) ? kCursorEmbedded : 0;
    }
    return true;
}

Session StartCast(Bus &bus, const CastOffer &offer, const std::string &restore_token,
                  const Casting::StopAsked &stop)
{
    Session s;
    Response r = bus.Request(kScreenCast, "CreateSession", nullptr, nullptr,
                             {TextOption("session_handle_token", Unique("cast"))}, stop);
    if (r.code == Response::kFailed) {
        // xdg-desktop-portal-gnome 43 dies when a session whose dialog is
        // open is closed (a run ended at its dialog); the bus starts it
        // again, and its first answer, before it is ready, is a refusal.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        r = bus.Request(kScreenCast, "CreateSession", nullptr, nullptr,
                        {TextOption("session_handle_token", Unique("cast"))}, stop);
    }
    if (!Step(r, "a screen cast session", &s)) return s;
    s.handle = r.session_handle;
    if (s.handle.empty()) {
        s.why = "the portal gave no session";
        return s;
    }
    std::vector<Option> sources = Sources(offer);
    // Persistence and its token came with version 4.
    if (offer.version >= 4) {
        sources.push_back(NumberOption("persist_mode", kPersistUntilRevoked));
        if (!restore_token.empty()) sources.push_back(TextOption("restore_token", restore_token));
    }
    r = bus.Request(kScreenCast, "SelectSources", s.handle.c_str(), nullptr, sources, stop);
    if (!Step(r, "the choice of windows", &s)) return s;
    r = bus.Request(kScreenCast, "Start", s.handle.c_str(), "", {}, stop);
    if (!Step(r, "to share the windows", &s)) return s;
    if (r.streams.empty()) {
        s.why = "the portal shared no window";
        return s;
    }
    s.outcome = Session::kOk;
    s.streams = std::move(r.streams);
    s.restore_token = std::move(r.restore_token);
    return s;
}

Session StartRemote(Bus &bus, const CastOffer &offer, const Casting::StopAsked &stop)
{
    Session s;
    Response r = bus.Request(kRemoteDesktop, "CreateSession", nullptr, nullptr,
                             {TextOption("session_handle_token", Unique("remote"))}, stop);
    if (!Step(r, "a remote desktop session", &s)) return s;
    s.handle = r.session_handle;
    if (s.handle.empty()) {
        s.why = "the portal gave no remote desktop session";
        return s;
    }
    r = bus.Request(kRemoteDesktop, "SelectDevices", s.handle.c_str(), nullptr,
                    {NumberOption("types", kPointerAndKeyboard)}, stop);
    if (!Step(r, "the pointer and keyboard", &s)) return s;
    r = bus.Request(kScreenCast, "SelectSources", s.handle.c_str(), nullptr, Sources(offer), stop);
    if (!Step(r, "the choice of windows for input", &s)) return s;
    r = bus.Request(kRemoteDesktop, "Start", s.handle.c_str(), "", {}, stop);
    if (!Step(r, "remote input", &s)) {
        if (s.outcome == Session::kCancelled) s.why = "the remote input dialog was cancelled";
        return s;
    }
    if (r.streams.empty()) {
        s.why = "the remote desktop session shared no window";
        return s;
    }
    if (!(r.devices & 1)) {
        s.why = "the desktop granted no pointer";
        return s;
    }
    s.outcome = Session::kOk;
    s.streams = std::move(r.streams);
    s.devices = r.devices;
    return s;
}

}  // namespace qmw
