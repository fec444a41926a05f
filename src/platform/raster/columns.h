// Internal to the compositor: bilinear rows that walk down source columns
// (a turn of 90 or 270 degrees), drawn several rows at a time.
//
// Such a row holds one column pair and one horizontal weight (ds == 0) and
// steps only along t; the rows of a band all step through the same t
// sequence.  So each source line's pixel pairs are blended horizontally once
// for all the rows of a block, from one short stretch of that line, and
// each destination column is then one vertical blend of two of those lines,
// with one weight for the whole block.  The blends are exact integers, so
// the pixels are those of the span kernels (span.h).
#pragma once

#include <cstdint>

#include "platform/raster/span.h"

namespace raster::detail {

inline constexpr int kBlockRows = 8;

// Most steps along t per pixel for which blocks pay: every source line the
// rows pass is blended, also those a larger step would skip.
inline constexpr int32_t kMaxBlockStep = 2 << 16;

// Pixel i of row j (0 <= i < count) is what BilinearPortable draws for the
// span {out[j], count, s[j], t, 0, dt}.
struct ColumnBlock {
    uint32_t *out[kBlockRows];
    int32_t s[kBlockRows];
    int rows;  // 1..kBlockRows
    int count;
    int32_t t, dt;
};

using BlockFn = void (*)(const Source &, const ColumnBlock &);

void BlockPortable(const Source &src, const ColumnBlock &block);
void BlockAvx2(const Source &src, const ColumnBlock &block);
void BlockAvx512(const Source &src, const ColumnBlock &block);

// What the block kernels share: per row, the pixel pair's first column
// (within [0, width - 2] when width >= 2; rows past block.rows as row 0) and the pair's weights (of
// 128) for its left and right pixel, which give the same sum as clamping each tap.
struct PairColumns {
    int column[kBlockRows];
    int next;  // the right pixel's offset: 1, or 0 in a source one pixel wide
    int left[kBlockRows], right[kBlockRows];
};
void PairColumnsOf(const Source &src, const ColumnBlock &block, PairColumns &pairs);

// The source lines one chunk of a block reads: pixels [first, first + count)
// step through virtual lines [line0, line0 + lines), line k being source line
// clamp(k); at most kMaxLines of them, and at most kMaxChunk pixels.
struct Chunk {
    int first, count;
    int64_t v0;  // the chunk's first position moved back by half a pixel
    int64_t line0;
    int lines;
};
inline constexpr int kMaxLines = 128;
inline constexpr int kMaxChunk = 512;
int NextChunk(const ColumnBlock &block, int first, Chunk &chunk);
// Whether the chunk's lines, and the `ahead` lines fetched beyond them in
// the walk's direction (towards line 0 when `down`), all lie in the source.
bool LinesInside(const Chunk &chunk, bool down, int ahead, int height);

}  // namespace raster::detail
