// The other side of the display for the tracker's bench and tests: many
// top-level windows, a client list written as a window manager writes it,
// windows mapped, unmapped, moved into others and destroyed.  Plain types
// only, as the tracker's side sees the platform's records.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qmtest {

class Desk {
public:
    explicit Desk(const std::string &display);
    ~Desk();
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;
    bool Ok() const { return dpy_ != nullptr; }

    // Names a check window as an EWMH manager does, so that the client
    // list is read from _NET_CLIENT_LIST.
    void ActAsManager();
    // Takes the check window away, as a manager that ends leaves things.
    void StopManaging();
    // n more mapped top-level windows; their ids.
    std::vector<unsigned long> Open(int n);
    void SetClientList(const std::vector<unsigned long> &ids);
    void Map(unsigned long window, bool mapped);
    void Destroy(unsigned long window);
    // A mapped override-redirect window, as a menu is.
    unsigned long OpenOverride();
    void Reparent(unsigned long window, unsigned long parent);
    // As a manager without EWMH may: a new client reparented into a frame of
    // its own on the root, the client mapped, then the frame; no WM_STATE
    // yet.  The frame's id, then the client's.
    std::pair<unsigned long, unsigned long> OpenFramed();
    // WM_STATE NormalState on the window, as that manager sets it at last.
    void SetWmState(unsigned long window);
    void Sync();

private:
    void *dpy_ = nullptr;
};

}  // namespace qmtest
