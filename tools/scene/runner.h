// Runs the program, or any stand-in for it, on a scene's machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

struct RunResult {
    int status = 0;       // 0 ok, 2 bad scene, 3 misuse or limit
    std::string message;  // qmsim's own words for status 2 and 3
    nlohmann::json report;
    std::string out;  // the program's stdout bytes
    std::vector<Snapshot> snapshots;
};

// The program's entry as the runner calls it: argv[0] is "quadmirror".
using Program = std::function<int(int argc, char **argv)>;

// Runs MainQM.  The program's output is captured (fd 1) and returned in
// out, not echoed: qmsim's main writes it to standard output.  Notes on
// ignored events and skipped snapshots go to standard error.
RunResult RunScene(const nlohmann::json &scene, const std::vector<std::string> &args,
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
