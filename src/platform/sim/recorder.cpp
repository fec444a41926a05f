#include "platform/sim/recorder.h"

#include "platform/sim/text.h"

namespace sim {

CallEntry &CallEntry::Args(Value args)
{
    if (entry_) entry_->args = std::move(args);
    return *this;
}

CallEntry &CallEntry::Result(Value result)
{
    if (entry_) entry_->result = std::move(result);
    return *this;
}

Recorder::Recorder(bool on, const int64_t &clock) : on_(on), clock_(clock)
{
    if (on_) calls_.reserve(1 << 14);
}

CallEntry Recorder::Call(std::string_view via, const char *name)
{
    if (!on_) return CallEntry();
    CallRecord &entry = calls_.emplace_back();
    entry.tick = clock_;
    entry.via = std::string(via);
    entry.call = name;
    return CallEntry(&entry);
}

void Recorder::Error(const char *call, const std::string &what)
{
    errors_.push_back({clock_, call, what});
}

void Recorder::Title(const char *latin1)
{
    if (on_) titles_.push_back({Text(latin1), clock_});
}

void Recorder::Forwarded(const std::string &window, const struct IntuiMessage &message)
{
    if (!on_) return;
    forwarded_.push_back(
        {window, message.Class, message.Code, message.MouseX, message.MouseY, clock_});
}

void Recorder::Pixel(const std::string &window, int x, int y)
{
    if (on_) pixels_.push_back({window, x, y, clock_});
}

}  // namespace sim
