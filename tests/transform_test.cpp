// The rotate-and-fit transform against its worked examples.
#include <gtest/gtest.h>

#include <cmath>

#include "state/qm.h"

namespace {

struct Fit {
    Sprite sprite;
    float scaleX, scaleY;
};

Fit FitUnitSquare(float x0, float y0, float w, float h, float angle)
{
    Fit fit{};
    SetSpriteQM(&fit.sprite, COMPOSITE_Src, 10, 20, 300, 200);
    TransformQuadQM(&fit.sprite, x0, y0, w, h, angle);
    fit.scaleX = QM.ScaleX;
    fit.scaleY = QM.ScaleY;
    return fit;
}

TEST(SpriteTest, SetSpriteFillsTheUnitSquareWithTheTextureCorners)
{
    Sprite s{};
    SetSpriteQM(&s, COMPOSITE_Src, 10, 20, 300, 200);
    const float expected[4][4] = {{-0.5f, -0.5f, 10, 20},
                                  {-0.5f, 0.5f, 10, 220},
                                  {0.5f, 0.5f, 310, 220},
                                  {0.5f, -0.5f, 310, 20}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(s.P[i].x, expected[i][0]) << i;
        EXPECT_EQ(s.P[i].y, expected[i][1]) << i;
        EXPECT_EQ(s.P[i].s, expected[i][2]) << i;
        EXPECT_EQ(s.P[i].t, expected[i][3]) << i;
        EXPECT_EQ(s.P[i].w, 1.0f) << i;
    }
    EXPECT_EQ(s.Op, 1u);
}

TEST(TransformTest, FifteenDegreesMatchesTheWorkedExample)
{
    Fit f = FitUnitSquare(100, 50, 640, 480, 15);
    EXPECT_EQ(f.scaleX, 522.55762f);
    EXPECT_EQ(f.scaleY, 391.91824f);
    const float corners[4][2] = {
        {235.2482f, 50}, {100, 428.5639f}, {604.7518f, 530}, {740, 151.4361f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(f.sprite.P[i].x, corners[i][0], 1e-4) << i;
        EXPECT_NEAR(f.sprite.P[i].y, corners[i][1], 1e-4) << i;
    }
    // The texture is carried, never moved.
    EXPECT_EQ(f.sprite.P[2].s, 310.0f);
    EXPECT_EQ(f.sprite.P[2].t, 220.0f);
}

TEST(TransformTest, WholeTurnsAreExact)
{
    for (float angle : {0.0f, 360.0f, 720.0f, -360.0f}) {
        Fit f = FitUnitSquare(100, 50, 640, 480, angle);
        EXPECT_EQ(f.scaleX, 640.0f) << angle;
        EXPECT_EQ(f.scaleY, 480.0f) << angle;
        const float corners[4][2] = {{100, 50}, {100, 530}, {740, 530}, {740, 50}};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(f.sprite.P[i].x, corners[i][0]) << angle << " " << i;
            EXPECT_EQ(f.sprite.P[i].y, corners[i][1]) << angle << " " << i;
        }
    }
}

// Quarter turns land on the rectangle's corners to within the deviation
// that 6.2832 leaves, and each corner sits exactly on one side.
TEST(TransformTest, QuarterTurnsLandOnTheCornerTable)
{
    const float x0 = 100, y0 = 50, W = 640, H = 480;
    struct Case {
        float angle;
        float corners[4][2];
    } cases[] = {
        {90, {{x0 + W, y0}, {x0, y0}, {x0, y0 + H}, {x0 + W, y0 + H}}},
        {180, {{x0 + W, y0 + H}, {x0 + W, y0}, {x0, y0}, {x0, y0 + H}}},
        {270, {{x0, y0 + H}, {x0 + W, y0 + H}, {x0 + W, y0}, {x0, y0}}},
        {-90, {{x0, y0 + H}, {x0 + W, y0 + H}, {x0 + W, y0}, {x0, y0}}},
        {450, {{x0 + W, y0}, {x0, y0}, {x0, y0 + H}, {x0 + W, y0 + H}}},
    };
    for (const Case &c : cases) {
        Fit f = FitUnitSquare(x0, y0, W, H, c.angle);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(f.sprite.P[i].x, c.corners[i][0], 0.01) << c.angle << " " << i;
            EXPECT_NEAR(f.sprite.P[i].y, c.corners[i][1], 0.01) << c.angle << " " << i;
            bool onSide = f.sprite.P[i].x == x0 || f.sprite.P[i].x == x0 + W ||
                          f.sprite.P[i].y == y0 || f.sprite.P[i].y == y0 + H;
            EXPECT_TRUE(onSide) << c.angle << " " << i;
        }
    }
    Fit ninety = FitUnitSquare(x0, y0, W, H, 90);
    EXPECT_EQ(ninety.scaleX, 639.99774f);
    EXPECT_EQ(ninety.scaleY, 479.99829f);
    // -90 and 270 land alike but deviate differently.
    Fit minus = FitUnitSquare(x0, y0, W, H, -90);
    Fit three = FitUnitSquare(x0, y0, W, H, 270);
    EXPECT_NEAR(minus.sprite.P[0].x, 100.0023f, 1e-4);
    EXPECT_EQ(minus.sprite.P[0].y, 530.0f);
    EXPECT_EQ(three.sprite.P[0].x, 100.0f);
    EXPECT_NEAR(three.sprite.P[0].y, 529.9948f, 1e-4);
}

TEST(TransformTest, LargeAnglesLoseTheirFraction)
{
    Fit big = FitUnitSquare(100, 50, 640, 480, 2147483648.0f);
    Fit half = FitUnitSquare(100, 50, 640, 480, 180);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(big.sprite.P[i].x, half.sprite.P[i].x) << i;
        EXPECT_EQ(big.sprite.P[i].y, half.sprite.P[i].y) << i;
    }
    for (float angle : {3019898880.0f, 4294967296.0f}) {
        Fit still = FitUnitSquare(100, 50, 640, 480, angle);
        EXPECT_EQ(still.sprite.P[0].x, 100.0f) << angle;
        EXPECT_EQ(still.sprite.P[0].y, 50.0f) << angle;
        EXPECT_EQ(still.scaleX, 640.0f) << angle;
    }
    Fit f375 = FitUnitSquare(100, 50, 640, 480, 375);
    Fit f15 = FitUnitSquare(100, 50, 640, 480, 15);
    EXPECT_NEAR(f375.sprite.P[0].x, f15.sprite.P[0].x, 1e-3);
    EXPECT_NE(f375.sprite.P[0].x, f15.sprite.P[0].x);
}

TEST(TransformTest, ZeroSizeCollapsesOntoTheOrigin)
{
    Fit f = FitUnitSquare(100, 50, 0, 0, 30);
    EXPECT_EQ(f.scaleX, 0.0f);
    EXPECT_EQ(f.scaleY, 0.0f);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(f.sprite.P[i].x, 100.0f);
        EXPECT_EQ(f.sprite.P[i].y, 50.0f);
    }
}

// The rhombus at 45 degrees touches the middles of the sides; the inverse
// offsets are -minX and -minY of that same turn.
TEST(TransformTest, FortyFiveDegreesAndItsOffsets)
{
    Fit f = FitUnitSquare(0, 0, 320, 240, 45);
    EXPECT_EQ(f.scaleX, 226.27415f);
    EXPECT_EQ(f.scaleY, 169.70561f);
    float cx, cy;
    TurnedOffsetsQM(45, &cx, &cy);
    EXPECT_NEAR(cx, 0.70710677f, 1e-6);
    EXPECT_NEAR(cy, 0.70710677f, 1e-6);
    EXPECT_NEAR(f.sprite.P[0].x, 160.0f, 1e-3);
    EXPECT_NEAR(f.sprite.P[0].y, 0.0f, 1e-3);
}

}  // namespace
