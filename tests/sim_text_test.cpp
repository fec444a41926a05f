// The report's texts and numbers: ISO-8859-1 as code points, floats as
// their shortest digits, tag lists as unsigned words and what they point to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/graphics.h"
#include "platform/intuition.h"
#include "platform/sim/tags.h"
#include "platform/sim/text.h"
#include "driver/machine.h"
#include "scene/runner.h"

namespace {

using nlohmann::json;

TEST(TextTest, Latin1BytesAreTheCodePointsOfTheirValues)
{
    struct Case {
        std::string latin1, utf8;
    } cases[] = {
        {"Skip:1/10", "Skip:1/10"},
        {"R:15\xB0 ", "R:15\u00B0 "},
        {"\xFF\xE9\x80", "\u00FF\u00E9\u0080"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sim::Latin1ToUtf8(c.latin1), c.utf8) << c.utf8;
        EXPECT_EQ(sim::Utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    }
}

TEST(TextTest, EveryByteComesBackFromItsUtf8Form)
{
    std::string all;
    for (int b = 0; b < 256; b++) all += static_cast<char>(b);
    std::string utf8 = sim::Latin1ToUtf8(all);
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(sim::Utf8ToLatin1(utf8), all);
    EXPECT_FALSE(json(utf8).dump().empty());  // valid UTF-8, or dump throws
}

TEST(TextTest, WhatIso88591CannotHoldBecomesAQuestionMark)
{
    struct Case {
        std::string utf8, latin1;
    } cases[] = {
        {"\u20AC", "?"},                                   // the euro sign is above U+00FF
        {"a\u20ACb", "a?b"}, {"\xF0\x9F\x98\x80!", "?!"},  // four bytes, one character
        {"\xC3", "?"},                                     // cut short
        {"\xC3(", "?("},                                   // a lead byte without its follower
        {"\xC0\xAF", "??"},                                // an overlong form leads nothing
    };
    for (const Case &c : cases) EXPECT_EQ(sim::Utf8ToLatin1(c.utf8), c.latin1) << c.latin1;
}

TEST(TextTest, NoTextIsNull)
{
    EXPECT_TRUE(json(sim::Text(nullptr)).is_null());
    EXPECT_EQ(json(sim::Text("\xB0")), "\u00B0");
}

// In the report file: the digits of the float, not of the double.
TEST(FloatTest, ShortestDigitsOfTheSinglePrecisionValue)
{
    struct Case {
        float value;
        const char *text;
    } cases[] = {
        {0.1f, "0.1"},              // not the double 0.10000000149011612
        {1.0006467f, "1.0006467"},  // the double read from these digits prints 17
        {-0.5f, "-0.5"},
        {356.0f, "356.0"},
        {1e-45f, "1e-45"},  // the smallest subnormal
        {3.4028235e38f, "3.4028235e+38"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qmsim::ReportText(json::array({json(sim::FloatValue(c.value))})),
                  std::string("[\n  ") + c.text + "\n]\n");
}

int SignificantDigits(const std::string &text)
{
    std::string digits;
    for (char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9') digits += c;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

// A sweep of the whole range: the value is the float's, and the file text
// has no more digits than a float needs (up to 1e9; beyond, the printer
// may take one or two more).
TEST(FloatTest, EveryValueIsTheFloatsAndEveryTextShort)
{
    for (uint64_t bits = 0; bits < 0x100000000u; bits += 0x10001) {
        uint32_t word = static_cast<uint32_t>(bits);
        float f;
        std::memcpy(&f, &word, sizeof f);
        if (!std::isfinite(f)) continue;
        json value = json(sim::FloatValue(f));
        float back = static_cast<float>(value.get<double>());
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << value;
        std::string text = qmsim::ReportText(value);
        float read = std::strtof(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&read, &f, sizeof f), 0) << text;
        if (std::fabs(f) < 1e9f) {
            ASSERT_LE(SignificantDigits(text), 9) << text;
        }
    }
}

TEST(FloatTest, WhatJsonHasNoNumberForIsNamed)
{
    EXPECT_EQ(json(sim::FloatValue(NAN)), "nan");
    EXPECT_EQ(json(sim::FloatValue(INFINITY)), "inf");
    EXPECT_EQ(json(sim::FloatValue(-INFINITY)), "-inf");
}

TEST(TagListTest, NumbersAreUnsignedWordsAndATitleIsItsText)
{
    const char title[] = "Mirror \xB0";
    const struct TagItem tags[] = {
        {WA_Left, static_cast<uint32_t>(-100)},
        {WA_Top, static_cast<uintptr_t>(static_cast<intptr_t>(-2))},  // high bits are not the tag's
        {WA_Title, reinterpret_cast<uintptr_t>(title)},
        {WA_Flags, WFLG_ACTIVATE},
        {TAG_DONE, 0},
        {WA_Left, 1},  // past the end
    };
    EXPECT_EQ(json(sim::WindowTagsValue(tags)),
              json::parse(R"([[2147483748, 4294967196], [2147483749, 4294967294],
                             [2147483758, "Mirror °"], [2147483755, 4096]])"));
    EXPECT_EQ(json(sim::PlainTagsValue(tags))[2][1],
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(title)));
    EXPECT_TRUE(json(sim::PlainTagsValue(nullptr)).is_null());
}

TEST(TagListTest, TheVertexArrayShowsNumTrianglesTimesThreeVertices)
{
    float v[2][3][5];
    for (int t = 0; t < 2; t++)
        for (int k = 0; k < 3; k++)
            for (int f = 0; f < 5; f++)
                v[t][k][f] = static_cast<float>(t * 100 + k * 10 + f) + 0.25f;
    // The count comes after the array: lookup is not by position.
    const struct TagItem tags[] = {
        {COMPTAG_VertexArray, reinterpret_cast<uintptr_t>(v)},
        {COMPTAG_DestX, static_cast<uint32_t>(-3)},
        {COMPTAG_NumTriangles, 2},
        {TAG_DONE, 0},
    };
    json shown = json(sim::CompositeTagsValue(tags));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], json::parse("[2147483652, 4294967293]"));
    const json &vertices = shown[0][1];
    ASSERT_EQ(vertices.size(), 6u);
    for (int i = 0; i < 6; i++) {
        ASSERT_EQ(vertices[i].size(), 5u);
        for (int f = 0; f < 5; f++)
            EXPECT_EQ(vertices[i][f], json(sim::FloatValue(v[i / 3][i % 3][f])));
    }
    EXPECT_EQ(vertices[5][4].dump(), "124.25");
}

// A scene's UTF-8 title reaches the program as ISO-8859-1 bytes, and the
// program's bytes reach the report as code points.
TEST(TextTest, TitlesAndLinesCrossBetweenTheTwoEncodings)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 64, "height": 48}],
      "windows": [{"id": "w", "title": "Grüße €", "width": 30, "height": 30}]
    })");
    std::string seen;
    auto program = [&](int, char **) {
        sim::Platform &p = sim::Current();
        qmsim::LibrarySet set = qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase());
        struct Window *w = p.FindWindow("w");
        seen = w->Title;
        set.intuition()->SetWindowTitles(w, "R:15\xB0", nullptr);
        std::printf("R:15\xB0 \nlast");
        std::fflush(stdout);
        qmsim::CloseLibrarySet(p.StartupExec(), set);
        return 0;
    };
    qmsim::RunResult r = qmsim::RunProgram(scene, program, {});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(seen, "Gr\xFC\xDF"
                    "e ?");
    EXPECT_EQ(r.report["titles"][0]["title"], "R:15\u00B0");
    EXPECT_EQ(r.report["stdout"], json::parse(R"(["R:15° ", "last"])"));
    EXPECT_EQ(r.out, "R:15\xB0 \nlast");
}

}  // namespace
