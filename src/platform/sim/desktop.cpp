// The screens' window lists, the active window and repainting.
#include <algorithm>

#include "platform/sim/paint.h"
#include "platform/sim/sim.h"

namespace sim {

WinRecord &Platform::NewWindow(const std::string &id, ScreenRecord &screen)
{
    windows_.push_back(std::make_unique<WinRecord>());
    WinRecord &r = *windows_.back();
    r.id = id;
    r.rportReported = "rport:" + id;
    r.portReported = "port:" + id;
    r.screen = &screen;
    r.port.owner = &r;
    r.rport.BitMap = &screen.bitmap;
    r.rport.Platform = &r;
    r.window.WScreen = &screen.screen;
    r.window.RPort = &r.rport;
    r.window.UserPort = &r.port;
    r.window.Platform = &r;
    return r;
}

void Platform::OpenSceneWindow(const WindowSetup &setup, bool front)
{
    WinRecord &r = NewWindow(setup.id, *ScreenNamed(setup.screen));
    struct Window &w = r.window;
    w.LeftEdge = Clamp16(setup.left);
    w.TopEdge = Clamp16(setup.top);
    w.Width = Clamp16(setup.width);
    w.Height = Clamp16(setup.height);
    w.BorderLeft = setup.borders[0];
    w.BorderTop = setup.borders[1];
    w.BorderRight = setup.borders[2];
    w.BorderBottom = setup.borders[3];
    if (setup.title) {
        r.titleText = *setup.title;
        w.Title = r.titleText.c_str();
    }
    r.fill = setup.fill;
    r.color = setup.color;
    Insert(r, front);
}

void Platform::Insert(WinRecord &record, bool front)
{
    std::vector<WinRecord *> &stack = record.screen->stack;
    stack.insert(front ? stack.begin() : stack.end(), &record);
    Relink(*record.screen);
}

void Platform::Remove(WinRecord &record)
{
    record.closed = true;
    std::vector<WinRecord *> &stack = record.screen->stack;
    stack.erase(std::remove(stack.begin(), stack.end(), &record), stack.end());
    Relink(*record.screen);
    record.window.NextWindow = nullptr;
    if (ActiveWindow() == &record.window) SetActive(nullptr);
    Repaint(*record.screen, PaintedArea(record.window));
}

void Platform::Relink(ScreenRecord &screen)
{
    screen.screen.FirstWindow = screen.stack.empty() ? nullptr : &screen.stack.front()->window;
    for (std::size_t i = 0; i < screen.stack.size(); i++)
        screen.stack[i]->window.NextWindow =
            i + 1 < screen.stack.size() ? &screen.stack[i + 1]->window : nullptr;
}

void Platform::Repaint(ScreenRecord &screen, Area area) const { PaintScreen(screen, area); }

void Platform::RepaintAll(ScreenRecord &screen) const
{
    PaintScreen(screen, {0, 0, screen.bitmap.width, screen.bitmap.height});
}

void Platform::SetActive(struct Window *window) { intuition_->node.ActiveWindow = window; }

WinRecord *Platform::Mirror() const
{
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if ((*it)->program && !(*it)->closed) return it->get();
    return nullptr;
}

}  // namespace sim
