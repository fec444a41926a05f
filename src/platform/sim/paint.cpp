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

Area Meet(Area a, Area b) { return shared::Intersect(a, b); }
bool IsEmpty(Area a) { return shared::Empty(a); }

void PaintContent(raster::Image image, Area inner, Area clip, Fill fill, uint32_t color)
{
    int w = inner.x1 - inner.x0, h = inner.y1 - inner.y0;
    Area area = Meet(inner, clip);
    if (w <= 0 || h <= 0 || IsEmpty(area)) return;
    if (fill == Fill::Color) {
        raster::FillRect(image, area, color);
        return;
    }
    for (int y = area.y0; y < area.y1; y++) {
        uint32_t *row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = area.x0; x < area.x1; x++)
            row[x] = ContentPixel(fill, color, x - inner.x0, y - inner.y0, w, h);
    }
}

void PaintWindow(raster::Image image, const WinRecord &record, Area clip)
{
    const struct Window &w = record.window;
    Area outer = OuterArea(w);
    raster::FillRect(image, Meet(outer, clip), FrameColor);
    Area bar = outer;
    bar.y1 = outer.y0 + std::max(0, static_cast<int>(w.BorderTop));
    raster::FillRect(image, Meet(bar, clip), TitleBarColor);
    if (record.program)
        raster::FillRect(image, Meet(InnerArea(w), clip), 0);
    else
        PaintContent(image, InnerArea(w), clip, record.fill, record.color);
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

Area PaintedArea(const struct Window &w)
{
    // Negative borders put the inner area outside the outer one, a top
    // border taller than the window its title bar.
    Area area = OuterArea(w), inner = InnerArea(w);
    area.y1 = std::max(area.y1, area.y0 + static_cast<int>(w.BorderTop));
    if (IsEmpty(area)) area = {};
    if (IsEmpty(inner)) return area;
    if (IsEmpty(area)) return inner;
    return {std::min(area.x0, inner.x0), std::min(area.y0, inner.y0), std::max(area.x1, inner.x1),
            std::max(area.y1, inner.y1)};
}

namespace {

// Takes cut out of the region, leaving up to four pieces of each piece it
// meets.
void Subtract(std::vector<Area> &region, std::vector<Area> &scratch, Area cut)
{
    if (IsEmpty(cut)) return;
    scratch.clear();
    for (const Area &p : region) {
        if (IsEmpty(Meet(p, cut))) {
            scratch.push_back(p);
            continue;
        }
        int y0 = std::max(p.y0, cut.y0), y1 = std::min(p.y1, cut.y1);
        if (p.y0 < cut.y0) scratch.push_back({p.x0, p.y0, p.x1, cut.y0});
        if (cut.y1 < p.y1) scratch.push_back({p.x0, cut.y1, p.x1, p.y1});
        if (p.x0 < cut.x0) scratch.push_back({p.x0, y0, cut.x0, y1});
        if (cut.x1 < p.x1) scratch.push_back({cut.x1, y0, p.x1, y1});
    }
    region.swap(scratch);
}

}  // namespace

void PaintScreen(ScreenRecord &screen, Area clip)
{
    raster::Image image = screen.bitmap.Image();
    clip = Meet(clip, {0, 0, image.width, image.height});
    if (IsEmpty(clip)) return;
    // Front to back, each window painting only what no window before it
    // painted, so that a pixel is written about once however deep the
    // stack: the result is the same as painting back to front.
    std::vector<Area> &uncovered = screen.uncovered;
    uncovered.assign(1, clip);
    for (WinRecord *record : screen.stack) {
        if (uncovered.empty()) break;
        const struct Window &w = record->window;
        if (IsEmpty(Meet(PaintedArea(w), clip))) continue;
        for (const Area &piece : uncovered)
            if (!IsEmpty(Meet(piece, PaintedArea(w)))) PaintWindow(image, *record, piece);
        Area outer = OuterArea(w), bar = outer, inner = InnerArea(w);
        bar.y1 = outer.y0 + std::max(0, static_cast<int>(w.BorderTop));
        Subtract(uncovered, screen.pieces, outer);
        Subtract(uncovered, screen.pieces, bar);
        Subtract(uncovered, screen.pieces, inner);
    }
    for (const Area &piece : uncovered) raster::FillRect(image, piece, screen.color);
}

}  // namespace sim
