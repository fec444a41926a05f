// A scene file's text to its JSON, with the errors a JSON reader lets pass.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "scene/field.h"

namespace qmsim {

// Throws SceneError: for text that is not JSON, with no field and the
// line, column and reason as its message; for a key given twice in one
// object or a NUL in a key or string, naming that field.
nlohmann::json ParseSceneText(std::string_view text);

}  // namespace qmsim
