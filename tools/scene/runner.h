// Runs the program, or any stand-in for it, on a scene's machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim/snapshot.h"

namespace qmsim {

struct RunOptions {
    // Off: the report's calls, titles, forwarded and pixels stay empty and
    // the platform's steady-state paths allocate nothing.
    bool record_calls = true;
    std::string snapshot_dir;  // empty: keep in memory only
};

using Snapshot = sim::Snapshot;

// qmsim's exit statuses of its own; otherwise the program's exit code.
enum Status {
    StatusScene = 2,      // the scene or the command line cannot be used
    StatusCaught = 3,     // a misuse, or the run passed a limit
    StatusReport = 4,     // the report cannot be written
    StatusSnapshots = 5,  // a snapshot cannot be written
    StatusStdout = 6,     // the program's output cannot be written
};

struct RunResult {
    int status = 0;       // 0 ok, else a Status: 2, 3 or 5
    std::string message;  // qmsim's own words for status 2, 3 and 5
    nlohmann::json report;
    std::string report_text;  // ReportText(report); empty when past max_report_bytes
    std::string out;          // the program's stdout bytes
    std::vector<Snapshot> snapshots;
    int64_t max_report_bytes = 0;
};

// The most a scene file may hold; it is read no further.
constexpr int64_t MaxSceneBytes = int64_t{64} << 20;

// An output that could not be written, as an entry of the report's errors
// ("call": "output"), and report_text made again.  Returns qmsim's words
// when the report has grown past max_report_bytes by it (and is cleared).
std::string RecordOutputFailure(RunResult &result, const std::string &what);

// The program's entry as the runner calls it: argv[0] is "quadmirror".
using Program = std::function<int(int argc, char **argv)>;

// Runs MainQM.  The program's output is captured (fd 1) and returned in
// out, not echoed: qmsim's main writes it to standard output.  Notes on
// ignored events and skipped snapshots go to standard error.
RunResult RunScene(const nlohmann::json &scene, const std::vector<std::string> &args,
                   const RunOptions &options = {}, const std::string &sceneName = "scene");
// A scene file's bytes; status 2 when they are not JSON (line, column and
// the reason), give a key twice in one object or hold a NUL in a string.
RunResult RunSceneText(std::string_view text, const std::vector<std::string> &args,
                       const RunOptions &options = {}, const std::string &sceneName = "scene");
RunResult RunSceneFile(const std::string &path, const std::vector<std::string> &args,
                       const RunOptions &options = {});
// RunScene with another program in MainQM's place, for driving the
// platform through the library handles from a test.
RunResult RunProgram(const nlohmann::json &scene, const Program &program,
                     const std::vector<std::string> &args, const RunOptions &options = {},
                     const std::string &sceneName = "scene");

// The report as qmsim writes it, indented.  Its floats print as the floats
// they came from: nlohmann's printer finds the shortest digits of a
// single-precision value where it does not always for the double read from
// them (1.0006467 would print as 1.0006466999999999).
std::string ReportText(const nlohmann::json &report);

// The program's output as the report's lines: split at each newline, the
// last line kept when unterminated, ISO-8859-1 made UTF-8.
std::vector<std::string> OutputLines(const std::string &bytes);

}  // namespace qmsim
