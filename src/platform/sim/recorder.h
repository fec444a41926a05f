// What the report lists: the calls, the titles, the forwarded messages, the
// single pixels and the misuses caught.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/intuition.h"

namespace sim {

// One call's entry, opened when the call begins; empty when not recording,
// so that no argument is even formatted then.
class CallEntry {
public:
    CallEntry() = default;
    explicit CallEntry(nlohmann::json *entry) : entry_(entry) {}
    explicit operator bool() const { return entry_ != nullptr; }
    CallEntry &Args(nlohmann::json args);
    CallEntry &Result(nlohmann::json result);

private:
    nlohmann::json *entry_ = nullptr;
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

    const nlohmann::json &Calls() const { return calls_; }
    const nlohmann::json &Titles() const { return titles_; }
    const nlohmann::json &ForwardedMessages() const { return forwarded_; }
    const nlohmann::json &Pixels() const { return pixels_; }
    const nlohmann::json &Errors() const { return errors_; }

private:
    bool on_;
    const int64_t &clock_;
    nlohmann::json calls_ = nlohmann::json::array();
    nlohmann::json titles_ = nlohmann::json::array();
    nlohmann::json forwarded_ = nlohmann::json::array();
    nlohmann::json pixels_ = nlohmann::json::array();
    nlohmann::json errors_ = nlohmann::json::array();
};

}  // namespace sim
