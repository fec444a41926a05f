// The program's lines on standard output, each flushed at once so that a
// pipe sees the prompt before the pause.
#pragma once

#include <cstdarg>

[[gnu::format(printf, 1, 2)]] void Print(const char *format, ...);
