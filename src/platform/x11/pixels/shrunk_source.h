// A source too large to be fetched in one piece (a window of 32767x32767
// would be 4 GB) is sampled down on the server first, into a pixmap of the
// mirror's size, so that a frame costs memory of the mirror's size.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/x11/pixels/drawer.h"

namespace qmx {

class ShrunkSource {
public:
    explicit ShrunkSource(Conn &conn);
    ~ShrunkSource();
    ShrunkSource(const ShrunkSource &) = delete;
    ShrunkSource &operator=(const ShrunkSource &) = delete;

    // Where the vertices (s, t in the source's drawable) reach more than
    // kMostPixels of it, or the drawable is more than RENDER reads (32767
    // a side or 2 GB): that part drawn scaled to at most the mirror's
    // width x height (and kMostSide a side) and the vertices' s, t scaled
    // to match; otherwise source and vertices as they are.
    SourceView Fit(const SourceView &source, raster::TexVertex *vertices, std::size_t count,
                   int width, int height);

    static constexpr long kMostPixels = 4096L * 4096;
    static constexpr int kMostSide = 4096;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qmx
