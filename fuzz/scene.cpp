#include <algorithm>
#include <cstring>
#include <string>

#include "check.h"
#include "scene/runner.h"
#include "scene/scene_text.h"
#include "quiet.h"
#include "targets.h"

namespace qmfuzz {

namespace {

// A long run finds nothing a short one does not, only slower.
void SmallLimits(nlohmann::json &scene)
{
    if (!scene.is_object()) return;
    for (auto [key, most] : {std::pair{"max_turns", 40}, std::pair{"max_ticks", 4000}}) {
        auto it = scene.find(key);
        if (it == scene.end() || (it->is_number_integer() && it->get<int64_t>() > most) ||
            it->is_number_float())
            scene[key] = most;
    }
}

}  // namespace

int Scene(const uint8_t *data, std::size_t size)
{
    QuietNotes();
    nlohmann::json scene;
    try {
        scene = qmsim::ParseSceneText(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const qmsim::SceneError &e) {
        QM_FUZZ_CHECK(*e.what());
        return 0;
    }
    // A NUL byte is never white space: text that holds one is refused.
    QM_FUZZ_CHECK(std::memchr(data, 0, size) == nullptr);
    SmallLimits(scene);
    qmsim::RunOptions options;
    options.record_calls = size % 2 == 0;
    qmsim::RunResult result =
        qmsim::RunScene(scene, {"48", "36", "30", "0", "1"}, options, "fuzz.json");
    QM_FUZZ_CHECK(result.status == 0 || result.status == 2 || result.status == 3);
    QM_FUZZ_CHECK(result.status == 0 || !result.message.empty());
    if (result.status == 2) QM_FUZZ_CHECK(result.report.is_null());
    if (result.status != 2) (void)qmsim::ReportText(result.report);
    return 0;
}

}  // namespace qmfuzz
