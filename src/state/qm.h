// The state record: all of the program's state, in one static record.
#pragma once

#include "platform/libraries.h"
#include "state/entry.h"

struct RectF {
    float X, Y, W, H;
};

struct Surface {
    uint16 Height;
    uint16 Width;
    struct BitMap *BitMap;
};

// One corner of the textured quad, laid out as the compositing call reads it.
struct Vertex {
    float x, y, s, t, w;
};
static_assert(sizeof(Vertex) == 20, "the compositing call reads 20-byte vertices");

struct Sprite {
    struct Vertex P[4];
    float U, V, W, H;
    uint32 Op;
};

struct QMState {
    struct Screen *SrcScreen;
    struct Screen *WbScreen;
    struct Window *SrcWindow;
    struct Window *Window;
    uint16 Width;
    uint16 Height;
    char Title[256];
    int16 Quit;
    int16 copyinput;
    float Angle;
    char ProgTitle[256];
    struct Surface SrcSurface;
    struct Surface DstSurface;
    struct RectF SrcRect;
    struct RectF DstRect;
    struct Sprite Sprite;
    int32 Skip;
    int32 Wnum;
    float ScaleX;
    float ScaleY;
};

extern struct QMState QM;

int32 StartQM(CONST_STRPTR title, uint16 width, uint16 height, int32 skip, int16 copyinput,
              float angle);
void CloseQM();

struct Window *FindSrcWindow();
// Falls back to the first window of the source screen other than the
// mirror when the source window has left that screen's list (its owner
// closed it), and switches forwarding off.
void CheckSrcWindowQM();

void NewDisplayQM();
void SetP(struct Vertex *vertex, float x, float y, float s, float t);
void SetSpriteQM(struct Sprite *sprite, uint32 op, float u, float v, float w, float h);
void TransformQuadQM(struct Sprite *sprite, float x0, float y0, float width, float height,
                     float angle);
// The centring offsets that undo the fit at angle: -minX and -minY of the
// turned unit square, bit for bit as the transform turns it.
void TurnedOffsetsQM(float angle, float *cx, float *cy);
// The cosine and sine of the turn that undoes the one drawn at angle.
void InverseTurnQM(float angle, float *c, float *s);
void DrawSpriteQM(struct Sprite *sprite);
void TRIGON_DrawTriangles(struct Vertex *vertices, uint32 count, uint32 op);
void SetTitleQM();

void WindowEventsQM();
void ForwardMessageQM(struct IntuiMessage *message);
