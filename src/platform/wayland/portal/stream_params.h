// What a window's stream says to PipeWire: the pixel formats it reads and,
// once one is agreed, the buffers and metadata it asks for.
#pragma once

#include <cstdint>
#include <spa/pod/builder.h>

#include "platform/wayland/portal/pixels.h"

namespace qmw {

inline constexpr int kMostDamageRegions = 16;
inline constexpr int kBufferParams = 4;

// Whether the program reads that SPA video format, and as which.
bool ToPixelFormat(uint32_t spa, PixelFormat *out);
// The EnumFormat offered on connecting, built in b.
const spa_pod *EnumFormat(spa_pod_builder *b);
// The kBufferParams pods (buffers, crop, damage, header) into params.
void BufferParams(spa_pod_builder *b, const spa_pod *params[kBufferParams]);

}  // namespace qmw
