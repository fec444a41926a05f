// -h, --help and --version as the first argument are answered before any
// display is opened; anywhere else they are the program's own arguments.
#include <gtest/gtest.h>

#include "process.h"

namespace qmtest {
namespace {

const char kUsage[] = "Usage: quadmirror [width height [angle [skip [copyinput]]]]\n"
                      "       quadmirror -h | --help | --version\n";

struct OptionCase {
    const char *name;
    std::vector<std::string> args;
    std::string out;  // what stdout starts with
};

void PrintTo(const OptionCase &c, std::ostream *os) { *os << c.name; }

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, PrintsWithoutADisplayAndExitsZero)
{
    std::vector<std::string> argv{QUADMIRROR_PATH};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    Env env;
    env.unset = {"DISPLAY"};
    const Result r = qmtest::Run(argv, env);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out.substr(0, GetParam().out.size()), GetParam().out) << r.out;
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    FirstArgument, OptionTest,
    ::testing::Values(
        OptionCase{"h", {"-h"}, kUsage}, OptionCase{"help", {"--help"}, kUsage},
        OptionCase{"helpThenNumbers", {"--help", "320", "200"}, kUsage},
        OptionCase{"version", {"--version"}, std::string("quadmirror ") + QM_VERSION + "\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OptionTest, UsageNamesEveryNumberAndTheManualPage)
{
    Env env;
    env.unset = {"DISPLAY"};
    const Result r = qmtest::Run({QUADMIRROR_PATH, "--help"}, env);
    for (const char *word : {"width height", "angle", "skip", "copyinput", "man quadmirror"}) {
        SCOPED_TRACE(word);
        EXPECT_NE(r.out.find(word), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.back(), '\n');
}

// Only the first argument is looked at: later ones reach the program, which
// prompts, then finds no display to open its libraries on.
TEST(OptionTest, ALaterOptionReachesTheProgram)
{
    Env env;
    env.unset = {"DISPLAY"};
    // The pause is not what is tested here.
    env.set = {{"QUADMIRROR_TEST_PAUSE", "100"}};
    const Result r = qmtest::Run({QUADMIRROR_PATH, "320", "--help"}, env, Seconds(30));
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "Now click the window you want to clone within 10 secondes...\n"
                     "ERROR: Cant open a library \n");
}

}  // namespace
}  // namespace qmtest
