#include "scene/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>

#include "platform/libraries.h"
#include "platform/sim/sim.h"
#include "platform/sim/text.h"
#include "scene/report_json.h"
#include "scene/capture.h"
#include "scene/png.h"
#include "scene/scene.h"
#include "scene/scene_text.h"
#include "state/entry.h"

namespace qmsim {

using nlohmann::json;

namespace {

struct Outcome {
    std::optional<int> exitCode;
    std::string limit;  // why the run was cut off, if it was
    std::string out;
};

Outcome Run(sim::Platform &platform, const Program &program, const std::vector<std::string> &args)
{
    Outcome outcome;
    sim::Running running(platform);
    StartupAmigaLibraries(platform.ExecBase(), platform.StartupExec(), platform.StartupDos());
    std::vector<std::string> words{"quadmirror"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    StdoutCapture capture;
    try {
        outcome.exitCode = program(static_cast<int>(words.size()), argv.data());
    } catch (const sim::RunLimit &limit) {
        outcome.limit = limit.what();
    }
    outcome.out = capture.Finish();
    platform.Finish(!outcome.exitCode);
    return outcome;
}

json Report(const sim::Platform &platform, const Outcome &outcome)
{
    const sim::Recorder &r = platform.Record();
    return {
        {"exit_code", outcome.exitCode ? json(*outcome.exitCode) : json(nullptr)},
        {"ticks", platform.Clock()},
        {"turns", platform.Turns()},
        {"dropped", platform.Dropped()},
        {"stdout", OutputLines(outcome.out)},
        {"calls", r.Calls()},
        {"titles", r.Titles()},
        {"forwarded", r.ForwardedMessages()},
        {"pixels", r.Pixels()},
        {"errors", r.Errors()},
    };
}

std::string Misuses(const json &errors)
{
    const json &first = errors.front();
    std::ostringstream text;
    text << "the platform caught " << errors.size() << (errors.size() == 1 ? " misuse" : " misuses")
         << "; the first, at tick " << first["tick"].get<int64_t>() << " in "
         << first["call"].get<std::string>() << ": " << first["what"].get<std::string>();
    return text.str();
}

RunResult OutOfMemory(const std::string &sceneName)
{
    RunResult result;
    result.status = 2;
    result.message = sceneName + ": not enough memory to load the scene";
    return result;
}

json OutputError(const json &report, const std::string &what)
{
    return {{"tick", report["ticks"]}, {"call", "output"}, {"what", what}};
}

// report_text from report; when past max_report_bytes, empty and the words
// that say so.
std::string RenderReport(RunResult &result)
{
    result.report_text = ReportText(result.report);
    if (static_cast<int64_t>(result.report_text.size()) <= result.max_report_bytes) return {};
    std::string past = "the report would be " + std::to_string(result.report_text.size()) +
                       " bytes, past max_report_bytes (" +
                       std::to_string(result.max_report_bytes) + "): not written";
    result.report_text.clear();
    return past;
}

std::string WriteSnapshots(const std::string &dir, const std::vector<Snapshot> &shots)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot make " + dir + ": " + ec.message();
    for (const Snapshot &shot : shots) {
        std::string problem = WritePng((std::filesystem::path(dir) / shot.file).string(), shot);
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace

std::string ReportText(const json &report)
{
    using FloatJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                           std::uint64_t, float>;
    return FloatJson(report).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::vector<std::string> OutputLines(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(sim::Latin1ToUtf8(std::string_view(bytes).substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

RunResult RunProgram(const json &scene, const Program &program,
                     const std::vector<std::string> &args, const RunOptions &options,
                     const std::string &sceneName)
{
    RunResult result;
    std::optional<sim::Platform> platform;
    try {
        sim::Config config = LoadScene(scene);
        config.recordCalls = options.record_calls;
        result.max_report_bytes = config.maxReportBytes;
        platform.emplace(std::move(config));
    } catch (const SceneError &e) {
        result.status = 2;
        result.message = sceneName + ": " + (e.Field().empty() ? "" : e.Field() + ": ") + e.what();
        return result;
    } catch (const std::bad_alloc &) {
        return OutOfMemory(sceneName);
    }

    Outcome outcome = Run(*platform, program, args);
    for (const std::string &note : platform->Notes())
        std::cerr << "qmsim: " << sceneName << ": " << note << "\n";
    result.report = Report(*platform, outcome);
    result.out = std::move(outcome.out);
    result.snapshots = std::move(platform->Snapshots());

    const json &errors = result.report["errors"];
    if (!outcome.limit.empty()) {
        result.status = 3;
        result.message = outcome.limit + " at tick " + std::to_string(platform->Clock()) +
                         ": cut off there, so any later close was lost";
        if (!errors.empty()) result.message += "; " + Misuses(errors);
    } else if (!errors.empty()) {
        result.status = 3;
        result.message = Misuses(errors);
    }
    std::string problem;
    if (!options.snapshot_dir.empty()) {
        problem = WriteSnapshots(options.snapshot_dir, result.snapshots);
        if (!problem.empty()) {
            result.status = StatusSnapshots;
            result.report["errors"].push_back(OutputError(result.report, problem));
        }
    }
    std::string past = RenderReport(result);
    if (!past.empty()) {
        if (result.status != StatusSnapshots) result.status = StatusCaught;
        result.message = result.message.empty() ? past : result.message + "; " + past;
    }
    if (!problem.empty())
        result.message = result.message.empty() ? problem : result.message + "; " + problem;
    return result;
}

std::string RecordOutputFailure(RunResult &result, const std::string &what)
{
    if (!result.report.is_object()) return {};
    result.report["errors"].push_back(OutputError(result.report, what));
    if (result.report_text.empty()) return {};  // past the budget already: nothing to write
    return RenderReport(result);
}

RunResult RunScene(const json &scene, const std::vector<std::string> &args,
                   const RunOptions &options, const std::string &sceneName)
{
    return RunProgram(scene, MainQM, args, options, sceneName);
}

RunResult RunSceneText(std::string_view text, const std::vector<std::string> &args,
                       const RunOptions &options, const std::string &sceneName)
{
    json scene;
    try {
        scene = ParseSceneText(text);
    } catch (const SceneError &e) {
        RunResult result;
        result.status = 2;
        result.message =
            sceneName + ": " + (e.Field().empty() ? "not JSON: " : e.Field() + ": ") + e.what();
        return result;
    } catch (const std::bad_alloc &) {
        return OutOfMemory(sceneName);
    }
    return RunScene(scene, args, options, sceneName);
}

RunResult RunSceneFile(const std::string &path, const std::vector<std::string> &args,
                       const RunOptions &options)
{
    std::string text, problem;
    try {
        std::FILE *file = std::fopen(path.c_str(), "rb");
        if (!file) {
            problem = "cannot read: " + std::string(std::strerror(errno));
        } else {
            // Read one byte past the bound, and no further: /dev/zero ends.
            std::vector<char> buffer(1 << 16);
            std::size_t n;
            while (static_cast<int64_t>(text.size()) <= MaxSceneBytes &&
                   (n = std::fread(buffer.data(), 1,
                                   std::min<std::size_t>(buffer.size(),
                                                         MaxSceneBytes + 1 - text.size()),
                                   file)) > 0)
                text.append(buffer.data(), n);
            // A folder opens, then fails to read.
            if (std::ferror(file)) problem = "cannot read: " + std::string(std::strerror(errno));
            std::fclose(file);
            if (problem.empty() && static_cast<int64_t>(text.size()) > MaxSceneBytes)
                problem = "larger than " + std::to_string(MaxSceneBytes) +
                          " bytes, the most a scene may hold";
        }
    } catch (const std::bad_alloc &) {
        return OutOfMemory(path);
    }
    if (!problem.empty()) {
        RunResult result;
        result.status = 2;
        result.message = path + ": " + problem;
        return result;
    }
    return RunSceneText(text, args, options, path);
}

}  // namespace qmsim
