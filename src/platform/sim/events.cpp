// The clock: every pause advances it and delivers the scene's events due.
#include <algorithm>

#include "platform/sim/paint.h"
#include "platform/sim/sim.h"

namespace sim {

void Platform::Delay(int32 ticks)
{
    // The first pause is the start-up's; every later one begins a turn.
    bool startup = delays_ == 0;
    if (!startup && turns_ + 1 > config_.maxTurns)
        throw RunLimit("the run passed max_turns (" + std::to_string(config_.maxTurns) + ")");
    if (ticks > 0 && ticks > config_.maxTicks - clock_)
        throw RunLimit("the run passed max_ticks (" + std::to_string(config_.maxTicks) + ")");
    delays_++;
    if (ticks > 0) clock_ += ticks;
    if (!startup) turns_++;
    DeliverDue();
    TakeShots(false);
}

void Platform::DeliverDue()
{
    // A turn's events first, then the ticks' in order of T.
    while (nextByTurn_ < byTurn_.size() && byTurn_[nextByTurn_]->when < turns_)
        Deliver(*byTurn_[nextByTurn_++]);
    while (nextByTick_ < byTick_.size() && byTick_[nextByTick_]->when <= clock_)
        Deliver(*byTick_[nextByTick_++]);
}

WinRecord *Platform::EventWindow(const EventSetup &event)
{
    const std::string &id = *event.target;
    WinRecord *w = id == "mirror" ? Mirror() : WinById(id);
    if (!w)
        Note(event.where,
             id == "mirror" ? "the mirror is not open" : "window " + id + " is not open");
    else if (w->closed)
        Note(event.where, "window " + id + " is closed");
    return w && !w->closed ? w : nullptr;
}

void Platform::Deliver(const EventSetup &event)
{
    switch (event.action) {
    case Action::Key: SendToMirror(event, IDCMP_VANILLAKEY, event.code); break;
    case Action::Message:
        if (event.mouse && Mirror()) mouse_ = *event.mouse;
        SendToMirror(event, event.messageClass, event.code);
        break;
    case Action::Close: SendToMirror(event, IDCMP_CLOSEWINDOW, 0); break;
    case Action::Activate:
        if (!event.target)
            SetActive(nullptr);
        else if (WinRecord *w = EventWindow(event))
            SetActive(&w->window);
        break;
    case Action::Move:
        if (WinRecord *w = EventWindow(event)) {
            Area before = PaintedArea(w->window);
            w->window.LeftEdge = Clamp16(event.to[0]);
            w->window.TopEdge = Clamp16(event.to[1]);
            Repaint(*w->screen, before);
            Repaint(*w->screen, PaintedArea(w->window));
        }
        break;
    case Action::Resize:
        if (WinRecord *w = EventWindow(event)) {
            Resize(*w, event.to[0], event.to[1]);
            if (w->program) SendToMirror(event, IDCMP_NEWSIZE, 0);
        }
        break;
    case Action::CloseWindow:
        if (WinRecord *w = EventWindow(event)) Remove(*w);
        break;
    case Action::OpenWindow: {
        OpenSceneWindow(event.window, true);
        WinRecord &opened = *WinById(event.window.id);
        Repaint(*opened.screen, PaintedArea(opened.window));
        break;
    }
    }
}

void Platform::Resize(WinRecord &record, int32 width, int32 height)
{
    // A window is never sized past the limits it was opened with.
    int64_t w =
        std::clamp<int64_t>(width, record.minWidth, std::max(record.minWidth, record.maxWidth));
    int64_t h =
        std::clamp<int64_t>(height, record.minHeight, std::max(record.minHeight, record.maxHeight));
    Area before = PaintedArea(record.window);
    record.window.Width = Clamp16(std::max<int64_t>(w, 0));
    record.window.Height = Clamp16(std::max<int64_t>(h, 0));
    Repaint(*record.screen, before);
    Repaint(*record.screen, PaintedArea(record.window));
}

}  // namespace sim
