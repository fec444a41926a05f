// The scene file: the machine qmsim builds and what happens on it.  The keys,
// their limits, the machine's rules and the report are documented in
// docs/scenes.md, the one reference; change it with the loader.
//
// The loader checks every field (an unknown key is an error) and fills a
// sim::Config that the platform trusts as it stands: ids and names refer to
// what exists, numbers are within their ranges.  Texts arrive as UTF-8 and
// are kept as ISO-8859-1.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/sim/config.h"
#include "scene/field.h"

namespace qmsim {

// The machine a scene describes; throws SceneError naming the bad field.
sim::Config LoadScene(const nlohmann::json &scene);

}  // namespace qmsim
