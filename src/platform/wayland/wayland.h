// The Wayland platform as the start-up sees it: the compositor named by
// WAYLAND_DISPLAY and the windows the user shares through the desktop's
// portal (its dialog comes while the object is made), running while the
// object lives.
#pragma once

#include <memory>

#include "platform/shared/session_base.h"

namespace qmw {

struct Platform;

class Session : public shared::SessionBase {
public:
    // Without a compositor only exec and dos work (the program then fails
    // to open its libraries); without a source (no portal, the dialog
    // cancelled) the screen holds no window (the program finds no source).
    // Either way a line on stderr says why.  forwardAtStart: the command
    // line asks for forwarding from the start, so the remote-desktop
    // session (and its dialog) is asked for once the mirror shows its first
    // frame rather than at the first forwarded message.
    explicit Session(bool forwardAtStart = false);
    // With QUADMIRROR_STATS=1 prints the frame count and rate to stderr.
    ~Session();

    // Whether the program got as far as opening its window.
    bool WindowOpened() const;

private:
    std::unique_ptr<Platform> platform_;
};

}  // namespace qmw
