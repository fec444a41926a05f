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
    // The pause's own length is TestPauseTest's: here it only comes first.
    env.set.push_back({"QUADMIRROR_TEST_PAUSE", "100"});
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

// QUADMIRROR_TEST_PAUSE caps the pause before the first window (here the
// only one, with no display to open a window on); a value that is not
// plain milliseconds leaves the program's own five seconds.  All run at
// once, so that the capped ones are judged against the others, not against
// a clock that a loaded machine would make wrong.
TEST(TestPauseTest, CapsThePauseBeforeAWindowAndIgnoresOtherValues)
{
    using Clock = std::chrono::steady_clock;
    struct PauseRun {
        const char *value;  // none: not set
        bool capped;
        std::unique_ptr<Child> qm;
        std::optional<Clock::time_point> ended;
    };
    std::vector<PauseRun> runs;
    for (auto [value, capped] :
         std::initializer_list<std::pair<const char *, bool>>{{nullptr, false},
                                                              {"300", true},
                                                              {"0", true},
                                                              {"", false},
                                                              {"abc", false},
                                                              {"-300", false},
                                                              {"+300", false},
                                                              {" 300", false},
                                                              {"300ms", false},
                                                              {"99999999999999999999999", false}})
        runs.push_back({value, capped, nullptr, std::nullopt});
    const Clock::time_point start = Clock::now();
    for (PauseRun &r : runs) {
        Env env;
        env.unset = {"DISPLAY"};
        if (r.value)
            env.set = {{"QUADMIRROR_TEST_PAUSE", r.value}};
        else
            env.unset.push_back("QUADMIRROR_TEST_PAUSE");
        r.qm = std::make_unique<Child>(std::vector<std::string>{QUADMIRROR_PATH, "320", "200"}, env,
                                       true);
        ASSERT_TRUE(r.qm->Started());
    }
    Eventually(
        Seconds(60),
        [&] {
            bool all = true;
            for (PauseRun &r : runs) {
                if (!r.ended && !r.qm->Running()) r.ended = Clock::now();
                all = all && r.ended;
            }
            return all;
        },
        std::chrono::milliseconds(20));
    std::optional<Clock::time_point> firstReal;
    for (PauseRun &r : runs) {
        SCOPED_TRACE(r.value ? "'" + std::string(r.value) + "'" : "not set");
        ASSERT_TRUE(r.ended) << "still running";
        ASSERT_EQ(r.qm->WaitExit(Seconds(1)), 1);  // no display: the start-up stops
        r.qm->Drain();
        EXPECT_EQ(r.qm->Out(), "Now click the window you want to clone within 10 secondes...\n"
                               "ERROR: Cant open a library \n");
        if (r.capped) continue;
        // 250 ticks of 20 ms, however fast the machine.
        EXPECT_GE(*r.ended - start, std::chrono::seconds(5));
        if (!firstReal || *r.ended < *firstReal) firstReal = r.ended;
    }
    for (const PauseRun &r : runs) {
        if (r.capped) {
            EXPECT_LT(*r.ended, *firstReal) << r.value << " was not shorter";
        }
    }
}

}  // namespace
}  // namespace qmtest
