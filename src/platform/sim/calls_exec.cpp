// The exec and dos calls: each is recorded, then carried out by the running
// platform.
#include "platform/sim/sim.h"
#include "platform/sim/tags.h"
#include "platform/sim/text.h"

struct Library *ExecIFace::OpenLibrary(CONST_STRPTR name, uint32 version)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "OpenLibrary");
    if (call) call.Args(sim::List({sim::Text(name), version}));
    struct Library *base = p.OpenLibrary(name, version);
    if (call) call.Result(p.NameOf(base));
    return base;
}

void ExecIFace::CloseLibrary(struct Library *library)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "CloseLibrary");
    if (call) call.Args(sim::List({p.NameOf(library)}));
    p.CloseLibrary(library);
}

struct Interface *ExecIFace::GetInterface(struct Library *library, CONST_STRPTR name,
                                          uint32 version, const struct TagItem *tags)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "GetInterface");
    if (call)
        call.Args(
            sim::List({p.NameOf(library), sim::Text(name), version, sim::PlainTagsValue(tags)}));
    struct Interface *iface = p.GetInterface(library, name, version);
    if (call) call.Result(p.NameOf(iface));
    return iface;
}

void ExecIFace::DropInterface(struct Interface *iface)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "DropInterface");
    if (call) call.Args(sim::List({p.NameOf(iface)}));
    p.DropInterface(iface);
}

struct Message *ExecIFace::GetMsg(struct MsgPort *port)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "GetMsg");
    if (call) call.Args(sim::List({p.NameOf(port)}));
    struct Message *message = p.GetMsg(port);
    if (call) call.Result(p.NameOf(message));
    return message;
}

void ExecIFace::ReplyMsg(struct Message *message)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "ReplyMsg");
    if (call) call.Args(sim::List({p.NameOf(message)}));
    p.ReplyMsg(message);
}

void ExecIFace::PutMsg(struct MsgPort *port, struct Message *message)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "PutMsg");
    if (call) call.Args(sim::List({p.NameOf(port), p.NameOf(message)}));
    p.PutMsg(port, message);
}

void DOSIFace::Delay(int32 ticks)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "Delay");
    if (call) call.Args(sim::List({ticks}));
    p.Delay(ticks);
}
