#include "platform/x11/pixels/unchanged.h"

#include <algorithm>
#include <cstring>

namespace qmx {

namespace {

bool SameVertices(const std::vector<raster::TexVertex> &kept, const raster::TexVertex *v,
                  std::size_t count)
{
    return kept.size() == count &&
           (count == 0 || std::memcmp(kept.data(), v, count * sizeof(raster::TexVertex)) == 0);
}

}  // namespace

UnchangedFrames::UnchangedFrames(std::unique_ptr<Drawer> inner) : inner_(std::move(inner)) {}

void UnchangedFrames::OnEvent(const Event &e)
{
    auto it = windows_.find(e.window);
    if (it == windows_.end()) return;
    Shown &s = it->second;
    switch (e.kind) {
    case EventKind::Exposed:
    case EventKind::Map:
        s.valid = false;
        s.hidden = false;
        break;
    case EventKind::Unmap:
        s.valid = false;
        s.hidden = true;
        break;
    case EventKind::Visibility:
        // Uncovered parts come with exposures; drawn again to be sure.
        s.hidden = e.state == 2;
        s.valid = false;
        break;
    default: break;
    }
}

bool UnchangedFrames::Fill(XWin window, int width, int height, raster::Rect rect, uint32_t rgb)
{
    // Kept back until the composite that follows tells whether the frame
    // goes out at all.
    windows_[window].pending.push_back({width, height, rect, rgb});
    return true;
}

bool UnchangedFrames::SameAsShown(const Shown &s, const CompositeJob &job) const
{
    return s.valid && s.width == job.width && s.height == job.height && s.source == job.source.id &&
           s.version == job.source.version && s.filter == job.filter && s.clip == job.clip &&
           SameVertices(s.vertices, job.vertices, job.count) && s.fills == s.pending;
}

void UnchangedFrames::SendFills(XWin window, Shown &s)
{
    for (const PendingFill &f : s.pending) inner_->Fill(window, f.width, f.height, f.rect, f.rgb);
    if (!s.pending.empty()) unsynced_ = true;
}

bool UnchangedFrames::Composite(const CompositeJob &job)
{
    Shown &s = windows_[job.window];
    if (s.hidden || SameAsShown(s, job)) {
        s.pending.clear();
        kept_++;
        return true;
    }
    SendFills(job.window, s);
    s.fills.swap(s.pending);
    s.pending.clear();
    unsynced_ = true;
    sent_++;
    s.valid = inner_->Composite(job);
    s.width = job.width;
    s.height = job.height;
    s.source = job.source.id;
    s.version = job.source.version;
    s.filter = job.filter;
    s.clip = job.clip;
    s.vertices.assign(job.vertices, job.vertices + job.count);
    return s.valid;
}

void UnchangedFrames::Finish()
{
    if (!unsynced_) return;
    unsynced_ = false;
    inner_->Finish();
}

void UnchangedFrames::Present()
{
    for (auto &entry : windows_) {
        Shown &s = entry.second;
        if (s.pending.empty()) continue;
        // Fills without a composite after them change what is shown.
        SendFills(entry.first, s);
        s.pending.clear();
        s.valid = false;
    }
    inner_->Present();
}

void UnchangedFrames::Forget(XWin window)
{
    windows_.erase(window);
    inner_->Forget(window);
}

}  // namespace qmx
