// Every vector path draws exactly the pixels the portable path draws.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "raster_fixtures.h"

namespace {

using raster::Filter;
using raster::TexVertex;
using namespace raster_test;

struct Scene {
    Source src;
    std::vector<TexVertex> tris;
    raster::Rect clip;
};

constexpr int kW = 150, kH = 90;

// Random quads and loose triangles: any angle (and exactly 90 or 270
// degrees, which draw in blocks of rows), stretched or shrunk, texture
// rectangles partly outside small and odd-sized sources, sub-pixel offsets,
// and now and then an exact 1:1 placement that takes the copy path.
Scene RandomScene(uint32_t seed)
{
    std::mt19937 rng(seed);
    const auto uni = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const int w = pick(0, 4) == 0 ? pick(1, 2) : pick(1, 70),
              h = pick(0, 4) == 0 ? pick(1, 2) : pick(1, 50);
    Scene scene{NoiseSource(w, h, seed, pick(0, 5)),
                {},
                {pick(-5, 20), pick(-5, 20), pick(100, kW + 5), pick(60, kH + 5)}};
    switch (pick(0, 4)) {
    case 0: {  // exact placement, whole pixels
        const Quad q = TurnedQuad(w, h, 90.0 * pick(0, 3), 1, 1, pick(20, 120) + (w % 2) * 0.5,
                                  pick(20, 70) + (h % 2) * 0.5);
        const auto t = q.Triangles();
        scene.tris.assign(t.begin(), t.end());
        break;
    }
    case 1: {  // turned quad with a texture rectangle partly off the source
        Quad q = TurnedQuad(w, h, uni(0, 360), uni(0.2, 4) * 60 / w, uni(0.2, 4) * 40 / h,
                            uni(30, 120), uni(20, 70));
        const double s0 = uni(-3, 1) * w / 4, t0 = uni(-3, 1) * h / 4, s1 = w * uni(0.8, 1.6),
                     t1 = h * uni(0.8, 1.6);
        const double st[4][2] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
        for (int i = 0; i < 4; ++i) {
            q.corner[i].s = static_cast<float>(st[i][0]);
            q.corner[i].t = static_cast<float>(st[i][1]);
        }
        const auto t = q.Triangles();
        scene.tris.assign(t.begin(), t.end());
        break;
    }
    case 2: {  // exactly 90 or 270 degrees, stretched or shrunk: rows in blocks
        const Quad q = TurnedQuad(w, h, pick(0, 1) ? 90.0 : 270.0, uni(0.3, 4) * 40 / w,
                                  uni(0.3, 4) * 40 / h, uni(30, 120), uni(20, 70));
        const auto t = q.Triangles();
        scene.tris.assign(t.begin(), t.end());
        break;
    }
    default:  // loose triangles, texture anywhere
        for (int i = 0; i < 3 * pick(1, 4); ++i)
            scene.tris.push_back({static_cast<float>(uni(-20, kW + 20)),
                                  static_cast<float>(uni(-20, kH + 20)),
                                  static_cast<float>(uni(-2 * w, 3 * w)),
                                  static_cast<float>(uni(-2 * h, 3 * h)), 1});
    }
    return scene;
}

Canvas Draw(const raster::ConstImage &src, const std::vector<TexVertex> &tris, raster::Rect clip,
            Filter filter, Path path)
{
    UsePath(path);
    Canvas canvas(kW, kH, kSentinel);
    raster::DrawTriangles(canvas.View(), src, tris.data(), tris.size(), clip, filter);
    UseBestPath();
    return canvas;
}

const char *FilterName(Filter filter)
{
    return filter == Filter::Bilinear ? "bilinear" : "nearest";
}

// Compares the path's canvas with the portable one's, margins included;
// returns the number of pixels drawn.
int ExpectSamePixels(const raster::ConstImage &src, const std::vector<TexVertex> &tris,
                     raster::Rect clip, Filter filter, Path path)
{
    const Canvas portable = Draw(src, tris, clip, filter, Path::Portable),
                 got = Draw(src, tris, clip, filter, path);
    int drawn = 0;
    for (int y = -3; y < kH + 3; ++y)
        for (int x = -3; x < kW + 3; ++x) {
            EXPECT_EQ(got.At(x, y), portable.At(x, y))
                << FilterName(filter) << " at " << x << "," << y;
            if (got.At(x, y) != portable.At(x, y)) return drawn;
            drawn += portable.At(x, y) != kSentinel;
        }
    return drawn;
}

// Capped at a path, the dispatch takes it or, where the CPU lacks it, a
// lesser one; uncapped, the best the CPU has.
TEST(Paths, CapChoosesThePathOrALesserOne)
{
    raster::ForcePortable(true);
    EXPECT_EQ(std::string(raster::ActivePath()), "portable");
    std::string best;
    for (std::size_t i = 0; i < std::size(kAllPaths); ++i) {
        UsePath(kAllPaths[i]);
        const std::string active = raster::ActivePath();
        bool lesser = false;
        for (std::size_t j = 0; j <= i; ++j) lesser = lesser || active == Name(kAllPaths[j]);
        EXPECT_TRUE(lesser) << "capped at " << Name(kAllPaths[i]) << ", got " << active;
        if (active == Name(kAllPaths[i])) best = active;
    }
    raster::ForcePortable(false);
    EXPECT_EQ(std::string(raster::ActivePath()), best);
}

class VectorPath : public testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        if (!Have(GetParam())) GTEST_SKIP() << "CPU without " << Name(GetParam());
    }
    void TearDown() override { UseBestPath(); }
};

TEST_P(VectorPath, MatchesPortableOnRandomScenes)
{
    int drawn = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        const Scene scene = RandomScene(seed);
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            drawn += ExpectSamePixels(scene.src.View(), scene.tris, scene.clip, filter, GetParam());
            if (HasFailure()) return;
        }
    }
    // The scenes must actually draw, or the comparison proves nothing.
    EXPECT_GT(drawn, 400 * kW * kH / 10);
}

// Whole turned quads at the angles that matter (45 and 90 degrees, near 0,
// others), stretched and shrunk, whose texture rectangle reaches a pixel and
// a half past every edge of the source, so that runs clamp at both ends at
// every length.
TEST_P(VectorPath, MatchesPortableOnTurnedQuads)
{
    const Source src = NoiseSource(61, 37, 7, /*pad=*/3);
    const double scales[][2] = {{0.45, 0.6}, {1, 1}, {2.1, 1.7}, {1.3, 0.35}};
    for (double degrees : {0.5, 17.0, 45.0, 90.0, 135.0, 200.0, 270.0, 315.0})
        for (const auto &scale : scales) {
            Quad q = TurnedQuad(64, 40, degrees, scale[0], scale[1], kW / 2.0, kH / 2.0);
            for (TexVertex &v : q.corner) {
                v.s -= 1.5f;
                v.t -= 1.5f;
            }
            const auto t = q.Triangles();
            const std::vector<TexVertex> tris(t.begin(), t.end());
            for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
                SCOPED_TRACE(testing::Message()
                             << degrees << " degrees, scale " << scale[0] << " x " << scale[1]);
                EXPECT_GT(ExpectSamePixels(src.View(), tris, {0, 0, kW, kH}, filter, GetParam()),
                          200);
                if (HasFailure()) return;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorPath, testing::Values(Path::Avx2, Path::Avx512), PathName);

}  // namespace
