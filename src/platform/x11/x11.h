// The X11 platform as the start-up sees it: built around the display named
// by DISPLAY (or without one, when exec and dos still work), running while
// the object lives.
#pragma once

#include <memory>

#include "platform/shared/session_base.h"

namespace qmx {

struct Platform;

class Session : public shared::SessionBase {
public:
    Session();
    // With QUADMIRROR_STATS=1 prints the frame count and rate to stderr.
    ~Session();

    // Whether the program got as far as opening its window: every start-up
    // failure, a display that cannot be opened first of all, stops before.
    bool WindowOpened() const;

private:
    std::unique_ptr<Platform> platform_;
};

}  // namespace qmx
