#include <cstdio>
#include <string>

#include "platform/shared/signals.h"
#include "platform/wayland/library/platform.h"
#include "platform/wayland/wayland.h"

namespace qmw {

Session::Session(bool forwardAtStart)
{
    std::string why;
    std::unique_ptr<Display> display = Display::Open(&why);
    std::unique_ptr<Casting> casting;
    if (!display) {
        std::fprintf(stderr, "quadmirror: %s\n", why.c_str());
    } else {
        // The desktop's dialog: the windows to mirror.  A close signal ends
        // the wait, and the run.
        casting = Casting::Start(&why, [] { return shared::CloseSignalled(); });
        if (shared::CloseSignalled()) {
            casting.reset();
            std::fflush(stdout);
            shared::DieOfCloseSignal();
        }
        if (!casting)
            std::fprintf(stderr, "quadmirror: no window shared: %s\n",
                         why.empty() ? "the portal gave none" : why.c_str());
    }
    platform_ = std::make_unique<Platform>(std::move(display), std::move(casting));
    platform_->forwardAtStart = forwardAtStart;
    g_platform = platform_.get();
    Started(*platform_);
}

Session::~Session()
{
    PrintStats(*platform_);
    Ending(platform_->windowOpened);
    platform_.reset();
    g_platform = nullptr;
}

bool Session::WindowOpened() const { return platform_->windowOpened; }

}  // namespace qmw
