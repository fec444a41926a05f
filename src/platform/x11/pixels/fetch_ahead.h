// Internal to the files that use Xlib: the source pixels of the client-side
// way's frames.  A source whose changes are not watched is fetched again
// for the next frame while this one is drawn, into a second image, so that
// the server's copy overlaps the drawing instead of the program waiting
// for it.
#pragma once

#include <cstdint>

#include "platform/x11/pixels/image.h"

namespace qmx {

// Which pixels a frame samples.
struct SourceKey {
    XWin drawable = 0;
    uint64_t version = 0;
    raster::Rect area;  // of the drawable
    bool live = false;  // its changes are not watched (SourceView::live)
};

class SourceFetch {
public:
    SourceFetch(Conn &conn, bool shared);

    // Makes View() show key's pixels: those of the last frame while its
    // version holds, those fetched ahead for a live source of the same
    // area, fetched now otherwise.
    bool Get(const SourceKey &key);
    raster::Image View() { return images_[current_].View(); }

    // Asks for the last key's pixels again, for the next frame, where that
    // can serve: a live source, through shared memory.  Requests sent
    // later go after it.
    void Ahead();

    // The serial up to which the server is known to have handled every
    // request, from the replies collected here.
    unsigned long Handled() const { return handled_; }

private:
    // Waits for the fetch ahead; false when it failed.
    bool CollectAhead();

    Conn &conn_;
    bool shared_;
    PixelImage images_[2];
    int current_ = 0;
    bool kept_ = false;  // images_[current_] holds key_'s pixels
    SourceKey key_;
    bool ahead_ = false;  // images_[current_ ^ 1] is being fetched for aheadKey_
    SourceKey aheadKey_;
    unsigned long aheadAfter_ = 0;  // the last serial before the fetch ahead (or less)
    unsigned long handled_ = 0;
};

}  // namespace qmx
