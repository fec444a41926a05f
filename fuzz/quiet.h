// The runner's notes (ignored events, skipped snapshots) would drown the
// fuzzer's own output.
#pragma once

#include <iostream>
#include <streambuf>

namespace qmfuzz {

inline void QuietNotes()
{
    struct Null : std::streambuf {
        int overflow(int c) override { return c; }
    };
    // Never destroyed: the streams are flushed at exit after statics go.
    static Null *null = new Null;
    static bool done = (std::cerr.rdbuf(null), true);
    (void)done;
}

}  // namespace qmfuzz
