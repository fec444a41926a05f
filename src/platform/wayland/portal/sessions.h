// The portal's sessions: a ScreenCast of windows (kept by a restore token)
// and a RemoteDesktop session sharing windows for input.
#pragma once

#include <string>
#include <vector>

#include "platform/wayland/portal/bus.h"

namespace qmw {

struct Session {
    enum Outcome { kOk, kCancelled, kFailed, kStopped } outcome = kFailed;
    std::string why;             // not kOk: one line for the user
    std::string handle;          // the session's object path, closed by the caller
    std::vector<PortalStream> streams;
    std::string restore_token;   // kOk: the token for the next run, when the portal gave one
    uint32_t devices = 0;        // a remote-desktop session's granted devices
};

// What the desktop's ScreenCast offers: false with *why when there is no
// portal, no ScreenCast, or no casting of windows.
struct CastOffer {
    uint32_t version = 0;
    uint32_t cursor_mode = 0;  // the mode to ask for: hidden, else embedded, else none
};
bool AskCastOffer(Bus &bus, CastOffer *offer, std::string *why);

// CreateSession, SelectSources (windows, several, persist mode 2, the token
// when given), Start.  No streams in an accepted answer count as kFailed.
Session StartCast(Bus &bus, const CastOffer &offer, const std::string &restore_token,
                  const Casting::StopAsked &stop);

// RemoteDesktop.CreateSession, SelectDevices (pointer and keyboard),
// ScreenCast.SelectSources on the same session (windows, no persistence:
// RemoteDesktop refuses it), RemoteDesktop.Start.
Session StartRemote(Bus &bus, const CastOffer &offer, const Casting::StopAsked &stop);

}  // namespace qmw
