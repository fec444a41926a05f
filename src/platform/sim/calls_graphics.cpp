// The graphics and Picasso96 calls: each is recorded, then carried out by
// the running platform.
#include "platform/sim/sim.h"
#include "platform/sim/tags.h"

uint32 GraphicsIFace::CompositeTags(uint32 op, struct BitMap *source, struct BitMap *destination,
                                    const struct TagItem *tags)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "CompositeTags");
    if (call)
        call.Args(sim::List(
            {op, p.NameOf(source), p.NameOf(destination), sim::CompositeTagsValue(tags)}));
    uint32 code = p.CompositeTags(op, source, destination, tags);
    if (call) call.Result(code);
    return code;
}

void GraphicsIFace::WaitBlit()
{
    sim::Platform &p = sim::Current();
    p.Begin(this, "WaitBlit");
}

int32 GraphicsIFace::WritePixel(struct RastPort *rp, int16 x, int16 y)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "WritePixel");
    if (call) call.Args(sim::List({p.NameOf(rp), x, y}));
    int32 result = p.WritePixel(rp, x, y);
    if (call) call.Result(result);
    return result;
}

void P96IFace::p96RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                           uint32 color)
{
    sim::Platform &p = sim::Current();
    sim::CallEntry call = p.Begin(this, "p96RectFill");
    if (call) call.Args(sim::List({p.NameOf(rp), minX, minY, maxX, maxY, color}));
    p.RectFill(rp, minX, minY, maxX, maxY, color);
}
