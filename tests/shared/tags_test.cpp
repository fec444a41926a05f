// The shared readers of OpenWindowTags' and CompositeTags' lists.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/intuition.h"
#include "platform/shared/tags.h"

namespace {

using shared::CompositeTags;
using shared::ReadCompositeTags;
using shared::ReadWindowTags;
using shared::WindowTags;

// A number as a 64-bit host carries it: the 32-bit value zero-extended.
constexpr uintptr_t Word(int32_t n) { return static_cast<uint32_t>(n); }

const char kTitle[] = "Mirror";
const float kVertices[15] = {};

struct WindowCase {
    const char *name;
    std::vector<TagItem> tags;  // closed with TAG_DONE by the test
    WindowTags expected;
};

WindowTags With(void (*set)(WindowTags &))
{
    WindowTags w;
    set(w);
    return w;
}

class WindowTagsTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowTagsTest, ReadsWhatTheListHolds)
{
    std::vector<TagItem> tags = GetParam().tags;
    tags.push_back({TAG_DONE, 0});
    EXPECT_TRUE(ReadWindowTags(tags.data()) == GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WindowTagsTest,
    testing::Values(
        WindowCase{"empty", {}, {}},
        WindowCase{"every_tag",
                   {{WA_Left, Word(-5)},
                    {WA_Top, 7},
                    {WA_InnerWidth, 320},
                    {WA_InnerHeight, 200},
                    {WA_MinWidth, 32},
                    {WA_MinHeight, 33},
                    {WA_MaxWidth, 1024},
                    {WA_MaxHeight, 768},
                    {WA_IDCMP, 0x10},
                    {WA_Flags, 0x400},
                    {WA_Title, reinterpret_cast<uintptr_t>(kTitle)},
                    {WA_Activate, 1},
                    {WA_SizeGadget, 1},
                    {WA_DragBar, 1},
                    {WA_CloseGadget, 0},
                    {WA_Backdrop, 0},
                    {WA_Borderless, 0},
                    {WA_GimmeZeroZero, 1}},
                   With([](WindowTags &w) {
                       w.left = 0xFFFFFFFBu, w.top = 7, w.innerWidth = 320, w.innerHeight = 200;
                       w.minWidth = 32, w.minHeight = 33, w.maxWidth = 1024, w.maxHeight = 768;
                       w.idcmp = 0x10, w.flags = 0x400, w.title = kTitle;
                       w.activate = 1, w.sizeGadget = 1, w.dragBar = 1, w.closeGadget = 0;
                       w.backdrop = 0, w.borderless = 0, w.gimmeZeroZero = 1;
                   })},
        // Present with the value zero is not the same as absent.
        WindowCase{"zero_values", {{WA_Flags, 0}, {WA_Title, 0}}, With([](WindowTags &w) {
                       w.flags = 0, w.title = nullptr;
                   })},
        WindowCase{"first_of_a_repeated_tag",
                   {{WA_Flags, 0x1}, {WA_InnerWidth, 100}, {WA_Flags, 0x2}, {WA_InnerWidth, 200}},
                   With([](WindowTags &w) { w.flags = 0x1, w.innerWidth = 100; })},
        WindowCase{"nothing_after_tag_done",
                   {{WA_Top, 3}, {TAG_DONE, 0}, {WA_Left, 4}, {WA_Top, 9}},
                   With([](WindowTags &w) { w.top = 3; })},
        WindowCase{"unknown_tags_passed_over",
                   {{TAG_USER + 1, 99}, {COMPTAG_DestX, 5}, {WA_Left, 6}, {TAG_USER + 0x7FF, 1}},
                   With([](WindowTags &w) { w.left = 6; })},
        // Only the low 32 bits of a number count; a pointer is the whole value.
        WindowCase{"high_bits_of_numbers_ignored",
                   {{WA_Left, (uintptr_t{0xDEADBEEF} << 32) | 0xFFFFFFFFu},
                    {WA_InnerWidth, (uintptr_t{1} << 32) | 640}},
                   With([](WindowTags &w) { w.left = 0xFFFFFFFFu, w.innerWidth = 640; })}),
    [](const testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

TEST(WindowTagsTest, NoListReadsAsEmpty) { EXPECT_TRUE(ReadWindowTags(nullptr) == WindowTags{}); }

TEST(WindowTagsTest, NegativeNumbersReadBackSigned)
{
    const TagItem tags[] = {{WA_Left, Word(-32768)}, {WA_Top, Word(-1)}, {TAG_DONE, 0}};
    const WindowTags w = ReadWindowTags(tags);
    ASSERT_TRUE(w.left && w.top);
    EXPECT_EQ(shared::Signed(*w.left), -32768);
    EXPECT_EQ(shared::Signed(*w.top), -1);
}

struct CompositeCase {
    const char *name;
    std::vector<TagItem> tags;
    CompositeTags expected;
};

CompositeTags WithC(void (*set)(CompositeTags &))
{
    CompositeTags c;
    set(c);
    return c;
}

class CompositeTagsTest : public testing::TestWithParam<CompositeCase> {};

TEST_P(CompositeTagsTest, ReadsWhatTheListHolds)
{
    std::vector<TagItem> tags = GetParam().tags;
    tags.push_back({TAG_DONE, 0});
    EXPECT_TRUE(ReadCompositeTags(tags.data()) == GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CompositeTagsTest,
    testing::Values(CompositeCase{"empty", {}, {}},
                    CompositeCase{"every_tag",
                                  {{COMPTAG_VertexArray, reinterpret_cast<uintptr_t>(kVertices)},
                                   {COMPTAG_VertexFormat, COMPVF_STW0_Present},
                                   {COMPTAG_NumTriangles, 1},
                                   {COMPTAG_DestX, Word(-10)},
                                   {COMPTAG_DestY, 20},
                                   {COMPTAG_DestWidth, 300},
                                   {COMPTAG_DestHeight, 400},
                                   {COMPTAG_Flags, COMPFLAG_SrcFilter | COMPFLAG_HardwareOnly}},
                                  WithC([](CompositeTags &c) {
                                      c.vertexArray = kVertices,
                                      c.vertexFormat = COMPVF_STW0_Present;
                                      c.numTriangles = 1, c.destX = 0xFFFFFFF6u, c.destY = 20;
                                      c.destWidth = 300, c.destHeight = 400;
                                      c.flags = COMPFLAG_SrcFilter | COMPFLAG_HardwareOnly;
                                  })},
                    CompositeCase{"null_vertex_array_is_present",
                                  {{COMPTAG_VertexArray, 0}},
                                  WithC([](CompositeTags &c) { c.vertexArray = nullptr; })},
                    CompositeCase{"first_of_a_repeated_tag",
                                  {{COMPTAG_Flags, COMPFLAG_SrcFilter},
                                   {COMPTAG_NumTriangles, 2},
                                   {COMPTAG_Flags, COMPFLAG_HardwareOnly},
                                   {COMPTAG_NumTriangles, 7}},
                                  WithC([](CompositeTags &c) {
                                      c.flags = COMPFLAG_SrcFilter, c.numTriangles = 2;
                                  })},
                    CompositeCase{"nothing_after_tag_done",
                                  {{COMPTAG_DestX, 1}, {TAG_DONE, 0}, {COMPTAG_DestY, 2}},
                                  WithC([](CompositeTags &c) { c.destX = 1; })},
                    CompositeCase{"unknown_tags_passed_over",
                                  {{WA_Left, 5}, {TAG_USER + 31, 9}, {COMPTAG_DestWidth, 8}},
                                  WithC([](CompositeTags &c) { c.destWidth = 8; })},
                    CompositeCase{"high_bits_of_numbers_ignored",
                                  {{COMPTAG_NumTriangles, (uintptr_t{0xFFFFFFFF} << 32) | 3},
                                   {COMPTAG_DestHeight, (uintptr_t{2} << 32) | 0x80000000u}},
                                  WithC([](CompositeTags &c) {
                                      c.numTriangles = 3, c.destHeight = 0x80000000u;
                                  })}),
    [](const testing::TestParamInfo<CompositeCase> &info) { return std::string(info.param.name); });

// A pointer keeps every bit of the item's value.
TEST(CompositeTagsTest, PointerIsTheWholeValue)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(kVertices);
    const TagItem tags[] = {{COMPTAG_VertexArray, address}, {TAG_DONE, 0}};
    const CompositeTags c = ReadCompositeTags(tags);
    ASSERT_TRUE(c.vertexArray);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(*c.vertexArray), address);
}

}  // namespace
