// The block kernel (columns.h) in AVX2, matching BlockPortable bit for bit.
// As in kernels_avx2.cpp, no standard-library templates are used here.
#include <cstring>

#include "platform/raster/columns.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace raster::detail {
namespace {

// A source line's horizontal blends for the eight rows: rows 0, 1, 4, 5 in
// half 0 and 2, 3, 6, 7 in half 1, each row four 16-bit channels B, G, R, A.
// With h the blend c0 left + c1 right (0..32640) and the next line's h',
// a = h + 64 (the final sum's rounding term 8192 = 64 * 128 spread over the
// two vertical weights) and d = h' - h + 32768, which is never negative.
// Then the vertical sum, a (128 - fy) + (a + d - 32768) fy, shifted down
// by 14, is (a + floor(d fy / 128) - 256 fy) >> 7 exactly (the low seven
// bits of d fy cannot carry into bit 14), and floor(d fy / 128) is one
// unsigned multiply's high half, d * (fy << 9) >> 16.  The true value of
// a + floor(...) - 256 fy lies in [0, 32767], so 16-bit sums that wrap on
// the way give it exactly.
struct alignas(32) Blends {
    __m256i a[2], d[2];
};
static_assert(sizeof(Blends) == 1 << 7);

// Rows in the halves, so that one pack of the two halves gives rows 0..7.
constexpr int kHalfRows[2][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}};

// Each line is a different cache line (and page) of the source, read in a
// stride the hardware's prefetcher does not follow: fetched into the
// second-level cache kFar lines ahead and into the first kAhead lines ahead.
// A block's lines share few first-level sets, so that lines fetched there
// much earlier can be evicted again before use.
constexpr int kAhead = 16, kFar = 64;

// Reads one line's eight pixel pairs and blends them horizontally.  Where
// the pairs all lie within 16 pixels of the line (a row's column steps by
// under two pixels from one row to the next), two loads and permutes;
// elsewhere one load a pair.
class Horizontal {
public:
    Horizontal(const Source &src, const PairColumns &pairs) : src_(src)
    {
        int lo = pairs.column[0], hi = lo;
        for (int j = 0; j < kBlockRows; ++j) {
            lo = pairs.column[j] < lo ? pairs.column[j] : lo;
            hi = pairs.column[j] > hi ? pairs.column[j] : hi;
        }
        base_ = src.width >= 16 && lo > src.width - 16 ? src.width - 16 : lo;
        window_ = src.width >= 16 && hi + 1 - base_ < 16;
        first_ = window_ ? base_ : lo;
        last_ = window_ ? base_ + 15 : hi + 1;
        alignas(32) int32_t i0[8], i1[8], m0[8], m1[8];
        for (int j = 0; j < kBlockRows; ++j) {
            column_[j] = pairs.column[j];
            i0[j] = pairs.column[j] - base_;
            i1[j] = i0[j] + 1;
            m0[j] = i0[j] >= 8 ? -1 : 0;
            m1[j] = i1[j] >= 8 ? -1 : 0;
        }
        index_[0] = Load(i0);
        index_[1] = Load(i1);
        upper_[0] = Load(m0);
        upper_[1] = Load(m1);
        for (int h = 0; h < 2; ++h) {
            alignas(32) int16_t w[16];
            for (int k = 0; k < 4; ++k) {
                const int j = kHalfRows[h][k];
                // Negated weights as signed bytes, low byte the left pixel.
                const auto left = static_cast<uint8_t>(-pairs.left[j]),
                           right = static_cast<uint8_t>(-pairs.right[j]);
                for (int c = 0; c < 4; ++c) w[4 * k + c] = static_cast<int16_t>(left | right << 8);
            }
            weights_[h] = _mm256_load_si256(reinterpret_cast<const __m256i *>(w));
        }
    }

    bool Window() const { return window_; }

    // -h of one line for both halves.
    template <bool kWindow>
    void Negated(const uint32_t *row, __m256i *h) const
    {
        __m256i half[2];  // per pixel, bytes [b0 b1 g0 g1 r0 r1 a0 a1]
        if constexpr (kWindow) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + base_)),
                          b = _mm256_loadu_si256(
                              reinterpret_cast<const __m256i *>(row + base_ + 8));
            __m256i c[2];
            for (int k = 0; k < 2; ++k)
                c[k] = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(a, index_[k]),
                                          _mm256_permutevar8x32_epi32(b, index_[k]), upper_[k]);
            half[0] = _mm256_unpacklo_epi8(c[0], c[1]);
            half[1] = _mm256_unpackhi_epi8(c[0], c[1]);
        } else {
            const __m256i order =
                _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5,
                                 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
            for (int k = 0; k < 2; ++k) {
                const int *r = kHalfRows[k];
                half[k] = _mm256_shuffle_epi8(
                    _mm256_set_epi64x(Pair(row + column_[r[3]]), Pair(row + column_[r[2]]),
                                      Pair(row + column_[r[1]]), Pair(row + column_[r[0]])),
                    order);
            }
        }
        for (int k = 0; k < 2; ++k) h[k] = _mm256_maddubs_epi16(half[k], weights_[k]);
    }

    // The columns where a line's pairs begin and end.
    int First() const { return first_; }
    int Last() const { return last_; }
    int Height() const { return src_.height; }
    std::ptrdiff_t Stride() const { return src_.stride; }

    const uint32_t *Row(int64_t y) const
    {
        return src_.pixels + (y < 0 ? 0 : y >= src_.height ? src_.height - 1 : y) * src_.stride;
    }

private:
    static __m256i Load(const int32_t *v)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(v));
    }

    static long long Pair(const uint32_t *p)
    {
        long long v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    Source src_;
    int column_[kBlockRows];
    int base_, first_, last_;
    bool window_;
    __m256i index_[2], upper_[2], weights_[2];
};

// The chunk's lines, built in the walk's direction (kDown: towards line 0),
// so that the lines fetched ahead are those the next chunk starts with.
// kInside: every line of the chunk, and every line fetched ahead, lies in
// the source, so that the lines are one stride apart and need no clamping.
template <bool kWindow, bool kDown, bool kInside>
void BuildLines(const Horizontal &horizontal, const Chunk &chunk, Blends *lines)
{
    // A copy whose address goes nowhere, so that the stores to lines, which
    // may alias anything, do not make the compiler load it again each line.
    const Horizontal hz = horizontal;
    const __m256i bias = _mm256_set1_epi16(64), flip = _mm256_set1_epi16(-32768);
    constexpr int kStep = kDown ? -1 : 1;
    int k = kDown ? chunk.lines - 1 : 0;
    __m256i prev[2], h[2];
    hz.Negated<kWindow>(hz.Row(chunk.line0 + k), prev);
    const uint64_t height = static_cast<uint64_t>(hz.Height());
    const uintptr_t ahead = static_cast<uintptr_t>(kStep * kAhead * hz.Stride() * 4),
                    far = static_cast<uintptr_t>(kStep * kFar * hz.Stride() * 4),
                    first = static_cast<uintptr_t>(hz.First()) * 4,
                    last = static_cast<uintptr_t>(hz.Last()) * 4;
    for (int q = 0; q < 2; ++q) lines[k].a[q] = _mm256_sub_epi16(bias, prev[q]);
    const std::ptrdiff_t step = kStep * hz.Stride();
    const uint32_t *row = hz.Row(chunk.line0 + k);
    for (int i = 1; i < chunk.lines; ++i) {
        k += kStep;
        const int64_t y = chunk.line0 + k;
        row = kInside ? row + step : hz.Row(y);
        hz.Negated<kWindow>(row, h);
        // Here, not in a function of its own: GCC takes a function that
        // only prefetches for one without effects and drops its calls.
        // Where y itself was clamped the address is off, which is harmless.
        if (kInside || static_cast<uint64_t>(y + kStep * kAhead) < height) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(row) + ahead;
            _mm_prefetch(reinterpret_cast<const char *>(at + first), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(at + last), _MM_HINT_T0);
        }
        if (static_cast<uint64_t>(y + kStep * kFar) < height) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(row) + far;
            _mm_prefetch(reinterpret_cast<const char *>(at + first), _MM_HINT_T1);
            _mm_prefetch(reinterpret_cast<const char *>(at + last), _MM_HINT_T1);
        }
        // d of the lower of the two lines: -h - -h' + 32768.
        Blends &lower = lines[kDown ? k : k - 1];
        for (int q = 0; q < 2; ++q) {
            lines[k].a[q] = _mm256_sub_epi16(bias, h[q]);
            lower.d[q] = _mm256_xor_si256(
                kDown ? _mm256_sub_epi16(h[q], prev[q]) : _mm256_sub_epi16(prev[q], h[q]), flip);
            prev[q] = h[q];
        }
    }
}

// Columns c[0..7] (each rows 0..7) to rows r[0..7] (each columns 0..7).
void Transpose(const __m256i *c, __m256i *r)
{
    __m256i a[8], b[8];
    for (int k = 0; k < 4; ++k) {
        a[2 * k] = _mm256_unpacklo_epi32(c[2 * k], c[2 * k + 1]);
        a[2 * k + 1] = _mm256_unpackhi_epi32(c[2 * k], c[2 * k + 1]);
    }
    for (int k = 0; k < 2; ++k) {
        b[4 * k] = _mm256_unpacklo_epi64(a[4 * k], a[4 * k + 2]);
        b[4 * k + 1] = _mm256_unpackhi_epi64(a[4 * k], a[4 * k + 2]);
        b[4 * k + 2] = _mm256_unpacklo_epi64(a[4 * k + 1], a[4 * k + 3]);
        b[4 * k + 3] = _mm256_unpackhi_epi64(a[4 * k + 1], a[4 * k + 3]);
    }
    for (int k = 0; k < 4; ++k) {
        r[k] = _mm256_permute2x128_si256(b[k], b[k + 4], 0x20);
        r[k + 4] = _mm256_permute2x128_si256(b[k], b[k + 4], 0x31);
    }
}

void DrawChunk(const ColumnBlock &block, const Chunk &chunk, const Blends *lines)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i line0 = _mm256_set1_epi32(static_cast<int>(chunk.line0));
    // Copies, as in BuildLines, not read again after every store.
    const int rows = block.rows;
    uint32_t *outs[kBlockRows];
    for (int j = 0; j < kBlockRows; ++j) outs[j] = block.out[j];
    // Per column: its line's byte offset, fy << 9 and 256 fy, each in both
    // halves; read back from memory, so that each is one load, not a lane
    // taken out of a register.
    alignas(32) int32_t at[kMaxChunk], mul[kMaxChunk], sub[kMaxChunk];
    for (int i = 0; i < chunk.count; i += 8) {
        // Lanes past the chunk's end repeat its last pixel.
        const __m256i k = _mm256_min_epi32(lane, _mm256_set1_epi32(chunk.count - 1 - i));
        const __m256i v = _mm256_add_epi32(
            _mm256_set1_epi32(static_cast<int32_t>(chunk.v0 + int64_t{block.dt} * i)),
            _mm256_mullo_epi32(k, _mm256_set1_epi32(block.dt)));
        _mm256_store_si256(reinterpret_cast<__m256i *>(at + i),
                           _mm256_slli_epi32(_mm256_sub_epi32(_mm256_srai_epi32(v, 16), line0), 7));
        const __m256i fy = _mm256_srli_epi32(_mm256_slli_epi32(v, 16), 25);
        const __m256i both = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        _mm256_store_si256(reinterpret_cast<__m256i *>(mul + i), _mm256_slli_epi16(both, 9));
        _mm256_store_si256(reinterpret_cast<__m256i *>(sub + i), _mm256_slli_epi16(both, 8));
    }
    const char *bytes = reinterpret_cast<const char *>(lines);
    for (int i = 0; i < chunk.count; i += 8) {
        const int n = chunk.count - i < 8 ? chunk.count - i : 8;
        __m256i col[8], row[8];
        for (int x = 0; x < 8; ++x) {
            const Blends &line = *reinterpret_cast<const Blends *>(bytes + at[i + x]);
            const __m256i m = _mm256_set1_epi32(mul[i + x]), c = _mm256_set1_epi32(sub[i + x]);
            __m256i half[2];
            for (int q = 0; q < 2; ++q)
                half[q] = _mm256_srli_epi16(
                    _mm256_sub_epi16(_mm256_add_epi16(line.a[q], _mm256_mulhi_epu16(line.d[q], m)),
                                     c),
                    7);
            col[x] = _mm256_packus_epi16(half[0], half[1]);
        }
        Transpose(col, row);
        const int first = chunk.first + i;
        if (n == 8 && rows == kBlockRows) {
            // Unrolled, so that the rows stay in registers.
            for (int j = 0; j < kBlockRows; ++j)
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(outs[j] + first), row[j]);
            continue;
        }
        for (int j = 0; j < rows; ++j) {
            uint32_t *out = outs[j] + first;
            if (n == 8) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), row[j]);
            } else {
                alignas(32) uint32_t px[8];
                _mm256_store_si256(reinterpret_cast<__m256i *>(px), row[j]);
                std::memcpy(out, px, static_cast<std::size_t>(n) * sizeof(uint32_t));
            }
        }
    }
}

}  // namespace

void BlockAvx2(const Source &src, const ColumnBlock &block)
{
    // The pair reads need two columns.
    if (src.width < 2) return BlockPortable(src, block);
    PairColumns pairs;
    PairColumnsOf(src, block, pairs);
    const Horizontal horizontal(src, pairs);
    Blends lines[kMaxLines];
    Chunk chunk;
    for (int first = 0; NextChunk(block, first, chunk); first += chunk.count) {
        const bool down = block.dt < 0;
        const bool inside = LinesInside(chunk, down, kAhead, src.height);
        using Build = void (*)(const Horizontal &, const Chunk &, Blends *);
        // Indexed by window, down, inside.
        static constexpr Build kBuild[2][2][2] = {
            {{BuildLines<false, false, false>, BuildLines<false, false, true>},
             {BuildLines<false, true, false>, BuildLines<false, true, true>}},
            {{BuildLines<true, false, false>, BuildLines<true, false, true>},
             {BuildLines<true, true, false>, BuildLines<true, true, true>}}};
        kBuild[horizontal.Window()][down][inside](horizontal, chunk, lines);
        DrawChunk(block, chunk, lines);
    }
}

}  // namespace raster::detail

#else  // built without AVX2: never selected, kept only so the symbol exists

namespace raster::detail {
void BlockAvx2(const Source &src, const ColumnBlock &block) { BlockPortable(src, block); }
}  // namespace raster::detail

#endif
