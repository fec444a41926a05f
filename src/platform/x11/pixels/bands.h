// A few worker threads that split a picture into horizontal bands, each
// drawn by one of them (the caller's thread takes a share too).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qmx {

class Bands {
public:
    // helpers: threads besides the caller's.
    explicit Bands(int helpers);
    ~Bands();
    Bands(const Bands &) = delete;
    Bands &operator=(const Bands &) = delete;

    // The caller's thread and the helpers.
    int Threads() const { return (int)workers_.size() + 1; }
    // Calls job(i) for every i in [0, count), spread over the threads, and
    // returns when all have returned.
    void Run(int count, const std::function<void(int)> &job);

private:
    void Work();
    void Drain(std::unique_lock<std::mutex> &lock);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)> *job_ = nullptr;
    int count_ = 0, next_ = 0, running_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace qmx
