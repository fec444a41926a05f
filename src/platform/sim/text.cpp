#include "platform/sim/text.h"

#include <charconv>
#include <cmath>

namespace sim {

Value Text(const char *latin1)
{
    if (!latin1) return nullptr;
    return Latin1ToUtf8(latin1);
}

Value FloatValue(float value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    // The double read from the float's shortest digits prints those digits.
    double read = 0;
    std::from_chars(text, written.ptr, read);
    return read;
}

}  // namespace sim
