// qmsim: runs the program on the machine a scene file describes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "scene/runner.h"

namespace {

int Usage(const char *problem)
{
    std::cerr << "qmsim: " << problem << "\n"
              << "usage: qmsim [--report FILE] [--snapshots DIR] SCENE [ARG...]\n";
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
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
            (word == "--report" ? report : options.snapshot_dir) = argv[++i];
            continue;
        }
        if (word.rfind("--", 0) == 0) return Usage(("unknown option " + word).c_str());
        break;
    }
    if (i >= argc) return Usage("no scene");
    scene = argv[i++];
    std::vector<std::string> args(argv + i, argv + argc);

    qmsim::RunResult result = qmsim::RunSceneFile(scene, args, options);
    std::fwrite(result.out.data(), 1, result.out.size(), stdout);
    std::fflush(stdout);
    if (!result.message.empty()) std::cerr << "qmsim: " << result.message << "\n";
    if (result.status == 2 && result.report.is_null()) return 2;
    if (!report.empty()) {
        std::ofstream file(report, std::ios::binary);
        file << qmsim::ReportText(result.report);
        if (!file) {
            std::cerr << "qmsim: cannot write " << report << "\n";
            return 2;
        }
    }
    if (result.status != 0) return result.status;
    return result.report["exit_code"].get<int>();
}
