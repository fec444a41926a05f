// The choice between two drawing paths from the times of the first frames
// of each kind; without a server or a clock.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/x11/pixels/path_choice.h"

namespace {

using qmx::FrameKind;
using qmx::PathChoice;

constexpr long long kArea = 640 * 480;

// Path 0 goes first for unturned frames, path 1 for turned ones.
PathChoice Choice() { return PathChoice({0, 0, 1}); }

// Draws one whole measurement of the kind, each frame taking what times
// says for its path in turn; the paths in the order they drew.
std::vector<int> Measure(PathChoice &choice, FrameKind kind, const std::vector<double> &first,
                         const std::vector<double> &other, long long area = kArea)
{
    std::vector<int> paths;
    std::array<std::size_t, 2> used{};
    const int firstPath = choice.Next(kind, area, area).path;
    for (int i = 0; i < PathChoice::kMeasuredFrames; i++) {
        const PathChoice::Plan plan = choice.Next(kind, area, area);
        EXPECT_TRUE(plan.measuring) << "frame " << i;
        paths.push_back(plan.path);
        const std::vector<double> &times = plan.path == firstPath ? first : other;
        choice.Took(kind, times[used[plan.path]++ % times.size()]);
    }
    return paths;
}

struct TimesCase {
    std::string name;
    FrameKind kind;
    // Milliseconds of each frame of the path that goes first and of the
    // other, the first of each a warm-up.
    std::vector<double> first, other;
    bool otherChosen;
};

void PrintTo(const TimesCase &c, std::ostream *os) { *os << c.name; }

class PathTimesTest : public testing::TestWithParam<TimesCase> {};

TEST_P(PathTimesTest, KeepsTheFasterPath)
{
    const TimesCase &c = GetParam();
    PathChoice choice = Choice();
    const int first = choice.Next(c.kind, kArea, kArea).path;
    const std::vector<int> paths = Measure(choice, c.kind, c.first, c.other);
    // In turns, the first path first.
    for (std::size_t i = 0; i < paths.size(); i++) EXPECT_EQ(paths[i], (first + (int)i) & 1);
    ASSERT_TRUE(choice.Chosen(c.kind));
    const int chosen = c.otherChosen ? first ^ 1 : first;
    EXPECT_EQ(choice.Path(c.kind), chosen);
    for (int i = 0; i < 3; i++) {
        const PathChoice::Plan plan = choice.Next(c.kind, kArea, kArea);
        EXPECT_FALSE(plan.measuring);
        EXPECT_EQ(plan.path, chosen);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, PathTimesTest,
    testing::Values(
        TimesCase{"TheFirstFaster", FrameKind::Stretch, {1, 1, 1, 1}, {5, 5, 5, 5}, false},
        TimesCase{"TheOtherFaster", FrameKind::Stretch, {5, 5, 5, 5}, {1, 1, 1, 1}, true},
        TimesCase{"TurnedTheOtherFaster", FrameKind::Turned, {9, 9, 9, 9}, {2, 2, 2, 2}, true},
        TimesCase{"CopyTheFirstFaster", FrameKind::Copy, {0.2}, {3}, false},
        TimesCase{"ATieKeepsTheFirst", FrameKind::Turned, {2}, {2}, false},
        TimesCase{"TheWarmUpIsNotCounted", FrameKind::Stretch, {900, 1, 1, 1}, {5}, false},
        TimesCase{"OneSlowFrameDoesNotDecide", FrameKind::Stretch, {1, 1, 80, 1}, {5}, false},
        TimesCase{"TheMedianDecides", FrameKind::Stretch, {0, 6, 6, 0.1}, {5}, true}),
    [](const testing::TestParamInfo<TimesCase> &info) { return info.param.name; });

TEST(PathChoiceTest, EachKindIsMeasuredOnItsOwn)
{
    PathChoice choice = Choice();
    EXPECT_EQ(choice.Next(FrameKind::Stretch, kArea, kArea).path, 0);
    EXPECT_EQ(choice.Next(FrameKind::Turned, kArea, kArea).path, 1);
    EXPECT_EQ(choice.Next(FrameKind::Copy, kArea, kArea).path, 0);
    Measure(choice, FrameKind::Turned, {1}, {4});
    EXPECT_TRUE(choice.Chosen(FrameKind::Turned));
    EXPECT_FALSE(choice.Chosen(FrameKind::Stretch));
    EXPECT_FALSE(choice.Chosen(FrameKind::Copy));
    // Half a measurement of another kind between leaves the choice made.
    for (int i = 0; i < 3; i++) {
        choice.Next(FrameKind::Stretch, kArea, kArea);
        choice.Took(FrameKind::Stretch, 1);
    }
    const PathChoice::Plan turned = choice.Next(FrameKind::Turned, kArea, kArea);
    EXPECT_FALSE(turned.measuring);
    EXPECT_EQ(turned.path, 1);
    EXPECT_DOUBLE_EQ(choice.Milliseconds(FrameKind::Turned, 1), 1);
    EXPECT_DOUBLE_EQ(choice.Milliseconds(FrameKind::Turned, 0), 4);
}

struct SizeCase {
    std::string name;
    double written, read;  // times the size measured at
    bool measuredAgain;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class PathSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(PathSizeTest, MeasuresAgainWhenTheSizeChangesALot)
{
    const SizeCase &c = GetParam();
    PathChoice choice = Choice();
    Measure(choice, FrameKind::Stretch, {1}, {5});
    ASSERT_TRUE(choice.Chosen(FrameKind::Stretch));
    const PathChoice::Plan plan = choice.Next(FrameKind::Stretch, (long long)(kArea * c.written),
                                              (long long)(kArea * c.read));
    EXPECT_EQ(plan.measuring, c.measuredAgain);
    EXPECT_EQ(choice.Chosen(FrameKind::Stretch), !c.measuredAgain);
    if (!c.measuredAgain) return;
    // Measured anew at the new size: now the other path is faster.
    Measure(choice, FrameKind::Stretch, {5}, {1}, (long long)(kArea * c.written));
    EXPECT_EQ(choice.Path(FrameKind::Stretch), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PathSizeTest,
    testing::Values(SizeCase{"TheSame", 1, 1, false}, SizeCase{"ALittleLarger", 1.9, 1, false},
                    SizeCase{"ALittleSmaller", 0.55, 1, false},
                    SizeCase{"TwiceTheWindow", 2, 1, true}, SizeCase{"HalfTheWindow", 0.5, 1, true},
                    SizeCase{"TwiceTheSource", 1, 2, true},
                    SizeCase{"AThirdOfTheSource", 1, 0.33, true}),
    [](const testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

// Frames of a measurement at one size do not count towards another.
TEST(PathChoiceTest, AMeasurementBegunAtAnotherSizeBeginsAgain)
{
    PathChoice choice = Choice();
    for (int i = 0; i < PathChoice::kMeasuredFrames - 1; i++) {
        choice.Next(FrameKind::Stretch, kArea, kArea);
        choice.Took(FrameKind::Stretch, 1);
    }
    const PathChoice::Plan plan = choice.Next(FrameKind::Stretch, kArea * 4, kArea);
    EXPECT_TRUE(plan.measuring);
    EXPECT_EQ(plan.path, 0);
    choice.Took(FrameKind::Stretch, 1);
    EXPECT_FALSE(choice.Chosen(FrameKind::Stretch));
}

}  // namespace
