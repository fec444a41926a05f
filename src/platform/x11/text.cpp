#include "platform/x11/text.h"

namespace qmx {

namespace {

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that
// cannot start one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string Utf8ToLatin1(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = (unsigned char)utf8[i];
        const int length = SequenceLength(lead);
        int taken = 1;
        bool valid = length > 0 && i + (std::size_t)length <= utf8.size();
        for (int k = 1; valid && k < length; k++) valid = ((unsigned char)utf8[i + k] & 0xC0) == 0x80;
        if (valid) {
            taken = length;
            if (length == 1)
                out.push_back((char)lead);
            else if (length == 2 && lead <= 0xC3)
                out.push_back((char)(((lead & 0x1F) << 6) | ((unsigned char)utf8[i + 1] & 0x3F)));
            else
                out.push_back('?');
        } else {
            out.push_back('?');
        }
        i += (std::size_t)taken;
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size() * 2);
    for (char c : latin1) {
        const unsigned char b = (unsigned char)c;
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back((char)(0xC0 | (b >> 6)));
            out.push_back((char)(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string AsciiOnly(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        if ((unsigned char)c >= 0x80) c = '?';
    return out;
}

}  // namespace qmx
