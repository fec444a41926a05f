// A mirror whose connection the server closes (xkill) never reaches its own
// end: its master devices still go, through its second connection, and the
// line it leaves says the server closed the connection.  With the server
// itself gone the line says the connection was lost.
#include <sstream>

#include "fixture.h"

namespace qmtest {
namespace {

// The masters `xinput list` shows for that process.
bool HasMasters(const XTools &x, pid_t pid)
{
    const Result r = qmtest::Run({"xinput", "list", "--name-only"}, x.Environment());
    const std::string name = "quadmirror-" + std::to_string(pid) + " ";
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name, 0) == 0) return true;
    return false;
}

std::string LastLine(const std::string &out)
{
    if (out.size() < 2) return out;
    const std::size_t start = out.rfind('\n', out.size() - 2);
    return out.substr(start == std::string::npos ? 0 : start + 1);
}

enum class End { Killed, ServerGone };

struct LostCase {
    const char *name;
    End end;
    const char *line;
};

void PrintTo(const LostCase &c, std::ostream *os) { *os << c.name; }

class LostConnectionTest : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostConnectionTest, SaysWhatHappenedAndLeavesNoDevice)
{
    QM_REQUIRE_X_TOOLS();
    const LostCase &c = GetParam();
    XSession session(ServerOptions{1024, 768, true, true});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    session.Start({"xev", "-geometry", "240x180+40+60"});
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);
    MirrorRun run(session, {"320", "240", "0", "1", "1"},
                  Env{{{"QUADMIRROR_TEST_PAUSE", "500"}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    Child &qm = run.Process();
    ASSERT_TRUE(HasMasters(x, qm.Pid())) << "no master pair to leave behind";

    if (c.end == End::Killed) {
        std::ostringstream id;
        id << "0x" << std::hex << run.Window();
        const Result kill = qmtest::Run({"xkill", "-id", id.str()}, x.Environment());
        ASSERT_EQ(kill.exit, 0) << kill.out << kill.err;
    } else {
        session.KillServer();
    }
    const std::optional<int> code = qm.WaitExit(Seconds(30));
    ASSERT_TRUE(code) << "still running; stdout: " << qm.Out() << " stderr: " << qm.Err();
    qm.Drain();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(LastLine(qm.Out()), std::string(c.line) + "\n") << qm.Out();
    if (c.end == End::Killed) {
        EXPECT_FALSE(HasMasters(x, qm.Pid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LostConnectionTest,
                         ::testing::Values(LostCase{"Killed", End::Killed,
                                                    "ERROR: The X server closed the connection"},
                                           LostCase{"ServerGone", End::ServerGone,
                                                    "ERROR: Lost the connection to the X server"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
