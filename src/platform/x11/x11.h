// The X11 platform as the start-up sees it: built around the display named
// by DISPLAY (or without one, when exec and dos still work), running while
// the object lives.
#pragma once

#include <atomic>
#include <memory>

#include "platform/libraries.h"
#include "platform/shared/end_watch.h"
#include "platform/shared/locale_stdout.h"

namespace qmx {

struct Platform;

class Session {
public:
    Session();
    // With QUADMIRROR_STATS=1 prints the frame count and rate to stderr.
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    struct Library *SysBase();
    struct ExecIFace *StartupExec();
    struct DOSIFace *StartupDos();
    // Whether the program got as far as opening its window: every start-up
    // failure, a display that cannot be opened first of all, stops before.
    bool WindowOpened() const;

private:
    shared::LocaleStdout out_;  // first in, last out: every line goes through it
    std::atomic<int> exitStatus_{0};  // should the ending's deadline pass
    std::unique_ptr<shared::EndWatch> watch_;  // outlives the platform's ending
    std::unique_ptr<Platform> platform_;
};

}  // namespace qmx
