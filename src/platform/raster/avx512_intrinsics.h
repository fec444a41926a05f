// The intrinsics for the files built for AVX-512, and only for them.
//
// GCC 12's AVX-512 headers start some results from a self-initialised
// "undefined" vector, which its own uninitialised-use warnings then flag
// wherever those intrinsics are inlined.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)  // clang, which builds the fuzzers, has no such group
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
