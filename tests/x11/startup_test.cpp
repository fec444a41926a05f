// Without a display, or on one without RENDER, the library set cannot be
// opened: the program says so after its prompt and pause, and exits 0.
#include "fixture.h"

namespace qmtest {
namespace {

struct StartupCase {
    const char *name;
    bool server;  // an X server without RENDER, or none at all
};

void PrintTo(const StartupCase &c, std::ostream *os) { *os << c.name; }

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, ReportsTheMissingLibraryAndExitsZero)
{
    std::unique_ptr<XSession> session;
    Env env;
    if (GetParam().server) {
        QM_REQUIRE_X_TOOLS();
        session = std::make_unique<XSession>(ServerOptions{640, 480, false, false});
        ASSERT_TRUE(session->Ok()) << session->Why();
        env = session->ClientEnv();
    } else {
        env.unset = {"DISPLAY"};
    }
    Child qm({QUADMIRROR_PATH, "320", "200"}, env, true);
    ASSERT_TRUE(qm.Started());
    const std::optional<int> code = qm.WaitExit(Seconds(30));
    qm.Drain();
    ASSERT_TRUE(code.has_value()) << "still running, or killed by signal " << qm.Signal()
                                  << "; stderr: " << qm.Err();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(qm.Out(), "Now click the window you want to clone within 10 secondes...\n"
                        "ERROR: Cant open a library \n");
}

INSTANTIATE_TEST_SUITE_P(Displays, StartupTest,
                         ::testing::Values(StartupCase{"NoDisplay", false},
                                           StartupCase{"NoRender", true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
