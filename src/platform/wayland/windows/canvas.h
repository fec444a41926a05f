// The mirror's pixels in memory, drawn by the software compositor, and what
// it shows: a composite that would put the same pixels where they already
// are (the same frame of the same source, vertices, clip, size, and the
// same fills before it) draws nothing, and a fill waits for the composite
// that follows it, as on X11.  Pure code: the window copies the canvas into
// its buffers when Changed() says so.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/raster.h"

namespace qmw {

struct Composite {
    int source = -1;           // the shared window read; -1 for black
    uint64_t version = 0;      // its frame count then
    raster::ConstImage pixels; // its frame (empty for black)
    int sx = 0, sy = 0;        // where the frame's (0, 0) lies on the screen
    const raster::TexVertex *vertices = nullptr;  // canvas x, y; screen s, t
    std::size_t count = 0;
    raster::Rect clip;  // within the canvas
    raster::Filter filter = raster::Filter::Bilinear;
};

class Canvas {
public:
    // A new size drops what it showed: black, to be drawn anew.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint32_t *Pixels() const { return pixels_.data(); }

    // rect within the canvas, 0x00RRGGBB.
    void Fill(raster::Rect rect, uint32_t rgb);
    void Composite(const Composite &job);
    void Point(int x, int y, uint32_t rgb);
    // Every composite draws, as if each frame were new (for measuring).
    void DrawAlways(bool on) { drawAlways_ = on; }
    // Applies the fills no composite took along.
    void Settle();
    // Whether the pixels changed since the last call.
    bool TakeChanged();

    unsigned long Drawn() const { return drawn_; }
    unsigned long Kept() const { return kept_; }

private:
    struct FillOp {
        raster::Rect rect;
        uint32_t rgb;
        bool operator==(const FillOp &) const = default;
    };
    void Apply(const FillOp &f);
    bool SameAsShown(const struct Composite &job) const;

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> black_;  // a 1 x 1 source for reads of nothing
    bool changed_ = true;
    bool drawAlways_ = false;
    // What the last composite drew.
    bool shownValid_ = false;
    int shownSource_ = -1;
    uint64_t shownVersion_ = 0;
    raster::Rect shownClip_;
    raster::Filter shownFilter_ = raster::Filter::Bilinear;
    std::vector<raster::TexVertex> shownVertices_;
    std::vector<FillOp> shownFills_;  // before it
    std::vector<FillOp> pending_;
    unsigned long drawn_ = 0, kept_ = 0;
};

}  // namespace qmw
