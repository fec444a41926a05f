// Another program's window title on the program's standard output: its
// control characters could drive the terminal (retitle it, clear it, fake a
// line), and its length is the other program's to choose.
#include <string>

#include "fixture.h"
#include "test_windows.h"

namespace qmtest {
namespace {

struct TitleCase {
    const char *label;
    std::string title;  // ISO-8859-1, as WM_NAME carries it
    std::string line;   // what the source line must read
};

void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.label; }

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, TheSourceLineShowsNoControlCharacterAndIsCut)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{800, 600, true, false});
    ASSERT_TRUE(session.Ok()) << session.Why();
    TestWindows windows(session.Display());
    ASSERT_TRUE(windows.Ok());
    const std::optional<WindowId> source =
        windows.Show(GetParam().title, 40, 60, TestPattern(64, 48));
    ASSERT_TRUE(source);
    Env env;
    env.set = {{"LC_ALL", "C.UTF-8"}};
    env.unset = {"LANG", "LC_CTYPE"};
    MirrorRun run(session, {"100", "80"}, env);
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    run.Process().Stop();
    run.Process().Drain();
    EXPECT_EQ(run.Process().Out(),
              "Now click the window you want to clone within 10 secondes...\n" + GetParam().line);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(
        // Retitle the terminal, clear it, colour it, and a line of its own.
        TitleCase{"Escapes",
                  "a\x1b]0;owned\x07"
                  "b\x1b[2J\x1b[31mc\rd\ne\x9b"
                  "1mf\x7f",
                  "Source window is 'a?]0;owned?b?[2J?[31mc?d?e?1mf?' \n"},
        // Latin-1 letters are text, not controls.
        TitleCase{"Letters", "Gr\xfc\xdf"
                             "e",
                  "Source window is 'Gr\xc3\xbc\xc3\x9f"
                  "e' \n"},
        // 5,000 bytes: the line stops at 512, its newline kept.
        TitleCase{"Long", Repeat('x', 5000),
                  ("Source window is '" + Repeat('x', 5000)).substr(0, 512) + "\n"}),
    [](const auto &info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qmtest
