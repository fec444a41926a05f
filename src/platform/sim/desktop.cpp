// The screens' window lists, the active window and repainting.
#include <algorithm>

#include "platform/sim/paint.h"
#include "platform/sim/platform.h"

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

void Platform::OpenSceneWindow(const WindowSpec &spec, bool front)
{
    WinRecord &r = NewWindow(spec.id, *ScreenNamed(spec.screen));
    struct Window &w = r.window;
    w.LeftEdge = Clamp16(spec.left);
    w.TopEdge = Clamp16(spec.top);
    w.Width = Clamp16(spec.width);
    w.Height = Clamp16(spec.height);
    w.BorderLeft = spec.borders[0];
    w.BorderTop = spec.borders[1];
    w.BorderRight = spec.borders[2];
    w.BorderBottom = spec.borders[3];
    if (spec.title) {
        r.titleText = *spec.title;
        w.Title = r.titleText.c_str();
    }
    r.fill = spec.fill;
    r.color = spec.color;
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
    Repaint(*record.screen);
}

void Platform::Relink(ScreenRecord &screen)
{
    screen.screen.FirstWindow = screen.stack.empty() ? nullptr : &screen.stack.front()->window;
    for (std::size_t i = 0; i < screen.stack.size(); i++)
        screen.stack[i]->window.NextWindow =
            i + 1 < screen.stack.size() ? &screen.stack[i + 1]->window : nullptr;
}

void Platform::Repaint(ScreenRecord &screen) const { PaintScreen(screen); }

void Platform::SetActive(struct Window *window) { intuition_->node.ActiveWindow = window; }

WinRecord *Platform::Mirror() const
{
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if ((*it)->program && !(*it)->closed) return it->get();
    return nullptr;
}

}  // namespace sim
