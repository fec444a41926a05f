#include "platform/sim/paint.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

constexpr uint32_t CardPaper = 0xF0F0E0;
constexpr uint32_t CardInk = 0x101010;
constexpr uint32_t CardArrow = 0x203080;

struct Box {
    int u0, v0, u1, v1;
};

bool In(const Box &b, int u, int v) { return u >= b.u0 && u < b.u1 && v >= b.v0 && v < b.v1; }

// "QM" in block letters, in thousandths of the card.
constexpr Box Letters[] = {
    {270, 700, 470, 740}, {270, 880, 470, 920}, {270, 700, 310, 920},
    {430, 700, 470, 920}, {410, 860, 490, 950},  // Q: a ring and its tail
    {530, 700, 570, 920}, {690, 700, 730, 920}, {570, 740, 610, 790},
    {610, 780, 650, 830}, {650, 740, 690, 790},  // M: two stems and the V between
};

// In thousandths of the card, so that it keeps its shape at any size: four
// corner colours, an arrow pointing up, and the letters below it.
uint32_t CardPixel(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0) return CardPaper;
    int u = static_cast<int>(int64_t{x} * 1000 / w);
    int v = static_cast<int>(int64_t{y} * 1000 / h);
    if (v < 200 && u < 200) return 0xD03030;
    if (v < 200 && u >= 800) return 0x30A030;
    if (v >= 800 && u < 200) return 0x3050D0;
    if (v >= 800 && u >= 800) return 0xE0C020;
    if (v >= 100 && v < 420 && std::abs(u - 500) * 320 <= (v - 100) * 220) return CardArrow;
    if (v >= 420 && v < 640 && std::abs(u - 500) < 70) return CardArrow;
    for (const Box &b : Letters)
        if (In(b, u, v)) return CardInk;
    return CardPaper;
}

void PaintContent(raster::Image image, Area inner, Fill fill, uint32_t color)
{
    int w = inner.x1 - inner.x0, h = inner.y1 - inner.y0;
    if (w <= 0 || h <= 0) return;
    if (fill == Fill::Color) {
        raster::FillRect(image, inner, color);
        return;
    }
    int x0 = std::max(inner.x0, 0), x1 = std::min(inner.x1, image.width);
    int y0 = std::max(inner.y0, 0), y1 = std::min(inner.y1, image.height);
    for (int y = y0; y < y1; y++) {
        uint32_t *row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = x0; x < x1; x++)
            row[x] = ContentPixel(fill, color, x - inner.x0, y - inner.y0, w, h);
    }
}

void PaintWindow(raster::Image image, const WinRecord &record)
{
    const struct Window &w = record.window;
    Area outer = OuterArea(w);
    raster::FillRect(image, outer, FrameColor);
    Area bar = outer;
    bar.y1 = outer.y0 + std::max(0, static_cast<int>(w.BorderTop));
    raster::FillRect(image, bar, TitleBarColor);
    if (record.program)
        raster::FillRect(image, InnerArea(w), 0);
    else
        PaintContent(image, InnerArea(w), record.fill, record.color);
}

}  // namespace

uint32_t ContentPixel(Fill fill, uint32_t color, int x, int y, int w, int h)
{
    switch (fill) {
    case Fill::Color: return color;
    case Fill::Gradient: {
        uint32_t r = w > 1 ? static_cast<uint32_t>(int64_t{x} * 255 / (w - 1)) : 0;
        uint32_t g = h > 1 ? static_cast<uint32_t>(int64_t{y} * 255 / (h - 1)) : 0;
        return r << 16 | g << 8;
    }
    case Fill::Checker: return ((x / 16 + y / 16) & 1) ? 0x000000 : 0xFFFFFF;
    case Fill::Card: return CardPixel(x, y, w, h);
    }
    return color;
}

void PaintScreen(ScreenRecord &screen)
{
    raster::Image image = screen.bitmap.Image();
    raster::FillRect(image, {0, 0, image.width, image.height}, screen.color);
    for (auto it = screen.stack.rbegin(); it != screen.stack.rend(); ++it) PaintWindow(image, **it);
}

}  // namespace sim
