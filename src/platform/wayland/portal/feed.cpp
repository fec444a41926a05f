#include "platform/wayland/portal/feed.h"

#include <utility>

namespace qmw {

FeedFrame &Feed::BeginWrite(int width, int height, Region damage, Region *copy)
{
    const Region whole{0, 0, width, height};
    damage = damage.Empty() ? whole : Intersect(damage, whole);
    for (Region &stale : stale_) stale = Union(stale, damage);
    FeedFrame &slot = slots_[back_];
    if (slot.width != width || slot.height != height) {
        // Only a change of size allocates; the vector keeps its room.
        slot.pixels.resize(size_t(width) * size_t(height));
        slot.width = width;
        slot.height = height;
        stale_[back_] = whole;
    }
    *copy = stale_[back_];
    stale_[back_] = {};
    return slot;
}

void Feed::Publish()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(back_, middle_);
    fresh_ = true;
    state_.width = slots_[middle_].width;
    state_.height = slots_[middle_].height;
    ++state_.frames;
}

void Feed::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_.closed = true;
}

const FeedFrame *Feed::Latest()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.closed || state_.frames == 0) return nullptr;
    if (fresh_) {
        std::swap(front_, middle_);
        fresh_ = false;
    }
    return &slots_[front_];
}

FeedState Feed::State() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

}  // namespace qmw
