// A deadline on ending: once a close signal has come, or the session has
// begun to let go of the server, the process has a few seconds to end.  A
// server that stopped answering would otherwise hold it for ever in a
// request that waits for the answer (a frame's sync, the devices' removal).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace shared {

// The deadline a session gives its ending: long enough for a busy server,
// short enough that the user does not reach for kill -9.
inline constexpr std::chrono::seconds kEndingDeadline{5};

class EndWatch {
public:
    // status: the exit status if the deadline passes, read then.
    EndWatch(std::chrono::milliseconds deadline, const std::atomic<int> &status);
    ~EndWatch();
    EndWatch(const EndWatch &) = delete;
    EndWatch &operator=(const EndWatch &) = delete;

    // The ending has begun.
    void Arm();

private:
    void Run();

    const std::chrono::milliseconds deadline_;
    const std::atomic<int> &status_;
    std::mutex m_;
    std::condition_variable cv_;
    bool armed_ = false, stop_ = false;
    std::thread thread_;
};

}  // namespace shared
