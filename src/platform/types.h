// Basic types of the platform API: fixed-width numbers and tag lists.
#pragma once

#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef void *APTR;
typedef char *STRPTR;
typedef const char *CONST_STRPTR;

// A tag item: a 32-bit tag and a pointer-sized value.  A number travels in
// the low 32 bits (zero-extended); a pointer is the whole value.
typedef uint32 Tag;
struct TagItem {
    Tag ti_Tag;
    uintptr_t ti_Data;
};

enum : Tag {
    TAG_DONE = 0,
    TAG_USER = 0x80000000u,
};
