// OpenWindowTags' tags as both display platforms read them: the size held
// within the limits asked for, the switch tags over WA_Flags.
#include <gtest/gtest.h>

#include <vector>

#include "platform/intuition.h"
#include "platform/shared/opening.h"

namespace {

constexpr uintptr_t Word(int32_t n) { return static_cast<uint32_t>(n); }

struct SizeCase {
    const char *name;
    std::vector<TagItem> tags;  // closed with TAG_DONE by the test
    int width, height;          // within the limits
    int askedWidth, askedHeight;
};

class OpeningSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(OpeningSizeTest, HoldsTheSizeWithinTheLimits)
{
    std::vector<TagItem> tags = GetParam().tags;
    tags.push_back({TAG_DONE, 0});
    const shared::Opening o = shared::ReadOpening(tags.data());
    EXPECT_EQ(o.width, GetParam().width);
    EXPECT_EQ(o.height, GetParam().height);
    EXPECT_EQ(o.askedWidth, GetParam().askedWidth);
    EXPECT_EQ(o.askedHeight, GetParam().askedHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OpeningSizeTest,
    testing::Values(
        SizeCase{"none", {}, 320, 200, 320, 200},
        SizeCase{"asked", {{WA_InnerWidth, 640}, {WA_InnerHeight, 480}}, 640, 480, 640, 480},
        SizeCase{
            "overMaximum",
            {{WA_InnerWidth, 640}, {WA_InnerHeight, 480}, {WA_MaxWidth, 500}, {WA_MaxHeight, 400}},
            500,
            400,
            640,
            480},
        SizeCase{
            "underMinimum",
            {{WA_InnerWidth, 64}, {WA_InnerHeight, 48}, {WA_MinWidth, 100}, {WA_MinHeight, 90}},
            100,
            90,
            64,
            48},
        // A maximum of 0 given still holds the window to one pixel.
        SizeCase{"zeroMaximum", {{WA_MaxWidth, 0}, {WA_MaxHeight, 0}}, 1, 1, 320, 200},
        SizeCase{
            "minimumOverMaximum", {{WA_MinWidth, 700}, {WA_MaxWidth, 600}}, 700, 200, 320, 200},
        SizeCase{"outOfRange",
                 {{WA_InnerWidth, Word(-5)}, {WA_InnerHeight, 70000}},
                 1,
                 32767,
                 1,
                 32767}),
    [](const testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

struct FlagCase {
    const char *name;
    std::vector<TagItem> tags;
    uint32 flags;
};

class OpeningFlagsTest : public testing::TestWithParam<FlagCase> {};

TEST_P(OpeningFlagsTest, SwitchTagsDecideTheirFlags)
{
    std::vector<TagItem> tags = GetParam().tags;
    tags.push_back({TAG_DONE, 0});
    EXPECT_EQ(shared::ReadOpening(tags.data()).flags, GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OpeningFlagsTest,
    testing::Values(FlagCase{"flagsAlone",
                             {{WA_Flags, WFLG_SIZEGADGET | WFLG_RMBTRAP}},
                             WFLG_SIZEGADGET | WFLG_RMBTRAP},
                    FlagCase{"switchOff",
                             {{WA_Flags, WFLG_SIZEGADGET | WFLG_ACTIVATE}, {WA_SizeGadget, 0}},
                             WFLG_ACTIVATE},
                    FlagCase{"switchOn",
                             {{WA_Flags, 0}, {WA_Activate, 1}, {WA_GimmeZeroZero, 7}},
                             WFLG_ACTIVATE | WFLG_GIMMEZEROZERO},
                    FlagCase{
                        "switchBeforeFlags", {{WA_SizeGadget, 1}, {WA_Flags, 0}}, WFLG_SIZEGADGET}),
    [](const testing::TestParamInfo<FlagCase> &info) { return std::string(info.param.name); });

TEST(OpeningTest, KeepsThePlaceTitleAndSwitchesAsked)
{
    static const char title[] = "Mirror";
    const TagItem tags[] = {
        {WA_Left, Word(-40)},        {WA_Top, 70000},
        {WA_IDCMP, IDCMP_MOUSEMOVE}, {WA_Title, reinterpret_cast<uintptr_t>(title)},
        {WA_CloseGadget, 0},         {TAG_DONE, 0}};
    const shared::Opening o = shared::ReadOpening(tags);
    EXPECT_EQ(o.left, -40);
    EXPECT_EQ(o.top, 32767);
    EXPECT_EQ(o.idcmp, (uint32)IDCMP_MOUSEMOVE);
    EXPECT_EQ(o.title, title);
    EXPECT_EQ(o.closeGadget, std::optional<bool>(false));
    EXPECT_EQ(o.borderless, std::nullopt);
}

}  // namespace
