// The rotate-and-fit transform, and the turned unit square that the input
// forwarding needs to undo it.
#include <cmath>

#include "state/convert.h"
#include "render/turn.h"
#include "state/qm.h"

struct Turn {
    float cos, sin;
};

static struct Turn TurnOf(float angle)
{
    float t = angle / 360.0f;
    int32 n = TruncSat32(t);
    float f = t - (float)n;
    float a = (float)((double)f * FullTurn);
    return {(float)std::cos((double)a), (float)std::sin((double)a)};
}

struct Box {
    float minX, minY, maxX, maxY;
};

// Turns the corners in place and returns their bounding box, which always
// holds the origin.
static struct Box TurnCorners(struct Vertex *p, struct Turn turn)
{
    struct Box box = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; i++) {
        float x = p[i].x, y = p[i].y;
        float ysin = y * turn.sin;
        float xsin = x * turn.sin;
        float xt = std::fmaf(x, turn.cos, -ysin);
        float yt = std::fmaf(y, turn.cos, xsin);
        p[i].x = xt;
        p[i].y = yt;
        if (xt < box.minX) box.minX = xt;
        if (yt < box.minY) box.minY = yt;
        if (xt > box.maxX) box.maxX = xt;
        if (yt > box.maxY) box.maxY = yt;
    }
    return box;
}

void TransformQuadQM(struct Sprite *sprite, float x0, float y0, float width, float height,
                     float angle)
{
    struct Box box = TurnCorners(sprite->P, TurnOf(angle));
    QM.ScaleX = width / (box.maxX - box.minX);
    QM.ScaleY = height / (box.maxY - box.minY);
    for (int i = 0; i < 4; i++) {
        struct Vertex *p = &sprite->P[i];
        p->x = std::fmaf(QM.ScaleX, p->x - box.minX, x0);
        p->y = std::fmaf(QM.ScaleY, p->y - box.minY, y0);
    }
}

void TurnedOffsetsQM(float angle, float *cx, float *cy)
{
    struct Sprite square;
    SetSpriteQM(&square, COMPOSITE_Src, 0.0f, 0.0f, 0.0f, 0.0f);
    struct Box box = TurnCorners(square.P, TurnOf(angle));
    *cx = -box.minX;
    *cy = -box.minY;
}
