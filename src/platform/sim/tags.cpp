#include "platform/sim/tags.h"

#include <cstring>

#include "platform/graphics.h"
#include "platform/intuition.h"
#include "platform/sim/text.h"

namespace sim {

using nlohmann::json;

const struct TagItem *FindTag(const struct TagItem *tags, Tag tag)
{
    if (!tags) return nullptr;
    for (const struct TagItem *item = tags; item->ti_Tag != TAG_DONE; item++)
        if (item->ti_Tag == tag) return item;
    return nullptr;
}

namespace {

uint32_t Low32(uintptr_t data) { return static_cast<uint32_t>(data); }

// show(item, value) may replace the number with what the value points to.
template <typename Show>
json TagsJson(const struct TagItem *tags, Show show)
{
    if (!tags) return nullptr;
    json list = json::array();
    for (const struct TagItem *item = tags; item->ti_Tag != TAG_DONE; item++) {
        json value = Low32(item->ti_Data);
        show(*item, value);
        list.push_back(json::array({item->ti_Tag, std::move(value)}));
    }
    return list;
}

}  // namespace

json PlainTagsJson(const struct TagItem *tags)
{
    return TagsJson(tags, [](const struct TagItem &, json &) {});
}

json WindowTagsJson(const struct TagItem *tags)
{
    return TagsJson(tags, [](const struct TagItem &item, json &value) {
        if (item.ti_Tag == WA_Title) value = Text(reinterpret_cast<const char *>(item.ti_Data));
    });
}

json CompositeTagsJson(const struct TagItem *tags)
{
    const struct TagItem *triangles = FindTag(tags, COMPTAG_NumTriangles);
    std::size_t count = triangles ? std::size_t{Low32(triangles->ti_Data)} * 3 : 0;
    return TagsJson(tags, [count](const struct TagItem &item, json &value) {
        if (item.ti_Tag == COMPTAG_VertexArray)
            value = VerticesJson(reinterpret_cast<const void *>(item.ti_Data), count);
    });
}

json VerticesJson(const void *vertices, std::size_t count)
{
    if (!vertices) return nullptr;
    const unsigned char *bytes = static_cast<const unsigned char *>(vertices);
    json list = json::array();
    for (std::size_t i = 0; i < count; i++) {
        float v[5];
        std::memcpy(v, bytes + i * sizeof v, sizeof v);
        list.push_back(json::array(
            {FloatJson(v[0]), FloatJson(v[1]), FloatJson(v[2]), FloatJson(v[3]), FloatJson(v[4])}));
    }
    return list;
}

}  // namespace sim
