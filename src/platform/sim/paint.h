// Painting a screen as a simple-refresh display shows it: the background,
// then every window from the back to the front, frame and content, within
// the area a change uncovered.
#pragma once

#include <cstdint>

#include "platform/sim/records.h"

namespace sim {

inline constexpr uint32_t FrameColor = 0xA0A0A0;
inline constexpr uint32_t TitleBarColor = 0x606060;

// The pixel at (x, y) of a w by h inner area painted with fill.
uint32_t ContentPixel(Fill fill, uint32_t color, int x, int y, int w, int h);

// Every pixel a window paints: its outer area, and its inner area where
// negative borders put that outside.
Area PaintedArea(const struct Window &w);

// Background, then the stack from its tail to its head, within clip.  The
// program's window gets a black inner area: the program redraws it.
void PaintScreen(ScreenRecord &screen, Area clip);

}  // namespace sim
