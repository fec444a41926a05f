// The intuition calls: each is recorded, then carried out by the running
// platform.
#include "platform/sim/sim.h"
#include "platform/sim/tags.h"
#include "platform/sim/text.h"

struct Screen *IntuitionIFace::LockPubScreen(CONST_STRPTR name)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "LockPubScreen");
    if (call) call.Args(sim::List({sim::Text(name)}));
    struct Screen *screen = p.LockPubScreen(name);
    if (call) call.Result(p.NameOf(screen));
    return screen;
}

void IntuitionIFace::UnlockPubScreen(CONST_STRPTR name, struct Screen *screen)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "UnlockPubScreen");
    if (call) call.Args(sim::List({sim::Text(name), p.NameOf(screen)}));
    p.UnlockPubScreen(name, screen);
}

struct Window *IntuitionIFace::OpenWindowTags(struct NewWindow *newWindow,
                                              const struct TagItem *tags)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "OpenWindowTags");
    if (call)
        call.Args(sim::List(
            {newWindow ? sim::Value("unknown") : sim::Value(nullptr), sim::WindowTagsValue(tags)}));
    struct Window *window = p.OpenWindowTags(tags);
    if (call) call.Result(p.NameOf(window));
    return window;
}

void IntuitionIFace::CloseWindow(struct Window *window)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "CloseWindow");
    if (call) call.Args(sim::List({p.NameOf(window)}));
    p.CloseWindow(window);
}

void IntuitionIFace::SetWindowTitles(struct Window *window, CONST_STRPTR windowTitle,
                                     CONST_STRPTR screenTitle)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "SetWindowTitles");
    if (call)
        call.Args(sim::List({p.NameOf(window), sim::Text(windowTitle), sim::Text(screenTitle)}));
    p.SetWindowTitles(window, windowTitle);
}
