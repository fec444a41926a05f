// The fuzzing entry points.  Each takes any bytes and returns 0; a fault is
// a crash, a sanitizer report or a failed check (abort).  libFuzzer drives
// one per binary; the regression test feeds every kept input to them all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qmfuzz {

// A scene file, loaded and run with small limits.
int Scene(const uint8_t *data, std::size_t size);
// The program's command line (words split at NUL or newline) on a fixed scene.
int CommandLine(const uint8_t *data, std::size_t size);
// UTF-8 and ISO-8859-1, both ways.
int Text(const uint8_t *data, std::size_t size);
// The X11 platform's property lists and event records, from raw bytes.
int X11(const uint8_t *data, std::size_t size);

struct Target {
    const char *name;  // also its folder under fuzz/corpus and fuzz/regressions
    int (*run)(const uint8_t *, std::size_t);
};

}  // namespace qmfuzz
