#include "platform/x11/connection/open_display.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qmx {

namespace {

// What the opener and the waiter share; whoever comes last lets it go.
struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    Display *dpy = nullptr;
};

std::string NameOfDisplay()
{
    const char *name = XDisplayName(nullptr);
    return name ? name : "";
}

}  // namespace

Display *OpenDisplayWithin(std::chrono::milliseconds deadline, std::string *why)
{
    const std::string name = NameOfDisplay();
    if (name.empty()) {
        *why = "no display: DISPLAY is not set";
        return nullptr;
    }
    auto attempt = std::make_shared<Attempt>();
    // Detached: a server that never answers keeps the thread in a read the
    // program cannot cut short; it ends with the process.
    std::thread([attempt] {
        Display *dpy = XOpenDisplay(nullptr);
        std::lock_guard<std::mutex> lock(attempt->mutex);
        if (attempt->abandoned) {
            if (dpy) XCloseDisplay(dpy);
            return;
        }
        attempt->dpy = dpy;
        attempt->finished = true;
        attempt->done.notify_one();
    }).detach();

    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (!attempt->done.wait_for(lock, deadline, [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        *why = "the display '" + name + "' did not answer within " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(deadline).count()) +
               " seconds";
        return nullptr;
    }
    if (!attempt->dpy) *why = "cannot open display '" + name + "'";
    return attempt->dpy;
}

}  // namespace qmx
