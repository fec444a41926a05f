// The shared windows' PipeWire streams, one per window, on the portal's
// remote, run by a thread loop of their own.  Each frame lands in its
// window's Feed; the wake fd is written on every frame, size change and end.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/portal/casting.h"
#include "platform/wayland/portal/feed.h"

namespace qmw {

class Streams {
public:
    // Takes fd (the portal's PipeWire remote) in every case.
    static std::unique_ptr<Streams> Connect(int fd, const std::vector<uint32_t> &nodes, int wake_fd,
                                            std::string *why);
    ~Streams();
    Streams(const Streams &) = delete;
    Streams &operator=(const Streams &) = delete;

    Feed &At(int index);
    // Waits until every stream has been negotiated or has failed, at most
    // `limit` (or until stop says so); a stream not negotiated by then is
    // ended.  The number that failed, the first failure in *why.
    int Settle(std::chrono::milliseconds limit, const Casting::StopAsked &stop, std::string *why);

    struct Loop;
    struct Stream;

private:
    Streams();
    std::unique_ptr<Loop> loop_;
};

}  // namespace qmw
