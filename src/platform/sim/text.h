// Texts and numbers as the report writes them.
#pragma once

#include <string>
#include <string_view>

#include "platform/shared/latin1.h"
#include "platform/sim/value.h"

namespace sim {

using text::Latin1ToUtf8;
using text::Utf8ToLatin1;

// A C text of the program: its UTF-8 form, or null for none.
Value Text(const char *latin1);

// The shortest decimal that reads back to the same single-precision value;
// "nan", "inf" and "-inf" (as strings) where JSON has no number.
Value FloatValue(float value);

}  // namespace sim
