#include "platform/sim/tags.h"

#include <cstring>

#include "platform/graphics.h"
#include "platform/intuition.h"
#include "platform/shared/tags.h"
#include "platform/sim/text.h"

namespace sim {

namespace {

uint32_t Low32(uintptr_t data) { return static_cast<uint32_t>(data); }

// show(item, value) may replace the number with what the value points to.
template <typename Show>
Value TagsValue(const struct TagItem *tags, Show show)
{
    if (!tags) return nullptr;
    Value::List list;
    for (const struct TagItem *item = tags; item->ti_Tag != TAG_DONE; item++) {
        Value value = Low32(item->ti_Data);
        show(*item, value);
        // Filled in place: a list built from braces copies each value.
        Value::List pair(2);
        pair[0] = item->ti_Tag;
        pair[1] = std::move(value);
        list.emplace_back(std::move(pair));
    }
    return list;
}

}  // namespace

Value PlainTagsValue(const struct TagItem *tags)
{
    return TagsValue(tags, [](const struct TagItem &, Value &) {});
}

Value WindowTagsValue(const struct TagItem *tags)
{
    return TagsValue(tags, [](const struct TagItem &item, Value &value) {
        if (item.ti_Tag == WA_Title) value = Text(reinterpret_cast<const char *>(item.ti_Data));
    });
}

Value CompositeTagsValue(const struct TagItem *tags)
{
    std::size_t count = std::size_t{shared::ReadCompositeTags(tags).numTriangles.value_or(0)} * 3;
    return TagsValue(tags, [count](const struct TagItem &item, Value &value) {
        if (item.ti_Tag == COMPTAG_VertexArray)
            value = VerticesValue(reinterpret_cast<const void *>(item.ti_Data), count);
    });
}

Value VerticesValue(const void *vertices, std::size_t count)
{
    if (!vertices) return nullptr;
    const unsigned char *bytes = static_cast<const unsigned char *>(vertices);
    Value::List list;
    for (std::size_t i = 0; i < count; i++) {
        float v[5];
        std::memcpy(v, bytes + i * sizeof v, sizeof v);
        list.push_back(List({FloatValue(v[0]), FloatValue(v[1]), FloatValue(v[2]), FloatValue(v[3]),
                             FloatValue(v[4])}));
    }
    return list;
}

}  // namespace sim
