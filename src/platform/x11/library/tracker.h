// Keeps the window records and the screen's window list true to what the
// server shows: top-level windows coming and going, moving, renamed, and
// the focus.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/x11/library/records.h"
#include "platform/x11/connection/events.h"
#include "platform/x11/windows/bare_list.h"

namespace qmx {

class Tracker {
public:
    Tracker(Conn &conn, struct Screen &screen, struct IntuitionBase &intuition,
            struct BitMap &screenBitmap);

    // The first look at the screen.
    void Start();

    WindowRecord *Live(XWin xwin) const;
    // Up to max open windows of ours; their number.
    int Own(XWin *out, int max) const;
    // The first open window of ours that takes close requests, if any.
    WindowRecord *FirstOwn() const;
    // A window of ours, shown at once on the list, first.
    WindowRecord &AddOwn(std::unique_ptr<OwnWindow> window);
    // Marks the record closed and takes it off the list; the record stays.
    void Retire(WindowRecord &record);
    // The program has called in for a pause (or the first look at the
    // focus): since its last one it has looked at the list afresh.
    void TurnEnded();
    // Records held, open and closed.
    std::size_t Held() const { return records_.size(); }

    void OnEvent(const Event &event);
    // A button was pressed over that root child (0: over nothing to pick).
    void OnClick(XWin topLevel);
    // Reads again what the events since the last call made stale; resized
    // is told of each window of ours whose client area changed size.
    void Settle(const std::function<void(WindowRecord &)> &resized);
    // Reads one record again now.
    void Refresh(WindowRecord &record, const std::function<void(WindowRecord &)> &resized);

    // Lets go of every window of ours.
    void CloseOwn(const std::function<void(WindowRecord &)> &closing);

private:
    WindowRecord &Add(XWin xwin);
    // Retire without relinking: the settle relinks once.
    void Drop(WindowRecord &record);
    // Notes the root child that holds the record's window.
    void Home(WindowRecord &record, XWin topLevel);
    void Rescan();
    void FindActive();
    void Relink();
    WindowRecord *ByFrame(XWin frame) const;
    // Frees the closed records of other programs' windows that the
    // program can no longer reach.
    void Reclaim();

    Conn &conn_;
    struct Screen &screen_;
    struct IntuitionBase &intuition_;
    struct BitMap &screenBitmap_;
    // Open ones, ours when closed, and others' closed ones the program
    // may still hold.
    std::vector<std::unique_ptr<WindowRecord>> records_;
    std::unordered_map<XWin, WindowRecord *> live_;
    std::unordered_map<XWin, XWin> frames_;  // frame -> client
    BareList bare_;
    // Ids of the client list that named no top-level client window when
    // looked for: not looked for again until an event names them.
    std::unordered_set<XWin> rejected_;
    uint64_t mapCount_ = 0;
    uint64_t turn_ = 1;
    std::size_t closedHeld_ = 0;  // others' closed records in records_
    // The window the user last chose, by a click (its root child) or a
    // change of focus (the client); 0 before either.
    XWin chosen_ = 0;
    bool listStale_ = false;
    bool focusStale_ = false;
    bool anyDirty_ = false;
    bool linkStale_ = false;
};

}  // namespace qmx
