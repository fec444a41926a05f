// Golden scenes: qmsim runs each scene of tests/scenes, and its report and
// snapshots must match the ones kept beside the scene to the value and the
// pixel.  QM_UPDATE_GOLDEN=1 writes them anew (look at the diff before
// committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "scene/png.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Golden {
    std::string scene;
    std::string args;
    std::vector<std::string> snapshots;
};

const Golden kScenes[] = {
    {"forwarding", "320 240 0 0 1", {}},
    {"turned", "240 180 0 0", {"turned-000.png", "turned-045.png", "turned-exit.png"}},
};

json ReadJson(const fs::path &path)
{
    std::ifstream in(path);
    return json::parse(in);
}

class GoldenTest : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenTest, ReportAndPicturesMatch)
{
    const Golden &g = GetParam();
    const fs::path scenes = fs::path(QM_SOURCE_DIR) / "tests" / "scenes";
    const fs::path out =
        fs::temp_directory_path() / ("qm-golden-" + g.scene + "-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string command = std::string(QMSIM_PATH) + " --report " +
                                (out / "report.json").string() + " --snapshots " + out.string() +
                                " " + (scenes / (g.scene + ".json")).string() + " " + g.args +
                                " >" + (out / "stdout.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const bool update = std::getenv("QM_UPDATE_GOLDEN") != nullptr;
    const fs::path goldenReport = scenes / (g.scene + ".report.json");
    json report = ReadJson(out / "report.json");
    if (update) {
        std::ofstream(goldenReport) << report.dump(1) << "\n";
        for (const std::string &s : g.snapshots)
            fs::copy_file(out / s, scenes / s, fs::copy_options::overwrite_existing);
    }
    json expected = ReadJson(goldenReport);
    // Compared part by part, so that a failure says which part moved.
    for (const auto &[key, value] : expected.items()) EXPECT_EQ(report[key], value) << key;
    EXPECT_EQ(report.size(), expected.size());

    auto check = [&](const std::string &s) {
        sim::Snapshot got = qmsim::ReadPng((out / s).string());
        sim::Snapshot want = qmsim::ReadPng((scenes / s).string());
        ASSERT_GT(want.width, 0) << s;
        EXPECT_EQ(got.width, want.width) << s;
        EXPECT_EQ(got.height, want.height) << s;
        EXPECT_TRUE(got.pixels == want.pixels) << s << " differs from its golden picture";
    };
    for (const std::string &s : g.snapshots) {
        SCOPED_TRACE(s);
        check(s);
    }
    fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenTest, ::testing::ValuesIn(kScenes),
                         [](const auto &info) { return info.param.scene; });

}  // namespace
