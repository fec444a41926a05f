// Child processes for the X tests: started with posix_spawn, their output
// collected, stopped and reaped when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qmtest {

using Seconds = std::chrono::duration<double>;

// Under CI (CI=true) a test that lacks what it needs fails instead of
// skipping.
bool InCi();

struct Env {
    // Added to (or replacing in) the test's own environment.
    std::vector<std::pair<std::string, std::string>> set;
    // Taken out of it.
    std::vector<std::string> unset;
};

class Child {
public:
    // stdout (and stderr, kept apart) are collected when capture is true,
    // thrown away otherwise.
    Child(const std::vector<std::string> &argv, const Env &env, bool capture);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    std::string Out() const;
    std::string Err() const;
    // True once the text has appeared on stdout.
    bool WaitForOut(const std::string &text, Seconds timeout) const;
    // The exit code, or none while it runs (or when it died of a signal:
    // then Signal() tells which).
    std::optional<int> WaitExit(Seconds timeout);
    int Signal() const { return signal_; }
    bool Running();
    void Stop();
    // Waits until both output streams have been read to their end.
    void Drain();

private:
    void Reap(int options);

    pid_t pid_ = -1;
    std::optional<int> exit_;
    int signal_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable grew_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
};

struct Result {
    int exit = -1;
    std::string out;
    std::string err;
};
// Runs a command to its end (killed after timeout).
Result Run(const std::vector<std::string> &argv, const Env &env, Seconds timeout = Seconds(20));

// Whether an executable of that name is on PATH.
bool OnPath(const std::string &name);

}  // namespace qmtest
