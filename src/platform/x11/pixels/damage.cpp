#include "platform/x11/pixels/damage.h"

#include <X11/extensions/Xdamage.h>

#include "platform/x11/connection/xlib.h"

namespace qmx {

DamageWatch::DamageWatch(Conn &conn, bool on) : conn_(conn), on_(on && conn.X().damageEvent >= 0) {}

DamageWatch::~DamageWatch()
{
    while (!watched_.empty()) Unwatch(watched_.begin()->first);
}

void DamageWatch::Watch(XWin drawable)
{
    if (!on_ || watched_.count(drawable)) return;
    XState &x = conn_.X();
    // The screen in bounding boxes, to tell a change near the area read
    // from one far off; a window's every change counts.
    const int level = drawable == x.root ? XDamageReportBoundingBox : XDamageReportNonEmpty;
    Watched &w = watched_[drawable];
    w.damage = XDamageCreate(x.dpy, drawable, level);
    // What was there before the first report is news too.
    w.version = 1;
    if (drawable == x.root) rootDamaged_ = true, rootArea_ = {0, 0, x.width, x.height};
}

void DamageWatch::Unwatch(XWin drawable)
{
    auto it = watched_.find(drawable);
    if (it == watched_.end()) return;
    XDamageDestroy(conn_.X().dpy, it->second.damage);
    watched_.erase(it);
}

void DamageWatch::Gone(XWin drawable) { watched_.erase(drawable); }

void DamageWatch::OnDamage(XWin drawable, Box area)
{
    auto it = watched_.find(drawable);
    if (it == watched_.end()) return;
    XState &x = conn_.X();
    it->second.version++;
    // Emptied at once: the next change sends the next report.
    XDamageSubtract(x.dpy, it->second.damage, None, None);
    if (drawable == x.root) {
        rootArea_ = rootDamaged_ ? Union(rootArea_, area) : area;
        rootDamaged_ = true;
    }
}

uint64_t DamageWatch::Version(XWin drawable)
{
    auto it = watched_.find(drawable);
    if (it == watched_.end()) return ++unwatched_;
    return it->second.version;
}

uint64_t DamageWatch::RootVersion(Box area)
{
    auto it = watched_.find(conn_.Root());
    if (it == watched_.end()) return ++unwatched_;
    if (rootDamaged_ && Overlap(rootArea_, area)) rootVersion_++;
    rootDamaged_ = false;
    return rootVersion_;
}

}  // namespace qmx
