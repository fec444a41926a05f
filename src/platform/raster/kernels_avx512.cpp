// AVX-512 bilinear span kernel, sixteen pixels at a time, matching
// kernels_portable.cpp bit for bit.  The AVX2 kernel on turned frames waits
// for free vector registers; a CPU that keeps a 512-bit register in one
// register entry (AMD Zen 4) holds twice the pixels per entry here.  Zen 4
// runs each 512-bit operation as two 256-bit halves, though, so this gains
// only where the AVX2 kernel's time is waiting (docs/performance.md).  No
// standard-library templates are used here: their instances would be built
// for AVX-512 and could be shared with the other paths' code.
#include <cstring>

#include "platform/raster/offsets.h"
#include "platform/raster/span.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
#include "platform/raster/avx512_intrinsics.h"

namespace raster::detail {
namespace {

constexpr int kGroup = 16;

// The first n lanes, all sixteen if n >= 16 (n >= 0).
__mmask16 FirstLanes(int n)
{
    return n >= kGroup ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

__m512i Clamp(__m512i v, __m512i hi)
{
    return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), hi);
}

// Bytes of each 128-bit lane, in all four.
__m512i Bytes(__m128i v) { return _mm512_broadcast_i32x4(v); }

// Sixteen lanes of positions v + i dv along a run from pixel `start`; lanes
// past a run's end may wrap, harmlessly, as their pixels are never stored and
// their indices are clamped or masked before use.
struct Walker {
    __m512i s, t, ds16, dt16;

    Walker(int64_t u0, int64_t v0, const Span &span, int start)
        : s(Lanes(u0 + int64_t{span.ds} * start, span.ds)),
          t(Lanes(v0 + int64_t{span.dt} * start, span.dt)),
          ds16(_mm512_slli_epi32(_mm512_set1_epi32(span.ds), 4)),
          dt16(_mm512_slli_epi32(_mm512_set1_epi32(span.dt), 4))
    {}

    void Next()
    {
        s = _mm512_add_epi32(s, ds16);
        t = _mm512_add_epi32(t, dt16);
    }

    static __m512i Lanes(int64_t v, int32_t dv)
    {
        const __m512i lane =
            _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(v)),
                                _mm512_mullo_epi32(lane, _mm512_set1_epi32(dv)));
    }
};

// Source offsets, taken out of the vector two at a time as 64-bit halves
// (offsets are never negative) for plain loads.  Stored and read back
// instead, half of those reads missed store forwarding on Zen 4 and stalled.
class Offsets {
public:
    explicit Offsets(__m512i v)
    {
        const __m128i q[4] = {_mm512_castsi512_si128(v), _mm512_extracti32x4_epi32(v, 1),
                              _mm512_extracti32x4_epi32(v, 2), _mm512_extracti32x4_epi32(v, 3)};
        for (int k = 0; k < 4; ++k) {
            two_[2 * k] = static_cast<uint64_t>(_mm_cvtsi128_si64(q[k]));
            two_[2 * k + 1] = static_cast<uint64_t>(_mm_extract_epi64(q[k], 1));
        }
    }
    uint32_t operator[](int lane) const { return HalfOf(two_, lane); }

private:
    uint64_t two_[8];
};

// As the AVX2 kernel: each tap row is one 64-bit pair (x0, x0 + 1), x0 held
// in [0, size - 2] and the weight moved to the pair's edge pixel when
// clamped, which gives the same sum as clamping both taps.  Lanes hold
// positions already moved back by half a pixel.
class BilinearSampler {
public:
    explicit BilinearSampler(const Source &src)
        : top_(src.pixels), bottom_(src.pixels + src.stride),
          xmax2_(_mm512_set1_epi32(src.width - 2)), ymax2_(_mm512_set1_epi32(src.height - 2)),
          stride_(_mm512_set1_epi32(static_cast<int>(src.stride))),
          last_(_mm512_set1_epi32(static_cast<int>((src.height - 2) * src.stride + src.width - 2)))
    {}

    // kClamp false: every lane in `lanes` has its pairs inside the source;
    // the others read the first pairs of the source and are not to be stored.
    // Inlined, or GCC calls it and reloads the constants every group.
    template <bool kClamp>
    [[gnu::always_inline]] __m512i Sample(__m512i u, __m512i v, __mmask16 lanes) const
    {
        __m512i x, y, wx, wy;
        Horizontal<kClamp>(u, x, wx);
        Vertical<kClamp>(v, y, wy);
        const Offsets o(_mm512_maskz_add_epi32(lanes, _mm512_mullo_epi32(y, stride_), x));
        return Blend<kClamp>(o, wx, wy);
    }

    // The pair offsets of positions u, v (unclamped groups), held to the
    // source's last pair, so that lanes past a run's end still name pixels
    // in it.
    __m512i OffsetsOf(__m512i u, __m512i v) const
    {
        return _mm512_min_epu32(
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srai_epi32(v, 16), stride_),
                             _mm512_srai_epi32(u, 16)),
            last_);
    }

    // An unclamped group whose offsets OffsetsOf gave earlier.
    [[gnu::always_inline]] __m512i SampleStored(__m512i u, __m512i v, const StoredOffsets &o) const
    {
        __m512i x, y, wx, wy;
        Horizontal<false>(u, x, wx);
        Vertical<false>(v, y, wy);
        return Blend<false>(o, wx, wy);
    }

    // Both rows of the pair at `offset` into the first-level cache.
    void Prefetch(uint32_t offset) const
    {
        __builtin_prefetch(top_ + offset);
        __builtin_prefetch(bottom_ + offset);
    }

private:
    template <bool kClamp, typename O>
    [[gnu::always_inline]] __m512i Blend(const O &o, __m512i wx, __m512i wy) const
    {
        const __m512i wxA = _mm512_unpacklo_epi32(wx, wx), wxB = _mm512_unpackhi_epi32(wx, wx);

        // A holds pixels 0, 1, 4, 5, 8, 9, 12, 13 and B the others, one pair
        // each, so that the packs at the end put the pixels back in order.
        __m512i tA, bA, tB, bB;
        Pairs(o, 0, tA, bA);
        Pairs(o, 2, tB, bB);
        tA = BlendRow(tA, wxA);
        bA = BlendRow(bA, wxA);
        tB = BlendRow(tB, wxB);
        bB = BlendRow(bB, wxB);
        if constexpr (!kClamp) {
            // fy << 9 and 64 - (fy << 8) in every 16 bits of a pixel's 64.
            const __m512i mul = _mm512_slli_epi16(wy, 9),
                          add = _mm512_sub_epi16(_mm512_set1_epi16(64), _mm512_slli_epi16(wy, 8));
            return _mm512_packus_epi16(BlendColumn16(tA, bA, _mm512_unpacklo_epi32(mul, mul),
                                                     _mm512_unpacklo_epi32(add, add)),
                                       BlendColumn16(tB, bB, _mm512_unpackhi_epi32(mul, mul),
                                                     _mm512_unpackhi_epi32(add, add)));
        }
        const __m512i r0 =
            BlendColumn(_mm512_unpacklo_epi16(tA, bA), _mm512_shuffle_epi32(wy, _MM_PERM_AAAA));
        const __m512i r1 =
            BlendColumn(_mm512_unpackhi_epi16(tA, bA), _mm512_shuffle_epi32(wy, _MM_PERM_BBBB));
        const __m512i r2 =
            BlendColumn(_mm512_unpacklo_epi16(tB, bB), _mm512_shuffle_epi32(wy, _MM_PERM_CCCC));
        const __m512i r3 =
            BlendColumn(_mm512_unpackhi_epi16(tB, bB), _mm512_shuffle_epi32(wy, _MM_PERM_DDDD));
        return _mm512_packus_epi16(_mm512_packus_epi32(r0, r1), _mm512_packus_epi32(r2, r3));
    }

    // Bits 9..15 of each 32-bit lane, in both of its 16-bit halves.
    static __m512i LowWeight(__m512i u)
    {
        const __m512i both =
            Bytes(_mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
        return _mm512_shuffle_epi8(_mm512_srli_epi16(u, 9), both);
    }

    // Pair column and horizontal weights, negated so that both fit signed
    // bytes: (fx - 128, -fx) in each 16 bits of a lane, which is
    // 0x80 + fx * 0xFF01 for fx <= 127.  Clamping may move the whole weight
    // to the far tap, fx = 128, whose bytes (0, -128) are set directly.
    template <bool kClamp>
    void Horizontal(__m512i u, __m512i &index, __m512i &weights) const
    {
        const __m512i i = _mm512_srai_epi32(u, 16);
        __m512i fx;
        if constexpr (kClamp) {
            fx = _mm512_srli_epi32(_mm512_slli_epi32(u, 16), 25);
            fx = _mm512_maskz_mov_epi32(_mm512_cmpge_epi32_mask(i, _mm512_setzero_si512()), fx);
            fx = _mm512_or_si512(fx, _mm512_slli_epi32(fx, 16));
            index = Clamp(i, xmax2_);
        } else {
            fx = LowWeight(u);
            index = i;
        }
        weights =
            _mm512_add_epi16(_mm512_set1_epi16(0x80),
                             _mm512_mullo_epi16(fx, _mm512_set1_epi16(static_cast<short>(0xFF01))));
        if constexpr (kClamp)
            weights = _mm512_mask_mov_epi32(weights, _mm512_cmpgt_epi32_mask(i, xmax2_),
                                            _mm512_set1_epi32(static_cast<int>(0x80008000u)));
    }

    // Pair row and vertical weights (128 - fy, fy) as 16-bit halves of a
    // lane; unclamped, fy in both halves (for BlendColumn16).
    template <bool kClamp>
    void Vertical(__m512i v, __m512i &index, __m512i &weights) const
    {
        const __m512i i = _mm512_srai_epi32(v, 16);
        if constexpr (!kClamp) {
            index = i;
            weights = LowWeight(v);
        } else {
            __m512i fy = _mm512_srli_epi32(_mm512_slli_epi32(v, 16), 25);
            fy = _mm512_maskz_mov_epi32(_mm512_cmpge_epi32_mask(i, _mm512_setzero_si512()), fy);
            fy = _mm512_mask_mov_epi32(fy, _mm512_cmpgt_epi32_mask(i, ymax2_),
                                       _mm512_set1_epi32(128));
            index = Clamp(i, ymax2_);
            weights = _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(128), fy),
                                      _mm512_slli_epi32(fy, 16));
        }
    }

    // The pairs (x0, x0 + 1) of pixels first, first + 1, first + 4,
    // first + 5, ... as the eight 64-bit lanes of both rows, each by a
    // broadcast from memory merged into its lane under a mask: one
    // instruction a pair and no blend.  Into 256-bit halves, joined once:
    // merged into a 512-bit register, the whole frame took about 1.2 times as
    // long on Zen 4.  Both rows a pixel at a time, so that each offset is used
    // as soon as it is read: the offsets of a whole row held at once
    // overflowed the general registers, and the loop spilled.
    template <typename O>
    [[gnu::always_inline]] void Pairs(const O &o, int first, __m512i &top, __m512i &bottom) const
    {
        __m256i t[2], b[2];
        const auto pair = [](const uint32_t *row, uint32_t at) {
            long long p;
            std::memcpy(&p, row + at, sizeof p);
            return p;
        };
        for (int lane = 0; lane < 4; ++lane)
            for (int half = 0; half < 2; ++half) {
                const uint32_t at = o[first + half * 8 + (lane / 2) * 4 + lane % 2];
                if (lane == 0) {
                    t[half] = _mm256_set1_epi64x(pair(top_, at));
                    b[half] = _mm256_set1_epi64x(pair(bottom_, at));
                } else {
                    const __mmask8 m = static_cast<__mmask8>(1u << lane);
                    t[half] = _mm256_mask_set1_epi64(t[half], m, pair(top_, at));
                    b[half] = _mm256_mask_set1_epi64(b[half], m, pair(bottom_, at));
                }
            }
        top = _mm512_inserti64x4(_mm512_castsi256_si512(t[0]), t[1], 1);
        bottom = _mm512_inserti64x4(_mm512_castsi256_si512(b[0]), b[1], 1);
    }

    // Per pixel, the negated horizontal blend -(c0 w0 + c1 w1) of each
    // channel, -32640..0, as four 16-bit lanes.
    static __m512i BlendRow(__m512i pairs, __m512i weights)
    {
        // [c0 c1] bytes to [b0 b1 g0 g1 r0 r1 a0 a1].
        const __m512i order =
            Bytes(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
        return _mm512_maddubs_epi16(_mm512_shuffle_epi8(pairs, order), weights);
    }

    // The AVX2 kernel's vertical blend in 16-bit lanes (kernels_avx2.cpp),
    // with 64 - (fy << 8) folded into one term: from the negated blends
    // -ht, -hb, d = hb - ht + 32768, the channel is
    // (64 - (fy << 8) + ht + (d (fy << 9) >> 16)) >> 7 in wrapping lanes.
    // Only unclamped groups, whose fy <= 127, come here.
    static __m512i BlendColumn16(__m512i top, __m512i bottom, __m512i mul, __m512i add)
    {
        const __m512i d =
            _mm512_xor_si512(_mm512_sub_epi16(top, bottom), _mm512_set1_epi16(-32768));
        return _mm512_srli_epi16(
            _mm512_add_epi16(_mm512_sub_epi16(add, top), _mm512_mulhi_epu16(d, mul)), 7);
    }

    // One pixel per 128-bit lane: (top, bottom) 16-bit pairs of negated
    // channel values weighed vertically, rounded; the sum is negative, so the
    // rounding term is added by subtracting the sum from it.
    static __m512i BlendColumn(__m512i pairs, __m512i weights)
    {
        return _mm512_srli_epi32(
            _mm512_sub_epi32(_mm512_set1_epi32(8192), _mm512_madd_epi16(pairs, weights)), 14);
    }

    const uint32_t *top_, *bottom_;
    __m512i xmax2_, ymax2_, stride_, last_;
};

void Store(uint32_t *out, int n, __m512i v) { _mm512_mask_storeu_epi32(out, FirstLanes(n), v); }

}  // namespace

void BilinearAvx512(const Source &src, const Span &span)
{
    // The pair reads need two columns and two rows.
    if (!FitsOffsets(src) || src.width < 2 || src.height < 2) return BilinearPortable(src, span);
    const BilinearSampler sampler(src);
    const int n = span.count;
    const int64_t u0 = int64_t{span.s} - 0x8000, v0 = int64_t{span.t} - 0x8000;
    // Pixels [first, last) skip the edge clamping; those before and after,
    // at either end, clamp.  Unlike the AVX2 kernel's, the unclamped groups
    // start at `first` itself, and the last of them is masked, so that a run
    // clamps no more pixels than it must.
    int first, last;
    UnclampedPairs(src, span, u0, v0, first, last);

    const __mmask16 all = FirstLanes(kGroup);
    // Local copies, which the vector stores (may-alias types) cannot be
    // taken to change: else they are read again every group.
    uint32_t *const out = span.out;
    int i = 0;
    Walker walk(u0, v0, span, 0);
    for (; i < first; i += kGroup, walk.Next())
        Store(out + i, first - i, sampler.Sample<true>(walk.s, walk.t, all));
    if (i != first) {
        i = first;
        walk = Walker(u0, v0, span, i);
    }
    // The offsets of the group kLead groups on are computed and stored each
    // group, and read back by plain loads: far fewer instructions than
    // taking them out of the vector, and long enough after the store that it
    // has left the store queue (read back at once, half of such reads missed
    // store forwarding on Zen 4 and stalled).  The source lines a turned run
    // reads are far apart, a new cache line every pixel or two, in an order
    // the hardware's prefetcher does not follow: the taps of the group
    // kAhead groups on are fetched ahead from its stored offsets, four
    // positions a group.
    constexpr int kRing = 8, kLead = 7, kAhead = 4;
    static_assert(kAhead < kLead && kLead < kRing,
                  "a group's offsets are stored before they are read");
    // Slots are named by their first element, moved on a group at a time
    // and wrapped by a mask: an add and an and each, the ring addressed from
    // the stack pointer rather than from a base that needs a register.
    constexpr unsigned kRingSize = kRing * kGroup;
    static_assert((kRingSize & (kRingSize - 1)) == 0, "slots wrap by a mask");
    alignas(64) uint32_t ring[kRingSize];
    const auto slot = [&ring](unsigned at) { return ring + at % kRingSize; };
    Walker lead(u0, v0, span, i);
    const auto store = [&](unsigned at) {
        _mm512_store_si512(slot(at), sampler.OffsetsOf(lead.s, lead.t));
        lead.Next();
    };
    const unsigned groups = i < last ? static_cast<unsigned>(last - i) / kGroup : 0;
    for (unsigned g = 0; g < kLead && groups > 0; ++g) store(g * kGroup);
    for (unsigned at = 0; at < groups * kGroup; i += kGroup, walk.Next(), at += kGroup) {
        store(at + kLead * kGroup);
        const uint32_t *ahead = slot(at + kAhead * kGroup);
        for (int k = 0; k < kGroup; k += 4) sampler.Prefetch(ahead[k]);
        _mm512_storeu_si512(out + i, sampler.SampleStored(walk.s, walk.t, StoredOffsets(slot(at))));
    }
    if (i < last) {
        Store(out + i, last - i, sampler.Sample<false>(walk.s, walk.t, FirstLanes(last - i)));
        i = last;
        walk = Walker(u0, v0, span, i);
    }
    for (; i < n; i += kGroup, walk.Next())
        Store(out + i, n - i, sampler.Sample<true>(walk.s, walk.t, all));
}

}  // namespace raster::detail

#else  // built without AVX-512: never selected, kept only so the symbol exists

namespace raster::detail {
void BilinearAvx512(const Source &src, const Span &span) { BilinearPortable(src, span); }
}  // namespace raster::detail

#endif
