// UTF-8 to ISO-8859-1: ill-formed input becomes one '?' per maximal piece.
#include <gtest/gtest.h>

#include <string>

#include "platform/shared/latin1.h"

namespace {

struct Utf8Case {
    const char *what;
    std::string utf8, latin1;
    friend void PrintTo(const Utf8Case &c, std::ostream *os) { *os << c.what; }
};

class Utf8ToLatin1Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToLatin1Test, Decodes)
{
    const Utf8Case &c = GetParam();
    EXPECT_EQ(text::Utf8ToLatin1(c.utf8), c.latin1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf8ToLatin1Test,
    ::testing::Values(Utf8Case{"two bytes, lowest", "\xC2\x80", "\x80"},
                      Utf8Case{"two bytes, highest Latin-1", "\xC3\xBF", "\xFF"},
                      Utf8Case{"U+0100 is past Latin-1", "\xC4\x80", "?"},
                      Utf8Case{"last before the surrogates", "\xED\x9F\xBF", "?"},
                      Utf8Case{"first after the surrogates", "\xEE\x80\x80", "?"},
                      Utf8Case{"U+FFFF", "\xEF\xBF\xBF", "?"},
                      Utf8Case{"U+10000", "\xF0\x90\x80\x80", "?"},
                      Utf8Case{"U+10FFFF", "\xF4\x8F\xBF\xBF", "?"},
                      Utf8Case{"overlong 'A' in three bytes", "\xE0\x81\x81", "???"},
                      Utf8Case{"overlong NUL in three bytes", "\xE0\x80\x80", "???"},
                      Utf8Case{"overlong '/' in two bytes", "\xC0\xAF", "??"},
                      Utf8Case{"overlong in four bytes", "\xF0\x80\x80\x80", "????"},
                      Utf8Case{"high surrogate", "\xED\xA0\x80", "???"},
                      Utf8Case{"low surrogate", "\xED\xBF\xBF", "???"},
                      Utf8Case{"U+110000", "\xF4\x90\x80\x80", "????"},
                      Utf8Case{"F5 leads nothing", "\xF5\x80\x80\x80", "????"},
                      Utf8Case{"FF leads nothing",
                               "a\xFF"
                               "b",
                               "a?b"},
                      Utf8Case{"three-byte start cut short", "\xE2\x82", "?"},
                      Utf8Case{"four-byte start before ASCII", "\xF0\x9F\x98x", "?x"},
                      Utf8Case{"a lone follower", "\x80", "?"},
                      // The example of the Unicode standard's chapter 3 on U+FFFD.
                      Utf8Case{"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                               "a???b?c??d"}),
    [](const ::testing::TestParamInfo<Utf8Case> &info) {
        return "Case" + std::to_string(info.index);
    });

// Every value of two, three and four bytes decodes to one character, and
// any well-formed text to as many characters as it holds.
TEST(Utf8ToLatin1, EveryWellFormedSequenceIsOneCharacter)
{
    auto encode = [](uint32_t cp) {
        std::string s;
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | cp >> 6);
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | cp >> 12);
            s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | cp >> 18);
            s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return s;
    };
    int wrong = 0;
    for (uint32_t cp = 0; cp <= 0x10FFFF; cp++) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string latin1 = text::Utf8ToLatin1(encode(cp) + "|");
        std::string want = cp <= 0xFF ? std::string(1, static_cast<char>(cp)) + "|" : "?|";
        if (latin1 != want && wrong++ < 5) ADD_FAILURE() << "U+" << std::hex << cp;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
