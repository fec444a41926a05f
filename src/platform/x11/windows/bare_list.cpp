#include "platform/x11/windows/bare_list.h"

#include <algorithm>

#include "platform/x11/windows/top_levels.h"

namespace qmx {

void BareList::Touch(XWin window)
{
    if (known_) touched_.insert(window);
}

void BareList::Reset()
{
    known_ = false;
    homes_.clear();
    clients_.clear();
    order_.clear();
    touched_.clear();
    watched_.clear();
}

void BareList::ReadAll()
{
    Reset();
    known_ = true;
    for (XWin child : RootChildren(conn_))
        if (const XWin client = ClientOf(child)) Note(child, client);
}

// A root child may be a frame whose manager sets WM_STATE on the client
// inside only later, where the root's events do not reach: what lies inside
// is watched from the first look that finds it listed on.
XWin BareList::ClientOf(XWin home)
{
    const XWin client = ListedClient(conn_, home, watched_.insert(home).second);
    if (!client) watched_.erase(home);
    return client;
}

void BareList::Forget(XWin home)
{
    watched_.erase(home);
    auto it = homes_.find(home);
    if (it == homes_.end()) return;
    order_.erase(it->second.order);
    clients_.erase(it->second.client);
    homes_.erase(it);
}

void BareList::Note(XWin home, XWin client)
{
    auto it = homes_.find(home);
    if (it != homes_.end()) {
        // Still listed: it keeps its place.
        if (it->second.client == client) return;
        clients_.erase(it->second.client);
        it->second.client = client;
    } else {
        const uint64_t order = ++next_;
        homes_[home] = {order, client};
        order_[order] = home;
    }
    clients_[client] = home;
}

// The root children the window may have changed: the one it was known
// under and the one it lies in now (itself, when it is one).
void BareList::Look(XWin window)
{
    std::vector<XWin> homes;
    if (homes_.count(window)) homes.push_back(window);
    if (auto it = clients_.find(window); it != clients_.end()) homes.push_back(it->second);
    homes.push_back(TopLevelOf(conn_, window));
    for (std::size_t i = 0; i < homes.size(); i++) {
        const XWin home = homes[i];
        if (!home ||
            std::find(homes.begin(), homes.begin() + (long)i, home) != homes.begin() + (long)i)
            continue;
        const XWin client = ParentOf(conn_, home) == conn_.Root() ? ClientOf(home) : 0;
        if (client)
            Note(home, client);
        else
            Forget(home);
    }
}

std::vector<Listed> BareList::List()
{
    if (!known_) {
        ReadAll();
    } else {
        for (XWin window : touched_) Look(window);
        touched_.clear();
    }
    std::vector<Listed> out;
    out.reserve(order_.size());
    for (const auto &entry : order_) out.push_back({homes_.at(entry.second).client, entry.second});
    return out;
}

}  // namespace qmx
