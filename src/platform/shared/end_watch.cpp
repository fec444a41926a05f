#include "platform/shared/end_watch.h"

#include <cstdio>
#include <cstdlib>

#include "platform/shared/signals.h"

namespace shared {

EndWatch::EndWatch(std::chrono::milliseconds deadline, const std::atomic<int> &status)
    : deadline_(deadline), status_(status), thread_([this] { Run(); })
{}

EndWatch::~EndWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
}

void EndWatch::Arm()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        armed_ = true;
    }
    cv_.notify_one();
}

void EndWatch::Run()
{
    std::unique_lock<std::mutex> lock(m_);
    // A signal cannot wake a thread safely: it is looked for a few times a
    // second, which costs nothing next to the deadline.
    while (!stop_ && !armed_ && !CloseSignalled())
        cv_.wait_for(lock, std::chrono::milliseconds(200));
    if (stop_) return;
    if (cv_.wait_for(lock, deadline_, [&] { return stop_; })) return;
    std::fflush(stdout);
    std::fputs("quadmirror: the X server did not answer; ending without it\n", stderr);
    std::_Exit(status_.load());
}

}  // namespace shared
