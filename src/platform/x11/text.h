// Window titles between the encodings X uses and the ISO-8859-1 of the
// platform's records.
#pragma once

#include <string>
#include <string_view>

namespace qmx {

// Every character above U+00FF, and every malformed sequence, becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);
std::string Latin1ToUtf8(std::string_view latin1);
// For text of unknown encoding: ASCII kept, every other byte '?'.
std::string AsciiOnly(std::string_view bytes);

}  // namespace qmx
