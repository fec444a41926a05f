// Window titles between the encodings X uses and the ISO-8859-1 of the
// platform's records.
#pragma once

#include <string>
#include <string_view>

#include "platform/shared/latin1.h"

namespace qmx {

using text::Latin1ToUtf8;
using text::Utf8ToLatin1;
// For text of unknown encoding: ASCII kept, every other byte '?'.
inline std::string AsciiOnly(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        if ((unsigned char)c >= 0x80) c = '?';
    return out;
}

}  // namespace qmx
