// The mirror's canvas: a composite that would draw what already shows draws
// nothing; anything that changes the picture draws again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wayland/windows/canvas.h"

namespace qmw {
namespace {

// A 4 x 4 source of distinct pixels at screen (100, 50), drawn whole into a
// 4 x 4 canvas.
struct Scene {
    std::vector<uint32_t> source = std::vector<uint32_t>(16);
    std::vector<raster::TexVertex> vertices;
    Scene()
    {
        for (int i = 0; i < 16; i++) source[(std::size_t)i] = 0x010101u * (uint32_t)(i + 1);
        const float x0 = 0, y0 = 0, x1 = 4, y1 = 4, s0 = 100, t0 = 50, s1 = 104, t1 = 54;
        vertices = {{x0, y0, s0, t0, 1}, {x1, y0, s1, t0, 1}, {x0, y1, s0, t1, 1},
                    {x1, y0, s1, t0, 1}, {x1, y1, s1, t1, 1}, {x0, y1, s0, t1, 1}};
    }
    Composite Job(uint64_t version) const
    {
        Composite job;
        job.source = 0;
        job.version = version;
        job.pixels = {source.data(), 4, 4, 4};
        job.sx = 100;
        job.sy = 50;
        job.vertices = vertices.data();
        job.count = vertices.size();
        job.clip = {0, 0, 4, 4};
        job.filter = raster::Filter::Nearest;
        return job;
    }
};

TEST(CanvasTest, DrawsTheSourcesPixels)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    for (int i = 0; i < 16; i++) EXPECT_EQ(c.Pixels()[i], s.source[(std::size_t)i]) << i;
    EXPECT_TRUE(c.TakeChanged());
    EXPECT_FALSE(c.TakeChanged());
}

TEST(CanvasTest, TheSameFrameAgainIsKept)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    c.TakeChanged();
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Drawn(), 1u);
    EXPECT_EQ(c.Kept(), 1u);
    EXPECT_FALSE(c.TakeChanged());
}

TEST(CanvasTest, ANewFrameDrawsAgain)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    s.source[0] = 0xFF0000;
    c.Composite(s.Job(2));
    EXPECT_EQ(c.Drawn(), 2u);
    EXPECT_EQ(c.Pixels()[0], 0xFF0000u);
}

TEST(CanvasTest, TheSameClearAndFrameIsKept)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Fill({0, 0, 4, 4}, 0);
    c.Composite(s.Job(1));
    c.TakeChanged();
    c.Fill({0, 0, 4, 4}, 0);
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Kept(), 1u);
    EXPECT_FALSE(c.TakeChanged());
}

TEST(CanvasTest, AClearNotBeforeTheLastFrameDrawsAgain)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    c.Fill({0, 0, 4, 4}, 0);
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Drawn(), 2u);
}

TEST(CanvasTest, MovedVerticesDrawAgain)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    s.vertices[0].x = 1;
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Drawn(), 2u);
}

TEST(CanvasTest, AFillNoCompositeTookShowsAtTheSettle)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    c.TakeChanged();
    c.Fill({0, 0, 2, 2}, 0x00FF00);
    c.Settle();
    EXPECT_TRUE(c.TakeChanged());
    EXPECT_EQ(c.Pixels()[0], 0x00FF00u);
    // The picture is no longer the last composite's alone.
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Drawn(), 2u);
    EXPECT_EQ(c.Pixels()[0], s.source[0]);
}

TEST(CanvasTest, ANewSizeDrawsAgain)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Composite(s.Job(1));
    c.Resize(8, 8);
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Drawn(), 2u);
}

TEST(CanvasTest, NoSourceDrawsBlack)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.Fill({0, 0, 4, 4}, 0xFFFFFF);
    c.Settle();
    Composite job = s.Job(0);
    job.source = -1;
    job.pixels = {};
    c.Composite(job);
    for (int i = 0; i < 16; i++) EXPECT_EQ(c.Pixels()[i], 0u) << i;
}

}  // namespace
}  // namespace qmw

namespace qmw {
namespace {

TEST(CanvasTest, DrawingAlwaysKeepsNothing)
{
    Scene s;
    Canvas c;
    c.Resize(4, 4);
    c.DrawAlways(true);
    c.Composite(s.Job(1));
    c.TakeChanged();
    c.Composite(s.Job(1));
    EXPECT_EQ(c.Drawn(), 2u);
    EXPECT_EQ(c.Kept(), 0u);
    EXPECT_TRUE(c.TakeChanged());
}

}  // namespace
}  // namespace qmw
