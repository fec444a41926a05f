// The block kernels draw, row for row, exactly what the general bilinear
// span kernel draws for each row on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/raster/columns.h"
#include "raster_fixtures.h"

namespace {

using raster::detail::BilinearPortable;
using raster::detail::BlockAvx2;
using raster::detail::BlockAvx512;
using raster::detail::BlockFn;
using raster::detail::BlockPortable;
using raster::detail::ColumnBlock;
using raster::detail::kBlockRows;
using raster::detail::Span;
using namespace raster_test;

constexpr int32_t kOne = 1 << 16;

struct BlockCase {
    const char *name;
    int width, height;   // source
    int rows, count;     // every block height from 1 to rows is drawn
    int32_t s0, ds_row;  // row j at s0 + j ds_row
    int32_t t, dt;
};

// Positions stay within about a pixel of the source, as the walk keeps them.
const BlockCase kCases[] = {
    // A turn of 90 degrees, stretched: s steps from row to row, t along it.
    {"turned", 40, 300, 8, 203, 3 * kOne + 0x1234, 116509, 290 * kOne, -36864},
    {"turned other way", 40, 300, 8, 203, 30 * kOne, -116509, 5 * kOne + 77, 36864},
    // One source line per pixel and more: the chunks of lines.
    {"one line a pixel", 30, 700, 8, 690, 2 * kOne, 70000, kOne / 2, kOne},
    {"two lines a pixel", 30, 700, 5, 345, 2 * kOne, 70000, 698 * kOne, -2 * kOne},
    // No step along t: every pixel the same.
    {"dt zero", 30, 20, 8, 19, 9 * kOne + 999, 30000, 7 * kOne + 5000, 0},
    // Rows a pixel apart or less, all on one column pair.
    {"ds zero", 30, 40, 8, 37, 11 * kOne + 0x7FFF, 0, 3 * kOne, 50000},
    // Past the edges: columns and lines clamp, t walks off both ends.
    {"left edge", 30, 40, 8, 64, -kOne, 9000, -kOne, 43000},
    {"right edge", 30, 40, 8, 64, 28 * kOne, 9000, 41 * kOne, -43000},
    {"top and bottom", 30, 40, 8, 60, 5 * kOne, 30000, -kOne + 300, 47000},
    // Rows far apart along s: pairs outside one 16-pixel window.
    {"rows far apart", 300, 50, 8, 45, 10 * kOne, 35 * kOne + 100, 2 * kOne, kOne - 3},
    // Sources narrower than the window and than a pair.
    {"narrow source", 9, 60, 8, 50, kOne / 3, kOne + 1, 58 * kOne, -kOne + 11},
    {"one column", 1, 60, 8, 50, -kOne / 3, 20000, 3 * kOne, 70000},
    {"one line", 50, 1, 8, 50, 3 * kOne, 3 * kOne + 17, -kOne / 2, 3000},
    // Fewer rows than a block, and runs shorter than eight.
    {"three rows", 40, 40, 3, 29, 7 * kOne, 100000, 2 * kOne, 40000},
    {"one pixel", 40, 40, 8, 1, 7 * kOne, 100000, 2 * kOne, 40000},
    {"seven pixels", 40, 40, 1, 7, 7 * kOne, 100000, 5 * kOne, -40000},
    // Counts off a multiple of 16 and of 8; shrunk, 1.9 lines a pixel.
    {"count 37", 40, 300, 8, 37, 3 * kOne + 0x1234, 116509, 250 * kOne, -36864},
    {"count 77 shrunk", 40, 300, 8, 77, 2 * kOne, 90000, 3 * kOne + 999, 124518},
    // Chunks cut at the pixel limit (a fifth of a line a pixel) and at the
    // line limit, both directions.
    {"long chunks", 30, 400, 8, 1300, 4 * kOne, 80000, 2 * kOne, 13107},
    {"long chunks up", 30, 400, 8, 1300, 4 * kOne, -80000, 270 * kOne, -13107},
    {"many lines", 30, 1000, 8, 1000, 4 * kOne, 80000, 990 * kOne, -61000},
    // Rows that just fit a 32-pixel stretch of the line, and just do not;
    // near the right edge of a wide source the stretch ends at the edge.
    {"window 31", 300, 60, 8, 50, 20 * kOne + 0x8000, 4 * kOne + 0x6666, 2 * kOne, 50000},
    {"window 33", 300, 60, 8, 50, 20 * kOne + 0x8000, 4 * kOne + 0x9999, 2 * kOne, 50000},
    {"window at right edge", 300, 60, 8, 50, 272 * kOne, 4 * kOne, 57 * kOne, -50000},
    // Sources about as wide as the stretch: its loads end at the line's end.
    {"source 31 wide", 31, 60, 8, 50, 0, 4 * kOne + 0x3333, 3 * kOne, 50000},
    {"source 32 wide", 32, 60, 8, 50, kOne, 4 * kOne + 0x3333, 3 * kOne, 50000},
    {"source 33 wide", 33, 60, 8, 50, 2 * kOne, 4 * kOne + 0x3333, 3 * kOne, 50000},
    {"source 17 wide", 17, 60, 8, 50, -kOne, 2 * kOne + 0x3333, 58 * kOne, -50000},
    {"source 2 wide", 2, 60, 8, 50, 0, 20000, kOne, 50000},
};

void PrintTo(const BlockCase &c, std::ostream *os) { *os << c.name; }

class Blocks : public testing::TestWithParam<BlockCase> {};

// Rows [0, rows) of the case, by the block kernel fn or (nullptr) a span a row.
std::vector<uint32_t> Draw(const BlockCase &c, int rows, const Source &src, BlockFn fn)
{
    const int stride = c.count + 3;
    std::vector<uint32_t> out(static_cast<std::size_t>(stride) * kBlockRows, kSentinel);
    ColumnBlock block{};
    block.rows = rows;
    block.count = c.count;
    block.t = c.t;
    block.dt = c.dt;
    for (int j = 0; j < rows; ++j) {
        block.out[j] = out.data() + j * stride;
        block.s[j] = c.s0 + j * c.ds_row;
    }
    if (fn) {
        fn({src.pixels.data(), src.width, src.height, src.stride}, block);
        return out;
    }
    for (int j = 0; j < rows; ++j)
        BilinearPortable({src.pixels.data(), src.width, src.height, src.stride},
                         Span{block.out[j], c.count, block.s[j], c.t, 0, c.dt});
    return out;
}

TEST_P(Blocks, MatchTheSpanKernelRowByRow)
{
    const BlockCase &c = GetParam();
    const Source src = NoiseSource(c.width, c.height, 11, /*pad=*/2);
    struct Kernel {
        Path path;
        BlockFn fn;
    };
    std::vector<Kernel> kernels;
    for (Kernel k : {Kernel{Path::Portable, BlockPortable}, Kernel{Path::Avx2, BlockAvx2},
                     Kernel{Path::Avx512, BlockAvx512}})
        if (Have(k.path)) kernels.push_back(k);
    for (int rows = 1; rows <= c.rows; ++rows) {
        const std::vector<uint32_t> want = Draw(c, rows, src, nullptr);
        for (const Kernel &k : kernels) {
            SCOPED_TRACE(testing::Message() << Name(k.path) << ", " << rows << " rows");
            const std::vector<uint32_t> got = Draw(c, rows, src, k.fn);
            const int stride = c.count + 3;
            for (std::size_t i = 0; i < want.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << "row " << i / stride << " pixel " << i % stride;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Blocks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += (*p == ' ') ? '_' : *p;
                             return name;
                         });

}  // namespace
