// -h, --help and --version as the first argument are answered before any
// display is opened; anywhere else they are the program's own arguments.
// Any other word beginning with "--" is refused with the usage and exit 2.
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
// prompts, then finds no display to open its libraries on, and fails.
TEST(OptionTest, ALaterOptionReachesTheProgram)
{
    Env env;
    env.unset = {"DISPLAY"};
    // The pause is not what is tested here.
    env.set = {{"QUADMIRROR_TEST_PAUSE", "100"}};
    const Result r = qmtest::Run({QUADMIRROR_PATH, "320", "--help"}, env, Seconds(30));
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "Now click the window you want to clone within 10 secondes...\n"
                     "ERROR: Cant open a library \n");
}

struct RefusedCase {
    const char *name;
    std::vector<std::string> args;
    const char *word;
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class UnknownOptionTest : public ::testing::TestWithParam<RefusedCase> {};

// Refused at once, before the prompt or any display: the display given is
// one nobody could open, so reaching the program would show.
TEST_P(UnknownOptionTest, PrintsTheUsageAndExitsTwo)
{
    std::vector<std::string> argv{QUADMIRROR_PATH};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    Env env;
    env.set = {{"DISPLAY", ":65000"}};
    const Result r = qmtest::Run(argv, env, Seconds(30));
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    const std::string first = std::string("quadmirror: unknown option '") + GetParam().word + "'\n";
    EXPECT_EQ(r.err.substr(0, first.size()), first) << r.err;
    EXPECT_NE(r.err.find(kUsage), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Words, UnknownOptionTest,
    ::testing::Values(RefusedCase{"Mistyped", {"--hepl"}, "--hepl"},
                      RefusedCase{"AfterNumbers", {"320", "200", "--angle=45"}, "--angle=45"},
                      RefusedCase{"DoubleDashAlone", {"--"}, "--"},
                      RefusedCase{"DashedNumber", {"320", "200", "--15"}, "--15"}),
    [](const auto &info) { return std::string(info.param.name); });

// A single dash is a sign: -15 is an angle and reaches the program, whose
// start-up then fails for want of a display.
TEST(UnknownOptionTest, NegativeNumbersStayArguments)
{
    Env env;
    env.unset = {"DISPLAY"};
    // The pause is not what this is about.
    env.set = {{"QUADMIRROR_TEST_PAUSE", "0"}};
    const Result r = qmtest::Run({QUADMIRROR_PATH, "320", "200", "-15", "-1"}, env, Seconds(30));
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "Now click the window you want to clone within 10 secondes...\n"
                     "ERROR: Cant open a library \n");
}

}  // namespace
}  // namespace qmtest
