// Every input a fuzz target ever failed on, and every seed, fed again to
// the same entry point in the ordinary test run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "targets.h"

namespace {

namespace fs = std::filesystem;

// The two platforms cannot share a binary: one replay for each.
const qmfuzz::Target kTargets[] = {
#ifdef QM_FUZZ_X11
    {"x11", qmfuzz::X11},
#else
    {"scene", qmfuzz::Scene},
    {"command_line", qmfuzz::CommandLine},
    {"text", qmfuzz::Text},
#endif
};

struct Input {
    const qmfuzz::Target *target;
    fs::path file;
    friend void PrintTo(const Input &in, std::ostream *os) { *os << in.file.string(); }
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    for (const qmfuzz::Target &t : kTargets)
        for (const char *kind : {"regressions", "corpus"}) {
            fs::path dir = fs::path(QM_FUZZ_DIR) / kind / t.name;
            if (!fs::is_directory(dir)) continue;
            std::vector<fs::path> files;
            for (const auto &entry : fs::directory_iterator(dir))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path &f : files) inputs.push_back({&t, f});
        }
    return inputs;
}

class FuzzReplayTest : public ::testing::TestWithParam<Input> {};

TEST_P(FuzzReplayTest, RunsCleanly)
{
    const Input &in = GetParam();
    std::ifstream file(in.file, std::ios::binary);
    ASSERT_TRUE(file) << in.file;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(in.target->run(bytes.data(), bytes.size()), 0);
}

std::string Name(const ::testing::TestParamInfo<Input> &info)
{
    std::string name = info.param.file.parent_path().parent_path().filename().string() + "_" +
                       info.param.target->name + "_" + info.param.file.filename().string();
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzReplayTest, ::testing::ValuesIn(Inputs()), Name);

// The folders are where the fuzzers and this test look: never empty.
TEST(FuzzReplay, EveryTargetHasSeeds)
{
    for (const qmfuzz::Target &t : kTargets) {
        SCOPED_TRACE(t.name);
        fs::path dir = fs::path(QM_FUZZ_DIR) / "corpus" / t.name;
        EXPECT_TRUE(fs::is_directory(dir) && !fs::is_empty(dir));
    }
}

}  // namespace
