// The textured quad: four corners on the unit square, drawn as two triangles.
#include "state/qm.h"

void SetP(struct Vertex *vertex, float x, float y, float s, float t)
{
    vertex->x = x;
    vertex->y = y;
    vertex->s = s;
    vertex->t = t;
    vertex->w = 1.0f;
}

void SetSpriteQM(struct Sprite *sprite, uint32 op, float u, float v, float w, float h)
{
    sprite->U = u;
    sprite->V = v;
    sprite->W = w;
    sprite->H = h;
    sprite->Op = op;
    SetP(&sprite->P[0], -0.5f, -0.5f, sprite->U, sprite->V);
    SetP(&sprite->P[1], -0.5f, 0.5f, sprite->U, sprite->V + sprite->H);
    SetP(&sprite->P[2], 0.5f, 0.5f, sprite->U + sprite->W, sprite->V + sprite->H);
    SetP(&sprite->P[3], 0.5f, -0.5f, sprite->U + sprite->W, sprite->V);
}

void DrawSpriteQM(struct Sprite *sprite)
{
    struct Vertex triangles[6] = {
        sprite->P[0], sprite->P[1], sprite->P[2], sprite->P[0], sprite->P[2], sprite->P[3],
    };
    TRIGON_DrawTriangles(triangles, 6, sprite->Op);
}
