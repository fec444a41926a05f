// One window's frames between its stream's thread and the main thread: a
// triple buffer, so that the stream never waits for the reader beyond a
// swap and the reader always finds the newest whole frame.  The stream
// copies only what changed since the slot it writes last held a frame.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/wayland/portal/pixels.h"

namespace qmw {

struct FeedFrame {
    std::vector<uint32_t> pixels;  // width x height, stride width
    int width = 0;
    int height = 0;
};

struct FeedState {
    int width = 0;  // the newest frame's size
    int height = 0;
    uint64_t frames = 0;
    bool closed = false;
};

class Feed {
public:
    // The stream's side.  The next frame is width x height, `damage` (in
    // its own coordinates; empty for "not known") what changed since the
    // last.  Returns the slot to fill and in *copy what of it must be
    // written; then Publish.
    FeedFrame &BeginWrite(int width, int height, Region damage, Region *copy);
    void Publish();
    void Close();

    // The reader's side: the newest published frame, or null before the
    // first and after the close.  Stays put until the next call.
    const FeedFrame *Latest();
    FeedState State() const;

private:
    mutable std::mutex mutex_;
    FeedFrame slots_[3];
    int middle_ = 1;  // the newest published frame's slot
    int front_ = 2;   // the reader's
    bool fresh_ = false;
    FeedState state_;

    // Only the stream's thread touches these.
    int back_ = 0;
    Region stale_[3];  // per slot, what changed since it was written
};

}  // namespace qmw
