#include "pinned.h"

#include <filesystem>

namespace qmbench {

Pinned::Pinned(pid_t server, int cores) : server_(server)
{
    if (cores <= 0) return;
    if (sched_getaffinity(0, sizeof before_, &before_) != 0) {
        ok_ = false;
        return;
    }
    CPU_ZERO(&now_);
    int taken = 0;
    for (int i = 0; i < CPU_SETSIZE && taken < cores; i++) {
        if (!CPU_ISSET(i, &before_)) continue;
        CPU_SET(i, &now_);
        if (taken++) list_ += ',';
        list_ += std::to_string(i);
    }
    if (taken < cores) {
        ok_ = false;
        return;
    }
    pinned_ = true;
    // Every thread of the server, as some servers draw on threads of their own.
    for (pid_t task : Tasks())
        if (sched_setaffinity(task, sizeof now_, &now_) != 0) ok_ = false;
    if (sched_setaffinity(0, sizeof now_, &now_) != 0) ok_ = false;
}

Pinned::~Pinned()
{
    if (!pinned_) return;
    for (pid_t task : Tasks()) sched_setaffinity(task, sizeof before_, &before_);
    sched_setaffinity(0, sizeof before_, &before_);
}

std::vector<std::string> Pinned::Taskset() const
{
    if (!pinned_) return {};
    return {"taskset", "-c", list_};
}

std::vector<pid_t> Pinned::Tasks() const
{
    std::vector<pid_t> tasks;
    std::error_code ec;
    const std::filesystem::path dir = "/proc/" + std::to_string(server_) + "/task";
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
        tasks.push_back((pid_t)std::stol(entry.path().filename().string()));
    return tasks;
}

}  // namespace qmbench
