#include "platform/x11/pixels/fetch_ahead.h"

#include <algorithm>

namespace qmx {

namespace {

bool SameArea(const SourceKey &p, const SourceKey &q)
{
    return p.drawable == q.drawable && p.area == q.area;
}

int Width(const raster::Rect &r) { return r.x1 - r.x0; }
int Height(const raster::Rect &r) { return r.y1 - r.y0; }

}  // namespace

SourceFetch::SourceFetch(Conn &conn, bool shared)
    : conn_(conn), shared_(shared), images_{{conn, shared}, {conn, shared}}
{
}

bool SourceFetch::CollectAhead()
{
    if (!ahead_) return false;
    ahead_ = false;
    const bool got = images_[current_ ^ 1].Collect();
    // A reply or an error: the server handled the fetch and every request
    // before it.
    handled_ = std::max(handled_, aheadAfter_ + 1);
    conn_.ServerPast(aheadAfter_ + 1);
    return got;
}

bool SourceFetch::Get(const SourceKey &key)
{
    if (kept_ && SameArea(key, key_) && key.version == key_.version) return true;
    if (ahead_) {
        const bool serves = key.live && SameArea(key, aheadKey_);
        if (CollectAhead() && serves) {
            current_ ^= 1;
            key_ = key;
            kept_ = true;
            return true;
        }
    }
    kept_ = false;
    PixelImage &image = images_[current_];
    if (!image.Resize(Width(key.area), Height(key.area))) return false;
    if (!image.Read(key.drawable, key.area.x0, key.area.y0)) return false;
    key_ = key;
    kept_ = true;
    return true;
}

void SourceFetch::Ahead()
{
    if (!shared_ || !kept_ || !key_.live || ahead_) return;
    PixelImage &next = images_[current_ ^ 1];
    if (!next.Resize(Width(key_.area), Height(key_.area))) return;
    aheadAfter_ = NextRequest(conn_.X().dpy) - 1;
    if (!next.Request(key_.drawable, key_.area.x0, key_.area.y0)) return;
    aheadKey_ = key_;
    ahead_ = true;
}

}  // namespace qmx
