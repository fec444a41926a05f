// The scene's snapshots, and what the program must have given back at exit.
#include "platform/sim/sim.h"

namespace sim {

void Platform::TakeShots(bool atExit)
{
    for (std::size_t i = 0; i < config_.snapshots.size(); i++) {
        const SnapshotSetup &setup = config_.snapshots[i];
        bool due = atExit ? setup.atExit : !setup.atExit && setup.afterTurn < turns_;
        if (shotTaken_[i] || !due) continue;
        shotTaken_[i] = true;
        std::string where = "snapshots[" + std::to_string(i) + "]";
        const struct BitMap *bitmap = ScreenBitmap(setup.screen);
        Area crop{0, 0, bitmap->width, bitmap->height};
        if (setup.window) {
            WinRecord *w = *setup.window == "mirror" ? Mirror() : WinById(*setup.window);
            if (!w || w->closed) {
                Note(where, "window " + *setup.window + " is not open");
                continue;
            }
            bitmap = &w->screen->bitmap;
            crop = OuterArea(w->window);
        }
        Snapshot shot = Capture(*bitmap, crop, setup.file);
        if (shot.pixels.empty())
            Note(where, "the window is off its screen");
        else
            shots_.push_back(std::move(shot));
    }
}

void Platform::Finish(bool cutOff)
{
    call_ = "exit";
    TakeShots(true);
    if (!cutOff) CheckLeftovers();
}

void Platform::CheckLeftovers()
{
    for (auto &library : libraries_)
        if (library->opens > 0)
            Error(library->reported + " not closed (" + std::to_string(library->opens) +
                  (library->opens == 1 ? " open)" : " opens)"));
    for (auto &iface : interfaces_)
        if (!iface->startup && !iface->dropped) Error(iface->reported + " not dropped");
    for (auto &window : windows_)
        if (window->program && !window->closed) Error(window->id + " not closed");
    for (const MessagePool::Slot &slot : pool_.Slots())
        if (slot.state == MessagePool::State::Held)
            Error("msg:" + std::to_string(slot.serial) + " taken and never replied");
    for (auto &screen : screens_)
        if (screen->locks > 0) Error(screen->reported + " still locked");
}

}  // namespace sim
