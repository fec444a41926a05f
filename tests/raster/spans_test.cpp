// The vector bilinear span kernels fill a run exactly as the portable one
// does, at every run length (groups of 8 and 16 and what is left over), from
// inside the source and across each of its edges, stretched and shrunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/raster/span.h"
#include "raster_fixtures.h"

namespace {

using raster::detail::BilinearAvx2;
using raster::detail::BilinearAvx512;
using raster::detail::BilinearPortable;
using raster::detail::SpanFn;
using namespace raster_test;

// A straight run from (x0, y0) to (x1, y1), in source pixels; its pixels
// sample at count evenly spaced positions from the first point on.
struct RunCase {
    const char *name;
    int width, height;
    double x0, y0, x1, y1;
};

// Ends up to a pixel past the source, as the walk may leave them.
const RunCase kRuns[] = {
    {"45 degrees corner to corner", 37, 23, -0.9, -0.9, 37.9, 23.9},
    {"45 degrees back", 37, 23, 37.7, 23.8, -0.6, -0.95},
    {"135 degrees", 37, 23, 37.5, -0.7, -0.8, 23.6},
    {"90 degrees down a column", 37, 23, 5.3, -0.9, 5.3, 23.9},
    {"90 degrees up the right edge", 37, 23, 36.8, 23.5, 36.8, -0.5},
    {"along the bottom edge", 37, 23, -0.7, 22.7, 37.7, 22.7},
    {"along the top edge, leftwards", 37, 23, 37.2, 0.1, -0.3, 0.1},
    {"inside only", 37, 23, 1.2, 1.7, 35.4, 20.8},
    {"17 degrees, out the right", 37, 23, 2.5, 9.25, 37.8, 20.1},
    {"into the left edge", 37, 23, 12.0, 4.0, -0.9, 9.0},
    {"wide and shallow", 300, 5, -0.5, 4.9, 300.5, -0.2},
    {"two by two", 2, 2, -0.9, 2.9, 2.9, -0.9},
    {"one column", 1, 23, 0.3, -0.5, 0.8, 23.5},
    {"long diagonal inside", 700, 400, 0.6, 0.7, 699.2, 399.1},
};

void PrintTo(const RunCase &c, std::ostream *os) { *os << c.name; }

constexpr uint32_t kFence = 0xFEEDFACEu;

// The run's pixels, and kFence in 20 slots after them, which must stay.
std::vector<uint32_t> Fill(SpanFn kernel, const Source &src, const RunCase &c, int count)
{
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    const int32_t s = fixed(c.x0), t = fixed(c.y0);
    const int32_t ds = (fixed(c.x1) - s) / count, dt = (fixed(c.y1) - t) / count;
    std::vector<uint32_t> out(static_cast<std::size_t>(count) + 20, kFence);
    kernel({src.pixels.data(), src.width, src.height, src.stride},
           {out.data(), count, s, t, ds, dt});
    return out;
}

class BilinearRuns : public testing::TestWithParam<std::tuple<Path, RunCase>> {
protected:
    void SetUp() override
    {
        if (!Have(std::get<0>(GetParam())))
            GTEST_SKIP() << "CPU without " << Name(std::get<0>(GetParam()));
    }
};

// Counts 1 to 99 take the same line in steps from its whole length (shrunk)
// to under a third of a pixel on the smaller sources (stretched).  Longer
// runs go on past the groups a kernel works out ahead of the one it draws,
// with some pixels left over or none.
TEST_P(BilinearRuns, MatchThePortableKernelAtEveryLength)
{
    const auto &[path, c] = GetParam();
    const SpanFn kernel = path == Path::Avx2 ? BilinearAvx2 : BilinearAvx512;
    const Source src = NoiseSource(c.width, c.height, 5, /*pad=*/3);
    std::vector<int> counts;
    for (int count = 1; count < 100; ++count) counts.push_back(count);
    for (int count : {112, 120, 127, 128, 129, 143, 144, 200, 255, 256, 257, 300, 777, 1000})
        counts.push_back(count);
    for (int count : counts) {
        const std::vector<uint32_t> want = Fill(BilinearPortable, src, c, count),
                                    got = Fill(kernel, src, c, count);
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "count " << count << " pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BilinearRuns,
                         testing::Combine(testing::Values(Path::Avx2, Path::Avx512),
                                          testing::ValuesIn(kRuns)),
                         [](const auto &info) {
                             std::string name = Name(std::get<0>(info.param));
                             name += '_';
                             for (const char *p = std::get<1>(info.param).name; *p; ++p)
                                 name += (*p == ' ' || *p == ',') ? '_' : *p;
                             return name;
                         });

}  // namespace
