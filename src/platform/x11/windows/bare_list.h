// Without an EWMH window manager the list is the viewable top-level
// windows, kept from the events that touch them: a change costs requests
// for the windows it names, never a walk over every top-level window.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/x11/connection/conn.h"

namespace qmx {

struct Listed {
    XWin client;  // the window itself, or the one below it that carries WM_STATE
    XWin home;    // the root's child holding it
};

class BareList {
public:
    explicit BareList(Conn &conn) : conn_(conn) {}

    // An event named the window: its root child is looked at again.
    void Touch(XWin window);
    // Unknown again: the next List reads every root child (after a window
    // manager leaves).
    void Reset();
    // Earliest first: the stacking order at the first look, then the
    // order in which windows became viewable.
    std::vector<Listed> List();

private:
    void ReadAll();
    void Look(XWin window);
    XWin ClientOf(XWin home);
    void Forget(XWin home);
    void Note(XWin home, XWin client);

    struct Entry {
        uint64_t order;
        XWin client;
    };
    Conn &conn_;
    bool known_ = false;
    uint64_t next_ = 0;
    std::unordered_map<XWin, Entry> homes_;   // root child -> its entry
    std::unordered_map<XWin, XWin> clients_;  // client -> root child
    std::map<uint64_t, XWin> order_;          // order -> root child
    std::unordered_set<XWin> touched_;
    std::unordered_set<XWin> watched_;  // root children whose inner windows are watched
};

}  // namespace qmx
