// What a session of a display platform keeps around its platform, in the
// order they come and go: standard output in the locale, first in and last
// out; the exit status should the ending's deadline pass; the watch on that
// deadline, which outlives the platform's ending.  Each platform's session
// makes its platform in between and hands over its library set.
#pragma once

#include <atomic>
#include <memory>

#include "platform/libraries.h"
#include "platform/shared/end_watch.h"
#include "platform/shared/library_set.h"
#include "platform/shared/locale_stdout.h"

namespace shared {

class SessionBase {
public:
    SessionBase(const SessionBase &) = delete;
    SessionBase &operator=(const SessionBase &) = delete;

    struct Library *SysBase();
    struct ExecIFace *StartupExec();
    struct DOSIFace *StartupDos();

protected:
    // Catches the close signals, and ignores SIGPIPE.
    SessionBase();
    ~SessionBase();
    // The platform made: its library set, and the watch on the ending.
    void Started(LibrarySet &set);
    // The ending has begun.
    void Ending(bool windowOpened);

private:
    LocaleStdout out_;  // first in, last out: every line goes through it
    std::atomic<int> exitStatus_{0};
    std::unique_ptr<EndWatch> watch_;
    LibrarySet *set_ = nullptr;
};

}  // namespace shared
