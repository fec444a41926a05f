// Texts and numbers as the report writes them.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sim {

// ISO-8859-1 bytes to UTF-8: every byte is the code point of its value.
std::string Latin1ToUtf8(std::string_view bytes);

// UTF-8 to ISO-8859-1 bytes; a code point above 255, and every byte of a
// malformed sequence, becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);

// A C text of the program: its UTF-8 form, or null for none.
nlohmann::json Text(const char *latin1);

// The shortest decimal that reads back to the same single-precision value;
// "nan", "inf" and "-inf" (as strings) where JSON has no number.
nlohmann::json FloatJson(float value);

}  // namespace sim
