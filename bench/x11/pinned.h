// The X server and this thread held to the first few cores this process
// may use, for as long as it lives: a small machine's figures on a large
// one.  Programs started meanwhile go under Taskset() to share them.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace qmbench {

class Pinned {
public:
    // cores 0: nothing is pinned.  Fewer cores than asked: Ok() is false.
    Pinned(pid_t server, int cores);
    ~Pinned();
    Pinned(const Pinned &) = delete;
    Pinned &operator=(const Pinned &) = delete;

    bool Ok() const { return ok_; }
    // "taskset -c <cores>" to put before a command, or nothing.
    std::vector<std::string> Taskset() const;

private:
    std::vector<pid_t> Tasks() const;  // the server's threads

    pid_t server_;
    bool pinned_ = false, ok_ = true;
    cpu_set_t before_{}, now_{};
    std::string list_;
};

}  // namespace qmbench
