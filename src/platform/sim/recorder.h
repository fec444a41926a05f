// What the report lists: the calls, the titles, the forwarded messages, the
// single pixels and the misuses caught.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/intuition.h"
#include "platform/sim/value.h"

namespace sim {

struct CallRecord {
    int64_t tick = 0;
    std::string via;
    const char *call = "";
    Value args = Value::List{};
    Value result;
};

struct TitleRecord {
    Value title;  // null for none
    int64_t tick = 0;
};

struct ForwardedRecord {
    std::string window;
    uint32 messageClass = 0;
    uint16 code = 0;
    int16 mouseX = 0, mouseY = 0;
    int64_t tick = 0;
};

struct PixelRecord {
    std::string window;
    int x = 0, y = 0;
    int64_t tick = 0;
};

struct ErrorRecord {
    int64_t tick = 0;
    std::string call;
    std::string what;
};

// One call's entry, opened when the call begins; empty when not recording,
// so that no argument is even formatted then.
class CallEntry {
public:
    CallEntry() = default;
    explicit CallEntry(CallRecord *entry) : entry_(entry) {}
    explicit operator bool() const { return entry_ != nullptr; }
    CallEntry &Args(Value args);
    CallEntry &Result(Value result);

private:
    CallRecord *entry_ = nullptr;
};

class Recorder {
public:
    // Lists other than the errors are kept only when on: they allocate.
    Recorder(bool on, const int64_t &clock);

    bool On() const { return on_; }
    // The entry stays valid until the next call begins.
    CallEntry Call(std::string_view via, const char *name);
    void Error(const char *call, const std::string &what);
    void Title(const char *latin1);
    void Forwarded(const std::string &window, const struct IntuiMessage &message);
    void Pixel(const std::string &window, int x, int y);

    const std::vector<CallRecord> &Calls() const { return calls_; }
    const std::vector<TitleRecord> &Titles() const { return titles_; }
    const std::vector<ForwardedRecord> &ForwardedMessages() const { return forwarded_; }
    const std::vector<PixelRecord> &Pixels() const { return pixels_; }
    const std::vector<ErrorRecord> &Errors() const { return errors_; }

private:
    bool on_;
    const int64_t &clock_;
    std::vector<CallRecord> calls_;
    std::vector<TitleRecord> titles_;
    std::vector<ForwardedRecord> forwarded_;
    std::vector<PixelRecord> pixels_;
    std::vector<ErrorRecord> errors_;
};

}  // namespace sim
