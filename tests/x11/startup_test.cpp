// Without a display, on one that refuses or never answers, or on one
// without RENDER, the library set cannot be opened: the program says why
// on standard error, says so after its prompt and pause, and exits 1.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fixture.h"

namespace qmtest {
namespace {

enum class Server { None, Refusing, Silent, NoRender };

struct StartupCase {
    const char *name;
    Server server;
};

void PrintTo(const StartupCase &c, std::ostream *os) { *os << c.name; }

// A TCP port of display :N (6000 + N) on 127.0.0.1, held by the test: when
// listening, it takes connections (the kernel completes them on its own)
// and never says a word; otherwise it refuses them.
class SilentDisplay {
public:
    explicit SilentDisplay(bool listening)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return;
        // Displays far above any real server's; the first free port wins.
        for (int n = 500 + getpid() % 300; n < 1000 && number_ < 0; n++) {
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons((uint16_t)(6000 + n));
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd_, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 &&
                (!listening || listen(fd_, 8) == 0))
                number_ = n;
        }
    }
    ~SilentDisplay()
    {
        if (fd_ >= 0) close(fd_);
    }
    SilentDisplay(const SilentDisplay &) = delete;
    SilentDisplay &operator=(const SilentDisplay &) = delete;

    bool Ok() const { return number_ >= 0; }
    std::string Name() const { return "127.0.0.1:" + std::to_string(number_); }

private:
    int fd_ = -1;
    int number_ = -1;
};

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, ReportsTheMissingLibraryAndExitsOne)
{
    std::unique_ptr<XSession> session;
    std::unique_ptr<SilentDisplay> silent;
    Env env;
    std::string why;
    switch (GetParam().server) {
    case Server::None:
        env.unset = {"DISPLAY"};
        why = "no display: DISPLAY is not set";
        break;
    case Server::Refusing:
    case Server::Silent: {
        const bool listening = GetParam().server == Server::Silent;
        silent = std::make_unique<SilentDisplay>(listening);
        ASSERT_TRUE(silent->Ok()) << "no free port for a display of the test's own";
        env.set = {{"DISPLAY", silent->Name()}};
        why = listening ? "the display '" + silent->Name() + "' did not answer within 5 seconds"
                        : "cannot open display '" + silent->Name() + "'";
        break;
    }
    case Server::NoRender:
        QM_REQUIRE_X_TOOLS();
        session = std::make_unique<XSession>(ServerOptions{640, 480, false, false});
        ASSERT_TRUE(session->Ok()) << session->Why();
        env = session->ClientEnv();
        why = "the display has no RENDER extension";
        break;
    }
    Child qm({QUADMIRROR_PATH, "320", "200"}, env, true);
    ASSERT_TRUE(qm.Started());
    const std::optional<int> code = qm.WaitExit(Seconds(40));
    ASSERT_TRUE(code.has_value()) << "still running, or killed by signal " << qm.Signal()
                                  << "; stderr: " << qm.Err();
    qm.Drain();
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(qm.Err(), "quadmirror: " + why + "\n");
    EXPECT_EQ(qm.Out(), "Now click the window you want to clone within 10 secondes...\n"
                        "ERROR: Cant open a library \n");
}

INSTANTIATE_TEST_SUITE_P(Displays, StartupTest,
                         ::testing::Values(StartupCase{"NoDisplay", Server::None},
                                           StartupCase{"RefusingDisplay", Server::Refusing},
                                           StartupCase{"SilentDisplay", Server::Silent},
                                           StartupCase{"NoRender", Server::NoRender}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmtest
