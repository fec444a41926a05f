#include "platform/sim/recorder.h"

#include "platform/sim/text.h"

namespace sim {

using nlohmann::json;

CallEntry &CallEntry::Args(json args)
{
    if (entry_) (*entry_)["args"] = std::move(args);
    return *this;
}

CallEntry &CallEntry::Result(json result)
{
    if (entry_) (*entry_)["result"] = std::move(result);
    return *this;
}

Recorder::Recorder(bool on, const int64_t &clock) : on_(on), clock_(clock)
{
    if (on_) calls_.get_ref<json::array_t &>().reserve(1 << 14);
}

CallEntry Recorder::Call(std::string_view via, const char *name)
{
    if (!on_) return CallEntry();
    json &entry = calls_.emplace_back(json::object());
    entry["tick"] = clock_;
    entry["via"] = std::string(via);
    entry["call"] = name;
    entry["args"] = json::array();
    entry["result"] = nullptr;
    return CallEntry(&entry);
}

void Recorder::Error(const char *call, const std::string &what)
{
    errors_.push_back({{"tick", clock_}, {"call", call}, {"what", what}});
}

void Recorder::Title(const char *latin1)
{
    if (on_) titles_.push_back({{"title", Text(latin1)}, {"tick", clock_}});
}

void Recorder::Forwarded(const std::string &window, const struct IntuiMessage &message)
{
    if (!on_) return;
    forwarded_.push_back({{"window", window},
                          {"class", message.Class},
                          {"code", message.Code},
                          {"mouse", json::array({message.MouseX, message.MouseY})},
                          {"tick", clock_}});
}

void Recorder::Pixel(const std::string &window, int x, int y)
{
    if (on_) pixels_.push_back({{"window", window}, {"x", x}, {"y", y}, {"tick", clock_}});
}

}  // namespace sim
