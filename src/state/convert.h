// Conversions with a defined result for every input, NaN and overflow included.
#pragma once

#include <cmath>

#include "platform/types.h"

// Truncation toward zero, saturated to the 32-bit range; NaN gives 0.
inline int32 TruncSat32(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return INT32_MAX;
    if (value <= -2147483649.0) return INT32_MIN;
    return (int32)value;
}

// Truncation to an unsigned 32-bit word: from 2^31 up the value is brought
// below 2^31 first, smaller values keep their two's complement.
inline uint32 TruncToWord(float value)
{
    if (value >= 2147483648.0f)
        return (uint32)TruncSat32((double)value - 2147483648.0) + 0x80000000u;
    return (uint32)TruncSat32(value);
}

// Wraps a 32-bit number into its low 16 bits.
inline int16 Low16(int32 value) { return (int16)(uint16)(uint32)value; }
