// The block kernel (columns.h) in AVX-512 (F, BW, VL, DQ, VBMI), matching
// BlockPortable bit for bit.  As in kernels_avx2.cpp, no standard-library
// templates are used here, and nothing runs before it is chosen: the
// permute tables are constants, not built at start-up.
#include <cstring>

#include "platform/raster/columns.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__) &&                      \
    defined(__AVX512DQ__) && defined(__AVX512VBMI__)
#include "platform/raster/avx512_intrinsics.h"

namespace raster::detail {
namespace {

// A source line's horizontal blends P = h + 64 for the eight rows (h as in
// columns_portable.cpp), 16-bit, row j in words 4j..4j+3 (B, G, R, A), are
// kept with the next line's as word pairs (P, P'), so that the vertical sum
// S = P (128 - fy) + P' fy is one multiply-add of the pair with the column's
// two weights.  The weights are taken four times over: 4 S < 2^24, and
// byte 2 of 4 S is S >> 14, the pixel, which the transpose picks up
// directly.  lo holds rows 0, 2, 4, 6 and hi rows 1, 3, 5, 7, each row's
// four channels in one 128-bit lane.
struct alignas(64) Pairs {
    __m512i lo, hi;
};
static_assert(sizeof(Pairs) == 1 << 7);

// Each line is a different cache line (and page) of the source, read in a
// stride the hardware's prefetcher does not follow: fetched into the
// second-level cache kFar lines ahead and into the first kAhead lines ahead.
// A block's lines share few first-level sets, so that lines fetched there
// much earlier can be evicted again before use.
constexpr int kAhead = 16, kFar = 64;

// Permute indices, built by the compiler.  After the multiply-adds a column
// x is two registers (lo, hi), each holding four rows; a family (the lo or
// the hi registers of eight columns) is transposed in three steps: two
// columns' rows as pixels (bytes 2 of the sums, dwords 2 jl + xl), four
// columns (dwords 4 jl + xl), then two rows of eight columns each (dwords
// 8 (jl & 1) + x), jl the row within the family.
struct Indices {
    alignas(64) uint8_t pixels[64];
    alignas(64) uint32_t four[16];
    alignas(64) uint32_t rows[2][16];
};

constexpr Indices MakeIndices()
{
    Indices ix{};
    for (int jl = 0; jl < 4; ++jl)
        for (int xl = 0; xl < 2; ++xl)
            for (int c = 0; c < 4; ++c)
                ix.pixels[(2 * jl + xl) * 4 + c] =
                    static_cast<uint8_t>(64 * xl + 16 * jl + 4 * c + 2);
    for (int jl = 0; jl < 4; ++jl)
        for (int xl = 0; xl < 4; ++xl)
            ix.four[4 * jl + xl] = static_cast<uint32_t>(16 * (xl / 2) + 2 * jl + (xl & 1));
    for (int h = 0; h < 2; ++h)
        for (int jj = 0; jj < 2; ++jj)
            for (int x = 0; x < 8; ++x)
                ix.rows[h][8 * jj + x] =
                    static_cast<uint32_t>(16 * (x / 4) + 4 * (2 * h + jj) + (x & 3));
    return ix;
}

constexpr Indices kIndices = MakeIndices();

__m512i Load(const void *p) { return _mm512_load_si512(p); }

// How a line's eight pixel pairs are read: from one stretch of 16 pixels
// (one load), of 32 (two loads), or one load a pair where they lie further
// apart.  Where a row's column steps by under two pixels from one row to the
// next, 16 pixels hold all eight pairs; 32 would touch a third cache line.
enum Reads { kPairReads, kOneLoad, kTwoLoads };

// Reads one line's eight pixel pairs and blends them horizontally: the
// loads, one byte permute and one multiply-add.  The stretches' loads are
// masked to the line, which a source narrower than the stretch ends within.
class Horizontal {
public:
    Horizontal(const Source &src, const PairColumns &pairs) : src_(src)
    {
        int lo = pairs.column[0], hi = lo;
        for (int j = 0; j < kBlockRows; ++j) {
            lo = pairs.column[j] < lo ? pairs.column[j] : lo;
            hi = pairs.column[j] > hi ? pairs.column[j] : hi;
        }
        reads_ = kPairReads;
        for (int n = 32; n >= 16; n /= 2) {
            const int base = src.width < n ? 0 : lo > src.width - n ? src.width - n : lo;
            if (hi + 1 - base >= n) continue;
            reads_ = n == 16 ? kOneLoad : kTwoLoads;
            base_ = base;
            // Pairs end at width - 1.
            const int valid = src.width - base < n ? src.width - base : n;
            mask_[0] = static_cast<__mmask16>(valid >= 16 ? 0xFFFF : (1u << valid) - 1);
            mask_[1] = static_cast<__mmask16>(valid >= 32   ? 0xFFFF
                                              : valid <= 16 ? 0
                                                            : (1u << (valid - 16)) - 1);
            first_ = base;
            last_ = base + valid - 1;
        }
        if (reads_ == kPairReads) {
            base_ = 0;
            first_ = lo;
            last_ = hi + 1;
        }
        alignas(64) uint8_t index[64];
        alignas(64) int8_t weights[64];
        for (int j = 0; j < kBlockRows; ++j) {
            column_[j] = pairs.column[j];
            // Stretch: bytes of the loads; pairs: bytes of qword j.
            const int left = reads_ == kPairReads ? 8 * j : 4 * (pairs.column[j] - base_);
            for (int c = 0; c < 4; ++c) {
                index[8 * j + 2 * c] = static_cast<uint8_t>(left + c);
                index[8 * j + 2 * c + 1] = static_cast<uint8_t>(left + 4 + c);
                // Negated, as signed bytes: -128 fits where 128 would not.
                weights[8 * j + 2 * c] = static_cast<int8_t>(-pairs.left[j]);
                weights[8 * j + 2 * c + 1] = static_cast<int8_t>(-pairs.right[j]);
            }
        }
        index_ = Load(index);
        weights_ = Load(weights);
    }

    Reads ReadsOf() const { return reads_; }

    // P of one line.
    template <Reads kReads>
    __m512i Blend(const uint32_t *row) const
    {
        __m512i bytes;  // per row, bytes [b0 b1 g0 g1 r0 r1 a0 a1]
        // As addresses: the masked-off pixels may lie past the source.
        const uintptr_t at = reinterpret_cast<uintptr_t>(row) + static_cast<uintptr_t>(base_) * 4;
        if constexpr (kReads == kOneLoad) {
            bytes = _mm512_permutexvar_epi8(
                index_, _mm512_maskz_loadu_epi32(mask_[0], reinterpret_cast<const void *>(at)));
        } else if constexpr (kReads == kTwoLoads) {
            const __m512i a = _mm512_maskz_loadu_epi32(mask_[0],
                                                       reinterpret_cast<const void *>(at)),
                          b = _mm512_maskz_loadu_epi32(mask_[1],
                                                       reinterpret_cast<const void *>(at + 64));
            bytes = _mm512_permutex2var_epi8(a, index_, b);
        } else {
            bytes = _mm512_permutexvar_epi8(
                index_, _mm512_set_epi64(Pair(row + column_[7]), Pair(row + column_[6]),
                                         Pair(row + column_[5]), Pair(row + column_[4]),
                                         Pair(row + column_[3]), Pair(row + column_[2]),
                                         Pair(row + column_[1]), Pair(row + column_[0])));
        }
        return _mm512_sub_epi16(_mm512_set1_epi16(64), _mm512_maddubs_epi16(bytes, weights_));
    }

    // The columns where a line's reads begin and end.
    int First() const { return first_; }
    int Last() const { return last_; }
    int Height() const { return src_.height; }
    std::ptrdiff_t Stride() const { return src_.stride; }

    const uint32_t *Row(int64_t y) const
    {
        return src_.pixels + (y < 0 ? 0 : y >= src_.height ? src_.height - 1 : y) * src_.stride;
    }

private:
    static long long Pair(const uint32_t *p)
    {
        long long v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    Source src_;
    int column_[kBlockRows];
    int base_ = 0, first_ = 0, last_ = 0;
    Reads reads_ = kPairReads;
    __mmask16 mask_[2] = {0, 0};
    __m512i index_, weights_;
};

// The chunk's line pairs, built in the walk's direction (kDown: towards line
// 0), so that the lines fetched ahead are those the next chunk starts with.
// kInside: every line of the chunk, and every line fetched ahead, lies in
// the source, so that the lines are one stride apart and need no clamping.
template <Reads kReads, bool kDown, bool kInside>
void BuildPairs(const Horizontal &horizontal, const Chunk &chunk, Pairs *pairs)
{
    // A copy whose address goes nowhere, so that the stores to pairs, which
    // may alias anything, do not make the compiler load it again each line.
    const Horizontal hz = horizontal;
    constexpr int kStep = kDown ? -1 : 1;
    int k = kDown ? chunk.lines - 1 : 0;
    const uint32_t *row = hz.Row(chunk.line0 + k);
    __m512i prev = hz.Blend<kReads>(row);
    const uint64_t height = static_cast<uint64_t>(hz.Height());
    const uintptr_t ahead = static_cast<uintptr_t>(kStep * kAhead * hz.Stride() * 4),
                    far = static_cast<uintptr_t>(kStep * kFar * hz.Stride() * 4),
                    first = static_cast<uintptr_t>(hz.First()) * 4,
                    last = static_cast<uintptr_t>(hz.Last()) * 4;
    const std::ptrdiff_t step = kStep * hz.Stride();
    for (int i = 1; i < chunk.lines; ++i) {
        k += kStep;
        const int64_t y = chunk.line0 + k;
        row = kInside ? row + step : hz.Row(y);
        const __m512i p = hz.Blend<kReads>(row);
        // Here, not in a function of its own: GCC takes a function that
        // only prefetches for one without effects and drops its calls.
        // Where y itself was clamped the address is off, which is harmless.
        if (kInside || static_cast<uint64_t>(y + kStep * kAhead) < height) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(row) + ahead;
            _mm_prefetch(reinterpret_cast<const char *>(at + first), _MM_HINT_T0);
            // 32 pixels may span three cache lines.
            if constexpr (kReads == kTwoLoads)
                _mm_prefetch(reinterpret_cast<const char *>(at + first + 64), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(at + last), _MM_HINT_T0);
        }
        if (static_cast<uint64_t>(y + kStep * kFar) < height) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(row) + far;
            _mm_prefetch(reinterpret_cast<const char *>(at + first), _MM_HINT_T1);
            if constexpr (kReads == kTwoLoads)
                _mm_prefetch(reinterpret_cast<const char *>(at + first + 64), _MM_HINT_T1);
            _mm_prefetch(reinterpret_cast<const char *>(at + last), _MM_HINT_T1);
        }
        const __m512i top = kDown ? p : prev, bottom = kDown ? prev : p;
        Pairs &out = pairs[kDown ? k : k - 1];
        out.lo = _mm512_unpacklo_epi16(top, bottom);
        out.hi = _mm512_unpackhi_epi16(top, bottom);
        prev = p;
    }
}

// Rows (jl of the family) of eight columns' sums s[0..7] to two registers,
// each the pixels of two rows: jl 0 and 1 in out[0], 2 and 3 in out[1], the
// first row of each in the lower half.  Inlined, so that the registers stay
// registers rather than arrays in memory.
[[gnu::always_inline]] inline void Transpose(const __m512i *s, __m512i *out)
{
    const __m512i pixels = Load(kIndices.pixels), four = Load(kIndices.four);
    __m512i two[4], quad[2];
    for (int q = 0; q < 4; ++q) two[q] = _mm512_permutex2var_epi8(s[2 * q], pixels, s[2 * q + 1]);
    for (int r = 0; r < 2; ++r)
        quad[r] = _mm512_permutex2var_epi32(two[2 * r], four, two[2 * r + 1]);
    for (int h = 0; h < 2; ++h)
        out[h] = _mm512_permutex2var_epi32(quad[0], Load(kIndices.rows[h]), quad[1]);
}

void DrawChunk(const ColumnBlock &block, const Chunk &chunk, const Pairs *pairs)
{
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i line0 = _mm512_set1_epi32(static_cast<int>(chunk.line0));
    // Copies, as in BuildPairs, not read again after every store.
    const int rows = block.rows;
    uint32_t *outs[kBlockRows];
    for (int j = 0; j < kBlockRows; ++j) outs[j] = block.out[j];
    // Per column: its pair's byte offset and its weights' dword; read back
    // from memory, so that each is one load, not a lane taken out of a
    // register.
    alignas(64) int32_t at[kMaxChunk], weight[kMaxChunk];
    for (int i = 0; i < chunk.count; i += 16) {
        // Lanes past the chunk's end repeat its last pixel.
        const __m512i k = _mm512_min_epi32(lane, _mm512_set1_epi32(chunk.count - 1 - i));
        const __m512i v = _mm512_add_epi32(
            _mm512_set1_epi32(static_cast<int32_t>(chunk.v0 + int64_t{block.dt} * i)),
            _mm512_mullo_epi32(k, _mm512_set1_epi32(block.dt)));
        _mm512_store_si512(at + i,
                           _mm512_slli_epi32(_mm512_sub_epi32(_mm512_srai_epi32(v, 16), line0), 7));
        const __m512i fy = _mm512_srli_epi32(_mm512_slli_epi32(v, 16), 25);
        // (128 - fy) 4 in the low word, fy 4 in the high one.
        const __m512i w =
            _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(512), _mm512_slli_epi32(fy, 2)),
                            _mm512_slli_epi32(fy, 18));
        _mm512_store_si512(weight + i, w);
    }
    // Family lo holds rows 0, 2, 4, 6; hi rows 1, 3, 5, 7.  The rows each
    // output register half goes to, as transposed: lo out[0], out[1], hi out[0], out[1].
    constexpr int kRowOf[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
    const char *bytes = reinterpret_cast<const char *>(pairs);
    for (int i = 0; i < chunk.count; i += 8) {
        const int n = chunk.count - i < 8 ? chunk.count - i : 8;
        __m512i lo[8], hi[8];
        for (int x = 0; x < 8; ++x) {
            const Pairs &pair = *reinterpret_cast<const Pairs *>(bytes + at[i + x]);
            const __m512i w = _mm512_set1_epi32(weight[i + x]);
            lo[x] = _mm512_madd_epi16(pair.lo, w);
            hi[x] = _mm512_madd_epi16(pair.hi, w);
        }
        __m512i out[4];
        Transpose(lo, out);
        Transpose(hi, out + 2);
        const int first = chunk.first + i;
        if (n == 8 && rows == kBlockRows) {
            // Unrolled, so that the rows stay in registers.
            for (int q = 0; q < 4; ++q) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(outs[kRowOf[q][0]] + first),
                                    _mm512_castsi512_si256(out[q]));
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(outs[kRowOf[q][1]] + first),
                                    _mm512_extracti64x4_epi64(out[q], 1));
            }
            continue;
        }
        const __mmask8 mask = static_cast<__mmask8>((1u << n) - 1);
        for (int q = 0; q < 4; ++q) {
            const __m256i half[2] = {_mm512_castsi512_si256(out[q]),
                                     _mm512_extracti64x4_epi64(out[q], 1)};
            for (int e = 0; e < 2; ++e)
                if (kRowOf[q][e] < rows)
                    _mm256_mask_storeu_epi32(outs[kRowOf[q][e]] + first, mask, half[e]);
        }
    }
}

}  // namespace

void BlockAvx512(const Source &src, const ColumnBlock &block)
{
    // The pair reads need two columns.
    if (src.width < 2) return BlockPortable(src, block);
    PairColumns pairs;
    PairColumnsOf(src, block, pairs);
    const Horizontal horizontal(src, pairs);
    Pairs lines[kMaxLines];
    Chunk chunk;
    for (int first = 0; NextChunk(block, first, chunk); first += chunk.count) {
        const bool down = block.dt < 0;
        const bool inside = LinesInside(chunk, down, kAhead, src.height);
        using Build = void (*)(const Horizontal &, const Chunk &, Pairs *);
        // Indexed by reads, down, inside.
        static constexpr Build kBuild[3][2][2] = {
            {{BuildPairs<kPairReads, false, false>, BuildPairs<kPairReads, false, true>},
             {BuildPairs<kPairReads, true, false>, BuildPairs<kPairReads, true, true>}},
            {{BuildPairs<kOneLoad, false, false>, BuildPairs<kOneLoad, false, true>},
             {BuildPairs<kOneLoad, true, false>, BuildPairs<kOneLoad, true, true>}},
            {{BuildPairs<kTwoLoads, false, false>, BuildPairs<kTwoLoads, false, true>},
             {BuildPairs<kTwoLoads, true, false>, BuildPairs<kTwoLoads, true, true>}}};
        kBuild[horizontal.ReadsOf()][down][inside](horizontal, chunk, lines);
        DrawChunk(block, chunk, lines);
    }
}

}  // namespace raster::detail

#else  // built without AVX-512: never selected, kept only so the symbol exists

namespace raster::detail {
void BlockAvx512(const Source &src, const ColumnBlock &block) { BlockPortable(src, block); }
}  // namespace raster::detail

#endif
