#include <string>
#include <vector>

#include "check.h"
#include "scene/runner.h"
#include "quiet.h"
#include "targets.h"

namespace qmfuzz {

int CommandLine(const uint8_t *data, std::size_t size)
{
    QuietNotes();
    static const nlohmann::json scene = nlohmann::json::parse(R"({
      "screens": [{"name": "Workbench", "width": 320, "height": 200}],
      "windows": [{"id": "src", "title": "Source", "left": 10, "top": 10, "width": 120,
                   "height": 90, "pattern": "card"}],
      "active": "src",
      "events": [{"after_turn": 1, "key": "R"},
                 {"after_turn": 1, "message": {"class": "IDCMP_MOUSEBUTTONS", "code": "SELECTDOWN",
                                               "mouse": [30, 40]}},
                 {"after_turn": 2, "key": "W"}, {"after_turn": 3, "close": true}],
      "max_turns": 10, "max_ticks": 3000, "composite": {"max_size": 2048}
    })");
    std::vector<std::string> args;
    for (std::size_t i = 0; i < size && args.size() <= 8; i++) {
        char c = static_cast<char>(data[i]);
        if (args.empty()) args.emplace_back();
        if (c == '\0' || c == '\n')
            args.emplace_back();
        else
            args.back() += c;
    }
    qmsim::RunOptions options;
    options.record_calls = false;
    qmsim::RunResult result = qmsim::RunScene(scene, args, options, "fuzz.json");
    QM_FUZZ_CHECK(result.status == 0 || result.status == 3);
    if (result.status == 3) QM_FUZZ_CHECK(result.message.find("misuse") == std::string::npos);
    return 0;
}

}  // namespace qmfuzz
