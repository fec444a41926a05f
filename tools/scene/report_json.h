// The sim platform's records in the report's JSON form.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/sim/recorder.h"
#include "platform/sim/value.h"

namespace sim {

void to_json(nlohmann::json &out, const Value &value);
void to_json(nlohmann::json &out, const CallRecord &call);
void to_json(nlohmann::json &out, const TitleRecord &title);
void to_json(nlohmann::json &out, const ForwardedRecord &message);
void to_json(nlohmann::json &out, const PixelRecord &pixel);
void to_json(nlohmann::json &out, const ErrorRecord &error);

}  // namespace sim
