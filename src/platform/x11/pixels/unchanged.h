// Sends nothing for a frame that would put the same pixels where they
// already are: the same source version, vertices, clip, size and fills
// into a window not exposed since, or into a window nobody can see.  The
// program still makes all its calls; they cost next to nothing then.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/x11/pixels/drawer.h"
#include "platform/x11/connection/events.h"

namespace qmx {

class UnchangedFrames final : public Drawer {
public:
    explicit UnchangedFrames(std::unique_ptr<Drawer> inner);

    // Exposure, visibility and mapping of the program's own windows.
    void OnEvent(const Event &event);

    // Composites sent to the server, and those found unchanged or unseen.
    unsigned long Sent() const { return sent_; }
    unsigned long Kept() const { return kept_; }

    const char *Name() const override { return inner_->Name(); }
    int Threads() const override { return inner_->Threads(); }
    const char *Why() const override { return inner_->Why(); }
    bool Fill(XWin window, int width, int height, raster::Rect rect, uint32_t rgb) override;
    bool Composite(const CompositeJob &job) override;
    // Waits for the server only when something went out since it last did.
    void Finish() override;
    void Present() override;
    void Forget(XWin window) override;

private:
    struct PendingFill {
        int width, height;
        raster::Rect rect;
        uint32_t rgb;
        bool operator==(const PendingFill &) const = default;
    };
    struct Shown {
        bool valid = false;   // the window holds what is described here
        bool hidden = false;  // unmapped or wholly covered
        int width = 0, height = 0;
        XWin source = 0;
        uint64_t version = 0;
        raster::Rect clip;
        raster::Filter filter = raster::Filter::Nearest;
        std::vector<raster::TexVertex> vertices;
        std::vector<PendingFill> fills;  // sent before that composite
        std::vector<PendingFill> pending;
    };

    bool SameAsShown(const Shown &s, const CompositeJob &job) const;
    void SendFills(XWin window, Shown &s);

    std::unique_ptr<Drawer> inner_;
    std::unordered_map<XWin, Shown> windows_;
    bool unsynced_ = false;
    unsigned long sent_ = 0, kept_ = 0;
};

}  // namespace qmx
