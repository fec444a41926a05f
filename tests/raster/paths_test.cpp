// Every vector path draws the pixels the portable path draws.
#include <gtest/gtest.h>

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

Canvas Draw(const Scene &scene, Filter filter, Path path)
{
    raster::ForcePath(NameOf(path));
    Canvas canvas(kW, kH, kSentinel);
    raster::DrawTriangles(canvas.View(), scene.src.View(), scene.tris.data(), scene.tris.size(),
                          scene.clip, filter);
    raster::ForcePath(nullptr);
    return canvas;
}

TEST(Paths, ForcingSwitchesThePath)
{
    raster::ForcePortable(true);
    EXPECT_EQ(std::string(raster::ActivePath()), "portable");
    raster::ForcePortable(false);
    const std::string best = raster::ActivePath();
    EXPECT_TRUE(best == "avx512" || best == "avx2" || best == "portable") << best;
    for (Path path : kAllPaths) {
        if (raster::ForcePath(NameOf(path))) {
            EXPECT_EQ(std::string(raster::ActivePath()), NameOf(path));
        }
    }
    // The machine's best path can be forced too, and left again.
    EXPECT_TRUE(raster::ForcePath(best.c_str()));
    EXPECT_TRUE(raster::ForcePath(nullptr));
    EXPECT_EQ(std::string(raster::ActivePath()), best);
    EXPECT_FALSE(raster::ForcePath("no such path"));
    EXPECT_EQ(std::string(raster::ActivePath()), best);
}

class PathsMatch : public testing::TestWithParam<Path> {};

TEST_P(PathsMatch, PortableOnRandomScenes)
{
    const Path path = GetParam();
    if (!Have(path)) GTEST_SKIP() << "CPU without " << NameOf(path);
    int drawn = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        const Scene scene = RandomScene(seed);
        auto check = [&](Filter filter) {
            const Canvas portable = Draw(scene, filter, Path::Portable),
                         vector = Draw(scene, filter, path);
            for (int y = -3; y < kH + 3; ++y)
                for (int x = -3; x < kW + 3; ++x) {
                    ASSERT_EQ(vector.At(x, y), portable.At(x, y))
                        << "seed " << seed
                        << (filter == Filter::Bilinear ? " bilinear" : " nearest") << " at " << x
                        << "," << y;
                    drawn += portable.At(x, y) != kSentinel;
                }
        };
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << " "
                         << (filter == Filter::Bilinear ? "bilinear" : "nearest"));
            check(filter);
        }
    }
    // The scenes must actually draw, or the comparison proves nothing.
    EXPECT_GT(drawn, 400 * kW * kH / 10);
}

INSTANTIATE_TEST_SUITE_P(Vector, PathsMatch, testing::Values(Path::Avx2, Path::Avx512), PathName);

}  // namespace
