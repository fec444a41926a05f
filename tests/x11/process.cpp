#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "eventually.h"

extern char **environ;

namespace qmtest {

bool InCi()
{
    const char *ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

namespace {

std::vector<std::string> MergedEnvironment(const Env &env)
{
    std::vector<std::string> out;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // A Wayland session the tests run in must not reach the children:
        // quadmirror would start quadmirror-wayland there.  Set again only
        // by a test that names it.
        bool dropped = name == "WAYLAND_DISPLAY";
        for (const auto &s : env.set) dropped |= s.first == name;
        for (const auto &u : env.unset) dropped |= u == name;
        if (!dropped) out.push_back(entry);
    }
    for (const auto &s : env.set) out.push_back(s.first + "=" + s.second);
    return out;
}

std::vector<char *> Pointers(std::vector<std::string> &strings)
{
    std::vector<char *> out;
    for (std::string &s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

void ReadAll(int fd, std::string &into, std::mutex &mutex, std::condition_variable &grew)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        {
            std::lock_guard<std::mutex> lock(mutex);
            into.append(buffer, (std::size_t)n);
        }
        grew.notify_all();
    }
    close(fd);
    grew.notify_all();
}

}  // namespace

Child::Child(const std::vector<std::string> &argv, const Env &env, bool capture)
{
    std::vector<std::string> args = argv, envs = MergedEnvironment(env);
    std::vector<char *> argp = Pointers(args), envp = Pointers(envs);
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (capture && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
    // A group of its own, so that stopping it reaches what it started.
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attrs, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], &actions, &attrs, argp.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attrs);
    posix_spawn_file_actions_destroy(&actions);
    if (out[1] >= 0) close(out[1]);
    if (err[1] >= 0) close(err[1]);
    if (out[0] >= 0)
        outReader_ =
            std::thread(ReadAll, out[0], std::ref(out_), std::ref(mutex_), std::ref(grew_));
    if (err[0] >= 0)
        errReader_ =
            std::thread(ReadAll, err[0], std::ref(err_), std::ref(mutex_), std::ref(grew_));
}

Child::~Child()
{
    Stop();
    Drain();
}

void Child::Drain()
{
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
}

std::string Child::Out() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string Child::Err() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

bool Child::WaitForOut(const std::string &text, Seconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return grew_.wait_for(lock, timeout, [&] { return out_.find(text) != std::string::npos; });
}

void Child::Reap(int options)
{
    if (pid_ <= 0 || exit_ || signal_) return;
    int status = 0;
    if (waitpid(pid_, &status, options) != pid_) return;
    if (WIFEXITED(status)) exit_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
}

bool Child::Running()
{
    Reap(WNOHANG);
    return pid_ > 0 && !exit_ && !signal_;
}

std::optional<int> Child::WaitExit(Seconds timeout)
{
    Eventually(
        timeout, [&] { return !Running(); }, std::chrono::milliseconds(20));
    return exit_;
}

void Child::Stop()
{
    if (!Running()) return;
    kill(-pid_, SIGTERM);
    const bool ended = WaitExit(Seconds(3)) || signal_;
    // Also once the leader has ended: what it started may linger in its
    // group (xfwm4 under dbus-run-session was seen to hang in its own
    // SIGTERM handler) and hold the output pipes open, so that Drain would
    // never end.  The group's number stays taken while any of it lives.
    kill(-pid_, SIGKILL);
    if (!ended) Reap(0);
}

Result Run(const std::vector<std::string> &argv, const Env &env, Seconds timeout)
{
    Child child(argv, env, true);
    Result r;
    if (!child.Started()) return r;
    const std::optional<int> code = child.WaitExit(timeout);
    child.Stop();
    child.Drain();
    r.exit = code.value_or(-1);
    r.out = child.Out();
    r.err = child.Err();
    return r;
}

bool OnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace qmtest
