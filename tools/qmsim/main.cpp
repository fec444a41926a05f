// qmsim: runs the program on the machine a scene file describes.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "scene/atomic_file.h"
#include "scene/runner.h"

namespace {

int Usage(const char *problem)
{
    std::cerr << "qmsim: " << problem << "\n"
              << "usage: qmsim [--report FILE] [--snapshots DIR] SCENE [ARG...]\n";
    return 2;
}

// A reader that quits early is a failed standard output (status 6), not
// the end of qmsim: its report still gets written.  A signal that ends it
// takes the half-written temporary files with it.
void SetUpSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    qmsim::RemoveTemporaryFilesOnSignals();
}

}  // namespace

int main(int argc, char **argv)
{
    // Only as the first word, as quadmirror reads them: a scene file of
    // such a name is still reached after "--".
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0 ||
                     std::strcmp(argv[1], "--version") == 0)) {
        const char *text =
            std::strcmp(argv[1], "--version") == 0
                ? "qmsim " QM_VERSION "\n"
                : "Usage: qmsim [--report FILE] [--snapshots DIR] [--] SCENE [ARG...]\n"
                  "       qmsim -h | --help | --version\n"
                  "Runs quadmirror on the in-memory desktop the scene file SCENE describes.\n"
                  "  --report FILE    write the run's report (JSON) to FILE\n"
                  "  --snapshots DIR  write the scene's snapshots (PNG files) into DIR\n"
                  "  ARG...           the program's command line:\n"
                  "                   [width height [angle [skip [copyinput]]]]\n"
                  "Exit status: the program's (0); 2 an unusable scene or command line;\n"
                  "3 a misuse or a limit passed; 4, 5, 6 the report, a snapshot or standard\n"
                  "output not written.  See man qmsim for the scene file.\n";
        if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
            std::cerr << "qmsim: cannot write standard output: " << std::strerror(errno) << "\n";
            return qmsim::StatusStdout;
        }
        return 0;
    }
    std::string report, scene;
    qmsim::RunOptions options;
    int i = 1;
    for (; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--") {
            i++;
            break;
        }
        if (word == "--report" || word == "--snapshots") {
            if (i + 1 >= argc) return Usage((word + " needs a value").c_str());
            if (!*argv[i + 1]) return Usage((word + " needs a name, not an empty one").c_str());
            (word == "--report" ? report : options.snapshot_dir) = argv[++i];
            continue;
        }
        if (word.rfind("--", 0) == 0) return Usage(("unknown option " + word).c_str());
        break;
    }
    if (i >= argc) return Usage("no scene");
    scene = argv[i++];
    std::vector<std::string> args(argv + i, argv + argc);
    SetUpSignals();

    qmsim::RunResult result = qmsim::RunSceneFile(scene, args, options);
    if (!result.message.empty()) std::cerr << "qmsim: " << result.message << "\n";
    if (result.status == 2) return 2;  // nothing ran: nothing to write

    // Snapshots were written by the run (status 5 when one failed); then
    // the program's output and the report.  The first failure decides.
    int failed = result.status == qmsim::StatusSnapshots ? result.status : 0;
    errno = 0;
    if (std::fwrite(result.out.data(), 1, result.out.size(), stdout) != result.out.size() ||
        std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::string problem = "cannot write standard output: " + std::string(std::strerror(errno));
        std::cerr << "qmsim: " << problem << "\n";
        if (!failed) failed = qmsim::StatusStdout;
        std::string past = qmsim::RecordOutputFailure(result, problem);
        if (!past.empty()) std::cerr << "qmsim: " << past << "\n";
    }
    if (!report.empty() && !result.report_text.empty()) {
        std::string problem = qmsim::WriteFileAtomically(report, result.report_text);
        if (!problem.empty()) {
            std::cerr << "qmsim: cannot write the report " << report << ": " << problem << "\n";
            if (!failed) failed = qmsim::StatusReport;
        }
    }
    if (failed) return failed;
    if (result.status != 0) return result.status;
    return result.report["exit_code"].get<int>();
}
