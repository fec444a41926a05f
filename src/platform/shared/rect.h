// The half-open pixel rectangle [x0, x1) x [y0, y1) every realisation and
// the compositor use.  The 64-bit form holds sums of a program's 32-bit
// coordinates and a window's origin without overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace shared {

template <typename T>
struct BasicRect {
    T x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Contains(T x, T y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool operator==(const BasicRect &) const = default;
};

template <typename T>
BasicRect<T> Intersect(BasicRect<T> a, BasicRect<T> b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

template <typename T>
bool Empty(BasicRect<T> r)
{
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

template <typename T>
bool Overlap(BasicRect<T> a, BasicRect<T> b)
{
    return !Empty(Intersect(a, b));
}

// The smallest rectangle holding both; an empty one holds no pixels, so
// it adds nothing wherever its corners lie.
template <typename T>
BasicRect<T> Union(BasicRect<T> a, BasicRect<T> b)
{
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

using Rect = BasicRect<int>;
using Rect64 = BasicRect<int64_t>;

// The same rectangle as X and the windows' records give it: a corner and a
// size.  It converts to the edge form for every operation.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box &) const = default;
};

inline Rect Edges(Box b) { return {b.x, b.y, b.x + b.w, b.y + b.h}; }
inline Box Corner(Rect r) { return {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}; }

inline bool Overlap(Box a, Box b) { return Overlap(Edges(a), Edges(b)); }
inline Box Union(Box a, Box b) { return Corner(Union(Edges(a), Edges(b))); }

// A coordinate held to the 16 bits that the windows' records and the X
// protocol carry: saturated, never wrapped.  fmax/fmin turn a NaN into the
// lower bound, so no value converts out of range.
template <typename T>
int16_t Clamp16(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<int16_t>(std::fmin(std::fmax(v, INT16_MIN), INT16_MAX));
    else if constexpr (std::is_signed_v<T>)
        return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
    else
        return static_cast<int16_t>(std::min<uint64_t>(v, INT16_MAX));
}

}  // namespace shared
