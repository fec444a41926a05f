#include "platform/shared/latin1.h"

#include <cstdint>

namespace text {

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// The bytes a well-formed sequence may hold after its lead, as the lead
// allows them: the narrow ranges after E0, ED, F0 and F4 shut out overlong
// forms, surrogates and values past U+10FFFF.  Length 0: not a lead.
struct Lead {
    int length;
    unsigned char low, high;  // the second byte's range
};

Lead LeadOf(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::string Utf8ToLatin1(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            i++;
            continue;
        }
        Lead form = LeadOf(lead);
        // The longest start of a well-formed sequence here is replaced by
        // one '?' when it breaks off; a byte that starts none by its own.
        uint32_t code = lead & (0x7Fu >> form.length);
        std::size_t n = 1;
        while (n < static_cast<std::size_t>(form.length) && i + n < utf8.size()) {
            unsigned char c = static_cast<unsigned char>(utf8[i + n]);
            unsigned char low = n == 1 ? form.low : 0x80, high = n == 1 ? form.high : 0xBF;
            if (c < low || c > high) break;
            code = (code << 6) | (c & 0x3Fu);
            n++;
        }
        bool whole = form.length > 0 && n == static_cast<std::size_t>(form.length);
        out += whole && code <= 0xFF ? static_cast<char>(code) : '?';
        i += n;
    }
    return out;
}

}  // namespace text
