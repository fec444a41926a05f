// ISO-8859-1, the platform's text encoding, to and from UTF-8, which scene
// files, reports and X use.  Neutral code that both platforms share.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Every byte becomes the code point of its value.
std::string Latin1ToUtf8(std::string_view latin1);

// A code point above U+00FF, and every byte of a malformed sequence,
// becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace text
