// AVX2 span kernels, eight pixels at a time, matching kernels_portable.cpp bit
// for bit.  No standard-library templates are used here: their instances
// would be built for AVX2 and could be shared with the portable code.
#include <cstring>

#include "platform/raster/offsets.h"
#include "platform/raster/span.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace raster::detail {
namespace {

// v + i * dv for lanes i = 0..7; lanes past a run's end may wrap, harmlessly,
// since every index is clamped into the source before use.
__m256i Lanes(int32_t v, int32_t dv)
{
    return _mm256_add_epi32(
        _mm256_set1_epi32(v),
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(dv)));
}

__m256i Clamp(__m256i v, __m256i hi)
{
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), hi);
}

// Stores the first n pixels of v, all eight if n >= 8.
void Store(uint32_t *out, int n, __m256i v)
{
    if (n >= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), v);
        return;
    }
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), v);
    std::memcpy(out, lanes, static_cast<std::size_t>(n) * sizeof(uint32_t));
}

// Steps eight lanes of positions along a run.
struct Walker {
    __m256i s, t, ds8, dt8;

    explicit Walker(const Span &span)
        : s(Lanes(span.s, span.ds)), t(Lanes(span.t, span.dt)),
          ds8(_mm256_slli_epi32(_mm256_set1_epi32(span.ds), 3)),
          dt8(_mm256_slli_epi32(_mm256_set1_epi32(span.dt), 3))
    {}

    void Next()
    {
        s = _mm256_add_epi32(s, ds8);
        t = _mm256_add_epi32(t, dt8);
    }
};

// Source offsets, taken out of the vector for plain loads (on the CPUs
// measured, gathers were several times slower than loads of the same
// pixels), two at a time as 64-bit halves: offsets are never negative.
class Offsets {
public:
    explicit Offsets(__m256i v)
    {
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        two_[0] = static_cast<uint64_t>(_mm_cvtsi128_si64(lo));
        two_[1] = static_cast<uint64_t>(_mm_extract_epi64(lo, 1));
        two_[2] = static_cast<uint64_t>(_mm_cvtsi128_si64(hi));
        two_[3] = static_cast<uint64_t>(_mm_extract_epi64(hi, 1));
    }
    uint32_t operator[](int lane) const { return HalfOf(two_, lane); }

private:
    uint64_t two_[4];
};

Offsets NearestOffsets(const Source &src, __m256i s, __m256i t)
{
    const __m256i x = Clamp(_mm256_srai_epi32(s, 16), _mm256_set1_epi32(src.width - 1));
    const __m256i y = Clamp(_mm256_srai_epi32(t, 16), _mm256_set1_epi32(src.height - 1));
    return Offsets(_mm256_add_epi32(
        _mm256_mullo_epi32(y, _mm256_set1_epi32(static_cast<int>(src.stride))), x));
}

// Reads each tap row as one 64-bit pair (x0, x0 + 1).  To keep the pair
// inside the source, x0 is held in [0, size - 2] and the weight moved to the
// pair's edge pixel, which gives the same sum as clamping both taps.  Lanes
// hold positions already moved back by half a pixel.
class BilinearSampler {
public:
    explicit BilinearSampler(const Source &src)
        : top_(src.pixels), bottom_(src.pixels + src.stride),
          xmax2_(_mm256_set1_epi32(src.width - 2)), ymax2_(_mm256_set1_epi32(src.height - 2)),
          stride_(_mm256_set1_epi32(static_cast<int>(src.stride))),
          last_(_mm256_set1_epi32(static_cast<int>((src.height - 2) * src.stride + src.width - 2)))
    {}

    // kClamp false: every lane's pairs are known to lie inside the source.
    template <bool kClamp>
    __m256i Sample(__m256i u, __m256i v) const
    {
        __m256i x, y, wx, wy;
        Horizontal<kClamp>(u, x, wx);
        Vertical<kClamp>(v, y, wy);
        return Blend<kClamp>(Offsets(_mm256_add_epi32(_mm256_mullo_epi32(y, stride_), x)), wx, wy);
    }

    // An unclamped group whose offsets OffsetsOf gave earlier.
    __m256i SampleStored(__m256i u, __m256i v, const StoredOffsets &o) const
    {
        __m256i x, y, wx, wy;
        Horizontal<false>(u, x, wx);
        Vertical<false>(v, y, wy);
        return Blend<false>(o, wx, wy);
    }

    // The pair offsets of positions u, v (unclamped groups), held to the
    // source's last pair, so that lanes past a run's end still name pixels
    // in it.
    __m256i OffsetsOf(__m256i u, __m256i v) const
    {
        return _mm256_min_epu32(
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), stride_),
                             _mm256_srai_epi32(u, 16)),
            last_);
    }

    // Both rows of the pair at `offset` into the first-level cache.
    void Prefetch(uint32_t offset) const
    {
        __builtin_prefetch(top_ + offset);
        __builtin_prefetch(bottom_ + offset);
    }

private:
    template <bool kClamp, typename O>
    [[gnu::always_inline]] __m256i Blend(const O &o, __m256i wx, __m256i wy) const
    {
        const __m256i wxA = _mm256_unpacklo_epi32(wx, wx), wxB = _mm256_unpackhi_epi32(wx, wx);

        // A holds pixels 0, 1, 4, 5 and B pixels 2, 3, 6, 7, one pair each.
        __m256i tA, bA, tB, bB;
        Pairs(o, 0, 1, 4, 5, tA, bA);
        Pairs(o, 2, 3, 6, 7, tB, bB);
        tA = BlendRow(tA, wxA);
        bA = BlendRow(bA, wxA);
        tB = BlendRow(tB, wxB);
        bB = BlendRow(bB, wxB);
        if constexpr (!kClamp) {
            // fy << 9 and fy << 8 in every 16 bits of a pixel's 64.
            const __m256i mul = _mm256_slli_epi16(wy, 9), sub = _mm256_slli_epi16(wy, 8);
            return _mm256_packus_epi16(BlendColumn16(tA, bA, _mm256_unpacklo_epi32(mul, mul),
                                                     _mm256_unpacklo_epi32(sub, sub)),
                                       BlendColumn16(tB, bB, _mm256_unpackhi_epi32(mul, mul),
                                                     _mm256_unpackhi_epi32(sub, sub)));
        }
        const __m256i r0 =
            BlendColumn(_mm256_unpacklo_epi16(tA, bA), _mm256_shuffle_epi32(wy, 0x00));
        const __m256i r1 =
            BlendColumn(_mm256_unpackhi_epi16(tA, bA), _mm256_shuffle_epi32(wy, 0x55));
        const __m256i r2 =
            BlendColumn(_mm256_unpacklo_epi16(tB, bB), _mm256_shuffle_epi32(wy, 0xAA));
        const __m256i r3 =
            BlendColumn(_mm256_unpackhi_epi16(tB, bB), _mm256_shuffle_epi32(wy, 0xFF));
        return _mm256_packus_epi16(_mm256_packus_epi32(r0, r1), _mm256_packus_epi32(r2, r3));
    }

    // Pair column and horizontal weights, negated so that both fit signed
    // bytes: (fx - 128, -fx) in each 16 bits of a lane, which is
    // 0x80 + fx * 0xFF01 for fx <= 127.  Clamping may move the whole weight
    // to the far tap, fx = 128, whose bytes (0, -128) are set directly.
    template <bool kClamp>
    void Horizontal(__m256i u, __m256i &index, __m256i &weights) const
    {
        const __m256i i = _mm256_srai_epi32(u, 16);
        __m256i fx;
        if constexpr (kClamp) {
            fx = _mm256_srli_epi32(_mm256_slli_epi32(u, 16), 25);
            fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), i), fx);
            fx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
            index = Clamp(i, xmax2_);
        } else {
            // Bits 9..15 of each lane, in both of its 16-bit halves.
            const __m256i both =
                _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4,
                                 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
            fx = _mm256_shuffle_epi8(_mm256_srli_epi16(u, 9), both);
            index = i;
        }
        weights =
            _mm256_add_epi16(_mm256_set1_epi16(0x80),
                             _mm256_mullo_epi16(fx, _mm256_set1_epi16(static_cast<short>(0xFF01))));
        if constexpr (kClamp)
            weights = _mm256_blendv_epi8(weights, _mm256_set1_epi32(static_cast<int>(0x80008000u)),
                                         _mm256_cmpgt_epi32(i, xmax2_));
    }

    // Pair row and vertical weights (128 - fy, fy) as 16-bit halves of a
    // lane; unclamped, fy in both halves (for BlendColumn16).
    template <bool kClamp>
    void Vertical(__m256i v, __m256i &index, __m256i &weights) const
    {
        const __m256i i = _mm256_srai_epi32(v, 16);
        if constexpr (!kClamp) {
            const __m256i both =
                _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4,
                                 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
            index = i;
            weights = _mm256_shuffle_epi8(_mm256_srli_epi16(v, 9), both);
            return;
        }
        __m256i fy = _mm256_srli_epi32(_mm256_slli_epi32(v, 16), 25);
        if constexpr (kClamp) {
            fy = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), i), fy);
            fy = _mm256_blendv_epi8(fy, _mm256_set1_epi32(128), _mm256_cmpgt_epi32(i, ymax2_));
            index = Clamp(i, ymax2_);
        } else {
            index = i;
        }
        weights = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(128), fy),
                                  _mm256_slli_epi32(fy, 16));
    }

    // The pairs (x0, x0 + 1) of pixels a, b, c, d as the four 64-bit lanes
    // of both rows, put together by broadcasts and blends, which need no
    // shuffle unit.  Both rows a pixel at a time, so that each offset is
    // used as soon as it is read: the offsets of a whole row held at once
    // overflowed the general registers.
    template <typename O>
    [[gnu::always_inline]] void Pairs(const O &o, int a, int b, int c, int d, __m256i &top,
                                      __m256i &bottom) const
    {
        const auto pair = [](const uint32_t *row, uint32_t at) {
            long long p;
            std::memcpy(&p, row + at, sizeof p);
            return _mm256_set1_epi64x(p);
        };
        uint32_t at = o[a];
        top = pair(top_, at);
        bottom = pair(bottom_, at);
        at = o[b];
        top = _mm256_blend_epi32(top, pair(top_, at), 0x0C);
        bottom = _mm256_blend_epi32(bottom, pair(bottom_, at), 0x0C);
        at = o[c];
        top = _mm256_blend_epi32(top, pair(top_, at), 0x30);
        bottom = _mm256_blend_epi32(bottom, pair(bottom_, at), 0x30);
        at = o[d];
        top = _mm256_blend_epi32(top, pair(top_, at), 0xC0);
        bottom = _mm256_blend_epi32(bottom, pair(bottom_, at), 0xC0);
    }

    // Per pixel, the negated horizontal blend -(c0 w0 + c1 w1) of each
    // channel, -32640..0, as four 16-bit lanes.
    static __m256i BlendRow(__m256i pairs, __m256i weights)
    {
        // [c0 c1] bytes to [b0 b1 g0 g1 r0 r1 a0 a1].
        const __m256i order =
            _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6,
                             3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
        return _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, order), weights);
    }

    // Four pixels' channels in 16-bit lanes from the negated horizontal
    // blends -ht, -hb of their two rows: as in the block kernel
    // (columns_avx2.cpp), with a = ht + 64 and d = hb - ht + 32768 the sum
    // (a (128 - fy) + (a + d - 32768) fy) >> 14 is
    // (a + (d (fy << 9) >> 16) - (fy << 8)) >> 7, exactly, in wrapping
    // 16-bit lanes.  fy = 128 has no 16-bit shift: only unclamped groups,
    // whose fy <= 127, come here.
    static __m256i BlendColumn16(__m256i top, __m256i bottom, __m256i mul, __m256i sub)
    {
        const __m256i a = _mm256_sub_epi16(_mm256_set1_epi16(64), top);
        const __m256i d =
            _mm256_xor_si256(_mm256_sub_epi16(top, bottom), _mm256_set1_epi16(-32768));
        return _mm256_srli_epi16(
            _mm256_sub_epi16(_mm256_add_epi16(a, _mm256_mulhi_epu16(d, mul)), sub), 7);
    }

    // One pixel per 128-bit lane: (top, bottom) 16-bit pairs of negated
    // channel values weighed vertically, rounded; the sum is negative, so the
    // rounding term is added by subtracting the sum from it.
    static __m256i BlendColumn(__m256i pairs, __m256i weights)
    {
        return _mm256_srli_epi32(
            _mm256_sub_epi32(_mm256_set1_epi32(8192), _mm256_madd_epi16(pairs, weights)), 14);
    }

    const uint32_t *top_, *bottom_;
    __m256i xmax2_, ymax2_, stride_, last_;
};

}  // namespace

void NearestAvx2(const Source &src, const Span &span)
{
    if (!FitsOffsets(src)) return NearestPortable(src, span);
    Walker walk(span);
    for (int i = 0; i < span.count; i += 8, walk.Next()) {
        const Offsets o = NearestOffsets(src, walk.s, walk.t);
        const int n = span.count - i < 8 ? span.count - i : 8;
        for (int k = 0; k < n; ++k) span.out[i + k] = src.pixels[o[k]];
    }
}

void BilinearAvx2(const Source &src, const Span &span)
{
    // The pair reads need two columns and two rows.
    if (!FitsOffsets(src) || src.width < 2 || src.height < 2) return BilinearPortable(src, span);
    const BilinearSampler sampler(src);
    const int n = span.count;
    const int64_t u0 = int64_t{span.s} - 0x8000, v0 = int64_t{span.t} - 0x8000;
    // Groups of eight wholly inside [first, last) skip the edge clamping;
    // the others, at either end, clamp.
    int first, last;
    UnclampedPairs(src, span, u0, v0, first, last);

    Span moved = span;
    moved.s = static_cast<int32_t>(u0);
    moved.t = static_cast<int32_t>(v0);
    Walker walk(moved);
    int i = 0;
    for (; i < n && i < first; i += 8, walk.Next())
        Store(span.out + i, n - i, sampler.Sample<true>(walk.s, walk.t));
    // As in the AVX-512 kernel: the offsets of the group kLead groups on
    // stored each group and read back by plain loads, and the taps of the
    // group kAhead groups on fetched ahead from its stored offsets, the
    // source lines being far apart in an order no prefetcher follows.
    constexpr int kRing = 8, kLead = 7, kAhead = 6;
    static_assert(kAhead < kLead && kLead < kRing,
                  "a group's offsets are stored before they are read");
    // Slots named by their first element and wrapped by a mask, as there.
    constexpr unsigned kRingSize = kRing * 8;
    static_assert((kRingSize & (kRingSize - 1)) == 0, "slots wrap by a mask");
    alignas(32) uint32_t ring[kRingSize];
    const auto slot = [&ring](unsigned at) { return ring + at % kRingSize; };
    Walker lead = walk;
    const auto store = [&](unsigned at) {
        _mm256_store_si256(reinterpret_cast<__m256i *>(slot(at)),
                           sampler.OffsetsOf(lead.s, lead.t));
        lead.Next();
    };
    // A local copy, which the vector stores (may-alias types) cannot be
    // taken to change: else it is read again every group.
    uint32_t *const out = span.out;
    const unsigned groups = i < last ? static_cast<unsigned>(last - i) / 8 : 0;
    for (unsigned g = 0; g < kLead && groups > 0; ++g) store(g * 8);
    for (unsigned at = 0; at < groups * 8; i += 8, walk.Next(), at += 8) {
        store(at + kLead * 8);
        sampler.Prefetch(slot(at + kAhead * 8)[0]);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                            sampler.SampleStored(walk.s, walk.t, StoredOffsets(slot(at))));
    }
    for (; i < n; i += 8, walk.Next())
        Store(span.out + i, n - i, sampler.Sample<true>(walk.s, walk.t));
}

}  // namespace raster::detail

#else  // built without AVX2: never selected, kept only so the symbols exist

namespace raster::detail {
void NearestAvx2(const Source &src, const Span &span) { NearestPortable(src, span); }
void BilinearAvx2(const Source &src, const Span &span) { BilinearPortable(src, span); }
}  // namespace raster::detail

#endif
