// Where the walk cuts the destination into tiles changes no pixel: every
// tile width, down to one pixel, draws what whole rows draw, on both paths.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "platform/raster/tiles.h"
#include "raster_fixtures.h"

namespace {

using raster::Filter;
using raster::TexVertex;
using namespace raster_test;

struct TileScene {
    const char *name;
    int width, height;  // destination
    raster::Rect clip;
    std::vector<TexVertex> tris;
};

// Turned and stretched quads (one map per quad, rounded steps at most
// angles), with loose triangles on top that overlap them and each other.
std::vector<TileScene> Scenes(const Source &src)
{
    std::vector<TileScene> scenes;
    const auto quad = [&](double deg, double sx, double sy, double cx, double cy) {
        const auto t = TurnedQuad(src.width, src.height, deg, sx, sy, cx, cy).Triangles();
        return std::vector<TexVertex>(t.begin(), t.end());
    };
    for (double deg : {0.0, 3.0, 45.0, 90.0, 137.5, 180.0, 270.0, 301.0})
        scenes.push_back({"quad", 300, 200, {0, 0, 300, 200}, quad(deg, 2.1, 1.7, 150.3, 99.8)});
    // Rows that walk down source columns and are wider than a tile of the
    // width the walk chooses.
    scenes.push_back({"wide", 1100, 40, {0, 0, 1100, 40}, quad(90, 0.45, 18, 550, 20)});
    scenes.push_back({"wide clip", 1100, 40, {13, 2, 1077, 39}, quad(268, 0.5, 18.5, 551, 20)});
    // Clips that share no edge with any tile.
    scenes.push_back({"clip", 300, 200, {37, 11, 263, 189}, quad(60, 2.5, 2.5, 150, 100)});
    scenes.push_back({"thin clip", 300, 200, {101, 0, 102, 200}, quad(90, 2, 2, 150, 100)});
    // One pixel wide, and one pixel tall.
    scenes.push_back({"one column", 1, 200, {0, 0, 1, 200}, quad(30, 3, 3, 0.5, 100)});
    scenes.push_back({"one row", 300, 1, {0, 0, 300, 1}, quad(80, 3, 3, 150, 0.5)});
    // Triangles crossing each other and the quad beneath, texture anywhere.
    std::mt19937 rng(7);
    const auto uni = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    TileScene loose{"loose", 300, 200, {5, 3, 297, 198}, quad(20, 2, 2, 150, 100)};
    for (int i = 0; i < 3 * 9; ++i)
        loose.tris.push_back({static_cast<float>(uni(-30, 330)), static_cast<float>(uni(-30, 230)),
                              static_cast<float>(uni(-src.width, 2 * src.width)),
                              static_cast<float>(uni(-src.height, 2 * src.height)), 1});
    scenes.push_back(loose);
    return scenes;
}

Canvas Draw(const TileScene &scene, const Source &src, Filter filter, Path path, int tile_width)
{
    raster::ForcePath(NameOf(path));
    raster::detail::ForceTileWidth(tile_width);
    Canvas canvas(scene.width, scene.height, kSentinel);
    raster::DrawTriangles(canvas.View(), src.View(), scene.tris.data(), scene.tris.size(),
                          scene.clip, filter);
    raster::detail::ForceTileWidth(0);
    raster::ForcePath(nullptr);
    return canvas;
}

// The reference is the portable path in whole rows; the other paths, where
// the CPU has them, must match it at every width too.
TEST(Tiles, EveryPathAndTileWidthDrawsWhatWholeRowsDraw)
{
    const Source src = NoiseSource(97, 61, 3, 5);
    std::vector<Path> paths;
    for (Path path : kAllPaths)
        if (Have(path)) paths.push_back(path);
    for (const TileScene &scene : Scenes(src)) {
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            const Canvas rows = Draw(scene, src, filter, Path::Portable, INT_MAX);
            int drawn = 0;
            for (int y = 0; y < scene.height; ++y)
                for (int x = 0; x < scene.width; ++x) drawn += rows.At(x, y) != kSentinel;
            EXPECT_GT(drawn, 0) << scene.name;
            for (Path path : paths) {
                // 0: the width the walk chooses; INT_MAX: whole rows.
                for (int width : {INT_MAX, 0, 1, 3, 7, 32, 61}) {
                    const Canvas tiles = Draw(scene, src, filter, path, width);
                    SCOPED_TRACE(testing::Message()
                                 << scene.name
                                 << (filter == Filter::Bilinear ? " bilinear" : " nearest") << " "
                                 << NameOf(path) << " tile width " << width);
                    EXPECT_EQ(tiles.TouchedOutside(), 0);
                    for (int y = 0; y < scene.height; ++y)
                        for (int x = 0; x < scene.width; ++x)
                            ASSERT_EQ(tiles.At(x, y), rows.At(x, y)) << "at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
