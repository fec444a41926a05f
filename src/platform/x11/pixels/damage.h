// Which watched drawables changed, through the Damage extension: each
// report raises a drawable's version, so a reader that remembers the
// version it drew from knows whether to draw again.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/x11/connection/conn.h"

namespace qmx {

class DamageWatch {
public:
    // Without the extension (or with on false) nothing is watched and every
    // version asked for is new.
    DamageWatch(Conn &conn, bool on);
    ~DamageWatch();
    DamageWatch(const DamageWatch &) = delete;
    DamageWatch &operator=(const DamageWatch &) = delete;

    // Starts or stops watching a window (the root: the whole screen).
    void Watch(XWin drawable);
    void Unwatch(XWin drawable);
    // Whether its changes are watched, so that its version stays while it
    // does not change.
    bool Watching(XWin drawable) const { return watched_.count(drawable) != 0; }
    // The window was destroyed, and its damage with it.
    void Gone(XWin drawable);

    // Takes one damage report.
    void OnDamage(XWin drawable, Box area);

    // Grows with every change of a watched window since it was first
    // watched; for one not watched, grows with every call.
    uint64_t Version(XWin drawable);
    // The screen's version as far as area is concerned: it grows when
    // anything drawn since the last call reached into area.
    uint64_t RootVersion(Box area);

private:
    struct Watched {
        unsigned long damage = 0;
        uint64_t version = 0;
    };

    Conn &conn_;
    bool on_;
    std::unordered_map<XWin, Watched> watched_;
    uint64_t unwatched_ = 0;
    bool rootDamaged_ = false;
    Box rootArea_;  // all damage to the screen since the last RootVersion
    uint64_t rootVersion_ = 0;
};

}  // namespace qmx
