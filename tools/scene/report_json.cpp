#include "scene/report_json.h"

#include <type_traits>

namespace sim {

using nlohmann::json;

void to_json(json &out, const Value &value)
{
    std::visit(
        [&out](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Value::List>) {
                out = json::array();
                for (const Value &item : v) out.push_back(item);
            } else {
                out = v;
            }
        },
        value.Get());
}

void to_json(json &out, const CallRecord &call)
{
    out = {{"tick", call.tick},
           {"via", call.via},
           {"call", call.call},
           {"args", call.args},
           {"result", call.result}};
}

void to_json(json &out, const TitleRecord &title)
{
    out = {{"title", title.title}, {"tick", title.tick}};
}

void to_json(json &out, const ForwardedRecord &message)
{
    out = {{"window", message.window},
           {"class", message.messageClass},
           {"code", message.code},
           {"mouse", json::array({message.mouseX, message.mouseY})},
           {"tick", message.tick}};
}

void to_json(json &out, const PixelRecord &pixel)
{
    out = {{"window", pixel.window}, {"x", pixel.x}, {"y", pixel.y}, {"tick", pixel.tick}};
}

void to_json(json &out, const ErrorRecord &error)
{
    out = {{"tick", error.tick}, {"call", error.call}, {"what", error.what}};
}

}  // namespace sim
