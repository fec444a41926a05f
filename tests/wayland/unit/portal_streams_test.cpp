// The streams' side of the portal against a real PipeWire: a private
// daemon and session manager, and GStreamer's pipewiresink as the window's
// producer in each pixel format.  No desktop and no portal: the fd the
// portal would hand out is a plain connection to the daemon's socket.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/wayland/portal/streams.h"

namespace qmw {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

bool OnPath(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = dirs.find(':', at);
        const std::string dir = dirs.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

// A child with its output in a file; ended by its pid.
struct Child {
    pid_t pid = -1;
    Child(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &log)
    {
        pid = fork();
        if (pid != 0) return;
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child() { Stop(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    void Stop()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(milliseconds(20));
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    bool Alive() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
};

std::string Output(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

template <typename Condition>
bool WaitFor(Condition condition, milliseconds limit)
{
    const auto until = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

// One PipeWire daemon with WirePlumber and a bus of their own, for the
// whole suite.
class PipeWireStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char *tool : {"dbus-daemon", "pipewire", "wireplumber", "gst-launch-1.0", "pw-dump"})
            if (!OnPath(tool)) missing_ += std::string(missing_.empty() ? "" : ", ") + tool;
        if (!missing_.empty()) return;
        char name[] = "/tmp/qmwpw-XXXXXX";
        if (!mkdtemp(name)) {
            missing_ = "a runtime folder";
            return;
        }
        dir_ = name;
        env_ = {"XDG_RUNTIME_DIR=" + dir_, "PIPEWIRE_RUNTIME_DIR=" + dir_,
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_ + "/bus", "HOME=" + dir_};
        bus_ = new Child({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + dir_ + "/bus"},
                         env_, dir_ + "/bus.log");
        const std::string socket = dir_ + "/pipewire-0";
        if (!WaitFor([&] { return access((dir_ + "/bus").c_str(), F_OK) == 0; }, seconds(10))) {
            missing_ = "a running dbus-daemon";
            return;
        }
        daemon_ = new Child({"pipewire"}, env_, dir_ + "/pipewire.log");
        if (!WaitFor([&] { return access(socket.c_str(), F_OK) == 0; }, seconds(10))) {
            missing_ = "a running pipewire";
            return;
        }
        manager_ = new Child({"wireplumber"}, env_, dir_ + "/wireplumber.log");
        // WirePlumber is ready once its own client shows in the graph.
        if (!WaitFor([] { return Dump().find("\"WirePlumber\"") != std::string::npos; }, seconds(20)))
            missing_ = "a running wireplumber";
    }
    static void TearDownTestSuite()
    {
        delete manager_;
        delete daemon_;
        delete bus_;
        manager_ = daemon_ = bus_ = nullptr;
        if (!dir_.empty()) [[maybe_unused]] int r = std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    void SetUp() override
    {
        if (missing_.empty()) return;
        if (const char *ci = std::getenv("CI"); ci && std::string(ci) == "true")
            FAIL() << "PipeWire cannot run here: no " << missing_;
        GTEST_SKIP() << "PipeWire cannot run here: no " << missing_;
    }

    static std::string Dump()
    {
        std::string command;
        for (const std::string &e : env_) command += e + " ";
        return Output(command + "pw-dump 2>/dev/null");
    }
    // The node id of the producer named `name`, once it is in the graph.
    static std::optional<uint32_t> NodeOf(const std::string &name)
    {
        std::optional<uint32_t> id;
        WaitFor(
            [&] {
                const auto all = nlohmann::json::parse(Dump(), nullptr, false);
                if (!all.is_array()) return false;
                for (const auto &o : all) {
                    const auto *props = o.contains("info") && o["info"].is_object() && o["info"].contains("props")
                                            ? &o["info"]["props"]
                                            : nullptr;
                    if (props && props->is_object() && props->value("node.name", "") == name) {
                        id = o["id"].get<uint32_t>();
                        return true;
                    }
                }
                return false;
            },
            seconds(10));
        return id;
    }
    // A window's stream in miniature: 64x48 of one colour, in `format`.
    std::unique_ptr<Child> Producer(const std::string &name, const std::string &format)
    {
        return std::make_unique<Child>(
            std::vector<std::string>{"gst-launch-1.0", "-q", "videotestsrc", "is-live=true", "pattern=solid-color",
                                     "foreground-color=0xff112233", "!",
                                     "video/x-raw,format=" + format + ",width=64,height=48,framerate=30/1", "!",
                                     "pipewiresink", "mode=provide",
                                     "stream-properties=props,media.class=Video/Source,node.name=" + name},
            env_, dir_ + "/" + name + ".log");
    }
    static int Connection()
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s/pipewire-0", dir_.c_str());
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    static bool Readable(int fd, milliseconds limit)
    {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, int(limit.count())) == 1;
    }

    static inline std::string missing_, dir_;
    static inline std::vector<std::string> env_;
    static inline Child *bus_ = nullptr, *daemon_ = nullptr, *manager_ = nullptr;
};

struct WakeFd {
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~WakeFd() { close(fd); }
    void Drain() const
    {
        uint64_t n;
        while (read(fd, &n, sizeof n) > 0) {
        }
    }
};

TEST_F(PipeWireStreamTest, EachFormatArrivesAsTheCompositorsWords)
{
    // R 0x11, G 0x22, B 0x33 whatever order the producer stores them in.
    for (const char *format : {"BGRx", "BGRA", "RGBx", "RGBA", "xRGB", "ARGB", "xBGR", "ABGR"}) {
        SCOPED_TRACE(format);
        const std::string name = std::string("qmtest-") + format;
        auto producer = Producer(name, format);
        const auto node = NodeOf(name);
        ASSERT_TRUE(node) << "the producer never showed in the graph";
        WakeFd wake;
        std::string why;
        auto streams = Streams::Connect(Connection(), {*node}, wake.fd, &why);
        ASSERT_TRUE(streams) << why;
        ASSERT_EQ(streams->Settle(seconds(20), {}, &why), 0) << why;
        Feed &feed = streams->At(0);
        ASSERT_TRUE(WaitFor([&] { return feed.State().frames > 0; }, seconds(20))) << "no frame came";
        EXPECT_TRUE(Readable(wake.fd, milliseconds(0))) << "a frame came and the wake fd was not written";
        const FeedFrame *frame = feed.Latest();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 48);
        ASSERT_EQ(frame->pixels.size(), 64u * 48u);
        int wrong = 0;
        for (uint32_t p : frame->pixels) wrong += (p & 0xffffff) != 0x112233;
        EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << frame->pixels[0];
    }
}

TEST_F(PipeWireStreamTest, AProducerThatEndsIsAClosedWindowAndWakesTheReader)
{
    auto producer = Producer("qmtest-ends", "BGRx");
    const auto node = NodeOf("qmtest-ends");
    ASSERT_TRUE(node);
    WakeFd wake;
    std::string why;
    auto streams = Streams::Connect(Connection(), {*node}, wake.fd, &why);
    ASSERT_TRUE(streams) << why;
    ASSERT_EQ(streams->Settle(seconds(20), {}, &why), 0) << why;
    Feed &feed = streams->At(0);
    ASSERT_TRUE(WaitFor([&] { return feed.State().frames > 0; }, seconds(20)));
    EXPECT_FALSE(feed.State().closed);

    producer->Stop();
    ASSERT_TRUE(WaitFor([&] { return feed.State().closed; }, seconds(20))) << "the window never closed";
    EXPECT_TRUE(Readable(wake.fd, milliseconds(0)));
    EXPECT_EQ(feed.Latest(), nullptr) << "a closed window still hands out frames";
}

TEST_F(PipeWireStreamTest, ANodeThatIsNotThereFailsToSettle)
{
    WakeFd wake;
    std::string why;
    // An id no object has: the stream cannot be linked and errors out.
    auto streams = Streams::Connect(Connection(), {999999}, wake.fd, &why);
    ASSERT_TRUE(streams) << why;
    EXPECT_EQ(streams->Settle(seconds(10), {}, &why), 1);
    EXPECT_NE(why, "");
}

}  // namespace
}  // namespace qmw
