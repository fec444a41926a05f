#include "platform/x11/library/tracker.h"

#include <algorithm>

#include "platform/x11/windows/click_watch.h"
#include "platform/x11/windows/top_levels.h"

namespace qmx {

namespace {

// Borders live in signed bytes: a wider one is cut to 127 and the outer
// rectangle shrunk on that side, so that the inner rectangle still lies
// exactly on the client area.
int8 Border(int edge) { return (int8)std::clamp(edge, 0, 127); }

void Apply(WindowRecord &r, const ClientInfo &info)
{
    Window &w = r.window;
    w.BorderLeft = Border(info.frame.left);
    w.BorderRight = Border(info.frame.right);
    w.BorderTop = Border(info.frame.top);
    w.BorderBottom = Border(info.frame.bottom);
    w.LeftEdge = shared::Clamp16((long)info.inner.x - w.BorderLeft);
    w.TopEdge = shared::Clamp16((long)info.inner.y - w.BorderTop);
    w.Width = shared::Clamp16((long)w.BorderLeft + info.inner.w + w.BorderRight);
    w.Height = shared::Clamp16((long)w.BorderTop + info.inner.h + w.BorderBottom);
    r.frame = info.frame;
    if (!r.own) {
        if (info.name) {
            r.name = *info.name;
            w.Title = r.name.c_str();
        } else {
            w.Title = nullptr;
        }
    }
}

}  // namespace

Tracker::Tracker(Conn &conn, Screen &screen, IntuitionBase &intuition, BitMap &screenBitmap)
    : conn_(conn), screen_(screen), intuition_(intuition), screenBitmap_(screenBitmap), bare_(conn)
{}

void Tracker::Start()
{
    WatchRoot(conn_);
    WatchClicks(conn_);
    Rescan();
    Settle([](WindowRecord &) {});
    FindActive();
}

WindowRecord *Tracker::Live(XWin xwin) const
{
    auto it = live_.find(xwin);
    return it == live_.end() ? nullptr : it->second;
}

int Tracker::Own(XWin *out, int max) const
{
    int n = 0;
    for (const auto &r : records_)
        if (r->own && !r->closed && !r->vanished && n < max) out[n++] = r->xwin;
    return n;
}

WindowRecord *Tracker::FirstOwn() const
{
    for (const auto &r : records_)
        if (r->own && !r->closed && !r->vanished && (r->idcmp & IDCMP_CLOSEWINDOW)) return r.get();
    return nullptr;
}

WindowRecord *Tracker::ByFrame(XWin frame) const
{
    auto it = frames_.find(frame);
    return it == frames_.end() ? nullptr : Live(it->second);
}

WindowRecord &Tracker::Add(XWin xwin)
{
    auto record = std::make_unique<WindowRecord>();
    WindowRecord &r = *record;
    r.xwin = xwin;
    r.mapped = ++mapCount_;
    r.turnMade = turn_;
    r.dirty = anyDirty_ = true;
    r.window.WScreen = &screen_;
    r.window.RPort = &r.rport;
    r.window.UserPort = &r.port;
    r.window.Platform = &r;
    r.rport.BitMap = &screenBitmap_;
    r.rport.Platform = &r;
    r.port.kind = MsgPort::Kind::Forward;
    r.port.window = &r;
    r.bitmap.window = &r;
    records_.push_back(std::move(record));
    live_[xwin] = &r;
    return r;
}

WindowRecord &Tracker::AddOwn(std::unique_ptr<OwnWindow> window)
{
    WindowRecord &r = Add(window->Id());
    r.own = true;
    r.ownWindow = std::move(window);
    r.port.kind = MsgPort::Kind::Queue;
    r.rport.BitMap = &r.bitmap;
    Home(r, TopLevelOf(conn_, r.xwin));
    Refresh(r, [](WindowRecord &) {});
    Relink();
    return r;
}

void Tracker::Drop(WindowRecord &r)
{
    if (r.closed) return;
    r.closed = true;
    live_.erase(r.xwin);
    if (const XWin frame = r.topLevel; frame) {
        auto it = frames_.find(frame);
        if (it != frames_.end() && it->second == r.xwin) frames_.erase(it);
    }
    if (intuition_.ActiveWindow == &r.window) intuition_.ActiveWindow = nullptr;
    focusStale_ = true;
    linkStale_ = true;
    r.turnClosed = turn_;
    if (!r.own) closedHeld_++;
}

// The program takes its pointers only from the list and the active
// window, and holds one across a pause only as its source, which it
// checks against the list after every pause.  So a record made and closed
// within one turn was never seen, and one closed earlier is out of reach
// once the program has had a whole turn after the one it saw it closed
// in.  Ours are kept: the program closes them itself.
void Tracker::Reclaim()
{
    if (closedHeld_ == 0) return;
    const uint64_t turn = turn_;
    std::erase_if(records_, [&](const std::unique_ptr<WindowRecord> &r) {
        const bool spent =
            !r->own && r->closed && (r->turnClosed == r->turnMade || r->turnClosed + 2 <= turn);
        if (spent) closedHeld_--;
        return spent;
    });
}

void Tracker::TurnEnded()
{
    turn_++;
    Reclaim();
}

void Tracker::Retire(WindowRecord &r)
{
    Drop(r);
    if (linkStale_) Relink();
}

void Tracker::CloseOwn(const std::function<void(WindowRecord &)> &closing)
{
    for (auto &r : records_) {
        if (!r->own || r->closed) continue;
        closing(*r);
        r->ownWindow.reset();
        Drop(*r);
    }
    if (linkStale_) Relink();
}

void Tracker::Home(WindowRecord &r, XWin topLevel)
{
    if (!topLevel) return;
    r.topLevel = topLevel;
    frames_[topLevel] = r.xwin;
}

void Tracker::Rescan()
{
    listStale_ = false;
    std::vector<Listed> clients;
    if (std::optional<std::vector<XWin>> managed = ManagedClients(conn_)) {
        bare_.Reset();
        clients.reserve(managed->size());
        for (XWin c : *managed) clients.push_back({c, 0});
    } else {
        clients = bare_.List();
    }
    std::unordered_set<XWin> listed;
    listed.reserve(clients.size());
    for (const Listed &c : clients) listed.insert(c.client);
    std::erase_if(rejected_, [&](XWin w) { return !listed.count(w); });
    // Where the manager's new ones live, from the windows not known to
    // hold a client: an id found nowhere there is no top-level client
    // window.  Without a manager the list knows.
    std::unordered_map<XWin, XWin> homes;
    bool homesRead = false;
    for (const Listed &c : clients) {
        if (c.client == conn_.Root() || Live(c.client) || rejected_.count(c.client)) continue;
        XWin home = c.home;
        if (!home) {
            if (!homesRead) {
                homes = Homes(conn_, [&](XWin w) { return frames_.count(w) != 0; });
                homesRead = true;
            }
            const auto found = homes.find(c.client);
            if (found == homes.end()) {
                rejected_.insert(c.client);
                continue;
            }
            home = found->second;
        }
        WindowRecord &r = Add(c.client);
        WatchClient(conn_, c.client);
        Home(r, home);
    }
    // Windows of ours stay listed from opening to closing, whatever the
    // window manager's list says meanwhile.
    std::vector<WindowRecord *> gone;
    for (auto &entry : live_) {
        WindowRecord *r = entry.second;
        if (!r->own && !listed.count(r->xwin)) gone.push_back(r);
    }
    for (WindowRecord *r : gone) Drop(*r);
    linkStale_ = true;
}

void Tracker::Relink()
{
    linkStale_ = false;
    std::vector<WindowRecord *> order;
    for (auto &entry : live_) order.push_back(entry.second);
    std::sort(order.begin(), order.end(),
              [](const WindowRecord *a, const WindowRecord *b) { return a->mapped > b->mapped; });
    screen_.FirstWindow = order.empty() ? nullptr : &order[0]->window;
    for (std::size_t i = 0; i < order.size(); i++)
        order[i]->window.NextWindow = i + 1 < order.size() ? &order[i + 1]->window : nullptr;
    for (auto &r : records_)
        if (r->closed) r->window.NextWindow = nullptr;
}

void Tracker::FindActive()
{
    focusStale_ = false;
    WindowRecord *found = nullptr;
    if (chosen_) {
        found = Live(chosen_);
        if (!found) found = ByFrame(chosen_);
        if (found) {
            intuition_.ActiveWindow = &found->window;
            return;
        }
    }
    for (XWin w = FocusWindow(conn_); w && w != conn_.Root() && !found; w = ParentOf(conn_, w))
        found = Live(w);
    if (!found) found = Live(ActiveWindowHint(conn_));
    intuition_.ActiveWindow = found ? &found->window : nullptr;
}

void Tracker::OnEvent(const Event &e)
{
    auto stale = [&](WindowRecord *r) {
        if (r) r->dirty = anyDirty_ = true;
    };
    // A window that did not exist when the list named it may exist now.
    if ((e.kind == EventKind::Map || e.kind == EventKind::Reparent) && rejected_.erase(e.window))
        listStale_ = true;
    switch (e.kind) {
    case EventKind::Configure:
        if (e.window == conn_.Root()) {
            conn_.SetScreenSize(e.width, e.height);
            screen_.Width = shared::Clamp16(e.width);
            screen_.Height = shared::Clamp16(e.height);
        }
        stale(Live(e.window));
        stale(ByFrame(e.window));
        break;
    case EventKind::Map:
        bare_.Touch(e.window);
        if (WindowRecord *r = Live(e.window)) {
            r->mapped = ++mapCount_;
            stale(r);
            linkStale_ = true;
        }
        listStale_ = true;
        break;
    case EventKind::Unmap:
    case EventKind::Reparent:
        bare_.Touch(e.window);
        if (WindowRecord *r = Live(e.window)) {
            Home(*r, TopLevelOf(conn_, r->xwin));
            stale(r);
        }
        listStale_ = true;
        break;
    case EventKind::Destroy:
        bare_.Touch(e.window);
        // One of ours stays open until the program closes it.
        if (WindowRecord *r = Live(e.window); r && !r->own) Drop(*r);
        frames_.erase(e.window);
        rejected_.erase(e.window);
        listStale_ = true;
        break;
    case EventKind::Property:
        if (e.window == conn_.Root()) {
            if (e.prop == Prop::ClientList) listStale_ = true;
            if (e.prop == Prop::ActiveWindow) focusStale_ = true;
        } else if (e.prop == Prop::Name || e.prop == Prop::FrameExtents) {
            stale(Live(e.window));
        } else if (e.prop == Prop::WmState) {
            bare_.Touch(e.window);
            listStale_ = true;
        }
        break;
    case EventKind::Focus:
        if (WindowRecord *r = Live(e.window); e.focusIn && r && !r->own) chosen_ = r->xwin;
        focusStale_ = true;
        break;
    default: break;
    }
}

void Tracker::OnClick(XWin topLevel)
{
    if (!topLevel || topLevel == conn_.Root()) return;
    const WindowRecord *r = ByFrame(topLevel);
    if (!r) r = Live(topLevel);
    if (r && r->own) return;
    chosen_ = topLevel;
    focusStale_ = true;
}

void Tracker::Refresh(WindowRecord &r, const std::function<void(WindowRecord &)> &resized)
{
    r.dirty = false;
    const std::optional<ClientInfo> info = ReadClient(conn_, r.xwin);
    if (!info) {
        // Only its owner closing it makes a window unreadable; ours we
        // close ourselves, so one that vanished under us is just stale.
        if (!r.own) Drop(r);
        return;
    }
    const Box before = r.Inner();
    const Edges frameBefore = r.frame;
    Apply(r, *info);
    if (r.own) {
        if (!(r.frame == frameBefore)) r.ownWindow->SetFrame(r.frame);
        const Box after = r.Inner();
        if (after.w != before.w || after.h != before.h) resized(r);
    }
}

void Tracker::Settle(const std::function<void(WindowRecord &)> &resized)
{
    if (listStale_) Rescan();
    if (anyDirty_) {
        anyDirty_ = false;
        std::vector<WindowRecord *> dirty;
        for (auto &entry : live_)
            if (entry.second->dirty) dirty.push_back(entry.second);
        for (WindowRecord *r : dirty)
            if (!r->closed) Refresh(*r, resized);
    }
    if (linkStale_) Relink();
    if (focusStale_) FindActive();
    Reclaim();
}

}  // namespace qmx
