#include "platform/x11/windows/monitors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/x11/connection/xlib.h"

namespace qmx {

std::vector<Box> Monitors(Conn &conn)
{
    XState &x = conn.X();
    std::vector<Box> out;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(x.dpy, &event, &error) || !XRRQueryVersion(x.dpy, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5))
        return out;
    int n = 0;
    XRRMonitorInfo *monitors = XRRGetMonitors(x.dpy, x.root, True, &n);
    for (int i = 0; i < n; i++)
        if (monitors[i].width > 0 && monitors[i].height > 0)
            out.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
    if (monitors) XRRFreeMonitors(monitors);
    return out;
}

Box MonitorHolding(const std::vector<Box> &monitors, Box source, Box screen)
{
    Box best = screen;
    long most = 0;
    for (const Box &m : monitors) {
        const shared::Rect common = shared::Intersect(shared::Edges(m), shared::Edges(source));
        if (shared::Empty(common)) continue;
        const long area = (long)(common.x1 - common.x0) * (common.y1 - common.y0);
        // Of monitors that hold as much (one spanning the others), the smaller.
        if (area > most || (area == most && (long)m.w * m.h < (long)best.w * best.h)) {
            most = area;
            best = m;
        }
    }
    return best;
}

namespace {

int Along(int monitorStart, int monitorLength, int screenStart, int screenLength, int length,
          int at)
{
    // The program's own centring, offset and all, done on the monitor.
    const long moved = (long)monitorStart + (monitorLength - length) / 2 +
                       ((long)at - screenStart - (screenLength - length) / 2);
    long placed = moved;
    if (length > monitorLength) placed = std::max<long>(placed, monitorStart);
    return (int)std::clamp<long>(placed, -32768, 32767);
}

}  // namespace

void PlaceOnMonitor(Box monitor, Box screen, int innerWidth, int innerHeight, int *left, int *top)
{
    *left = Along(monitor.x, monitor.w, screen.x, screen.w, innerWidth, *left);
    *top = Along(monitor.y, monitor.h, screen.y, screen.h, innerHeight, *top);
}

}  // namespace qmx
