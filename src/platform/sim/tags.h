// Tag lists in the form the report shows them in.
#pragma once

#include <cstddef>

#include "platform/sim/value.h"

#include "platform/types.h"

namespace sim {

// [tag, value] pairs without TAG_DONE, numbers as unsigned 32-bit values;
// null for no list.
Value PlainTagsValue(const struct TagItem *tags);
// The same, with WA_Title as its text.
Value WindowTagsValue(const struct TagItem *tags);
// The same, with COMPTAG_VertexArray as NumTriangles * 3 vertices of five
// numbers each (none when NumTriangles is absent).
Value CompositeTagsValue(const struct TagItem *tags);

// count vertices of five floats each, read from the program's memory.
Value VerticesValue(const void *vertices, std::size_t count);

}  // namespace sim
