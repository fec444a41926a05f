#include "platform/x11/pixels/bands.h"

namespace qmx {

Bands::Bands(int helpers)
{
    for (int i = 0; i < helpers; i++) workers_.emplace_back([this] { Work(); });
}

Bands::~Bands()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : workers_) t.join();
}

// Takes items until none are left; called with the lock held.
void Bands::Drain(std::unique_lock<std::mutex> &lock)
{
    while (job_ && next_ < count_) {
        const int item = next_++;
        running_++;
        const std::function<void(int)> *job = job_;
        lock.unlock();
        (*job)(item);
        lock.lock();
        running_--;
    }
    if (next_ >= count_ && running_ == 0) done_.notify_all();
}

void Bands::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The generation at construction: a worker that starts only after the
    // first Run has begun still joins in.
    unsigned long seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        Drain(lock);
    }
}

void Bands::Run(int count, const std::function<void(int)> &job)
{
    if (workers_.empty() || count <= 1) {
        for (int i = 0; i < count; i++) job(i);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    generation_++;
    wake_.notify_all();
    Drain(lock);
    done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
    job_ = nullptr;
}

}  // namespace qmx
