// The in-memory platform: one simulated machine built from a Config.  The
// interface member functions reach the running one through Current().
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/value.h"

#include "platform/sim/composite.h"
#include "platform/sim/config.h"
#include "platform/shared/pool.h"
#include "platform/sim/recorder.h"
#include "platform/sim/records.h"
#include "platform/sim/snapshot.h"

namespace sim {

using shared::MessagePool;

// Thrown from Delay when the run passes max_ticks or max_turns.
class RunLimit : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Platform {
public:
    explicit Platform(Config config);
    ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    // What the start-up hands to the program.
    struct Library *ExecBase();
    struct ExecIFace *StartupExec();
    struct DOSIFace *StartupDos();

    // Once the program has returned or was cut off: the snapshots still due
    // and, unless cut off, the checks of what it left behind.
    void Finish(bool cutOff);

    int64_t Clock() const { return clock_; }
    int64_t Turns() const { return turns_; }
    uint64_t Dropped() const { return dropped_; }
    const Recorder &Record() const { return recorder_; }
    const std::vector<std::string> &Notes() const { return notes_; }
    std::vector<Snapshot> &Snapshots() { return shots_; }

    // Inspection by scene names (ISO-8859-1 screen names); none when absent.
    const struct BitMap *ScreenBitmap(std::string_view name) const;
    struct Screen *FindScreen(std::string_view name);
    // A window by id, closed ones too; "mirror" is the program's.
    struct Window *FindWindow(std::string_view id);
    struct Window *ActiveWindow() const { return intuition_->node.ActiveWindow; }

    // Every call begins here: it names the interface the call came through
    // and catches a call through a dropped one.
    CallEntry Begin(const struct Interface *via, const char *call);

    // exec
    struct Library *OpenLibrary(CONST_STRPTR name, uint32 version);
    void CloseLibrary(struct Library *library);
    struct Interface *GetInterface(struct Library *library, CONST_STRPTR name, uint32 version);
    void DropInterface(struct Interface *iface);
    struct Message *GetMsg(struct MsgPort *port);
    void ReplyMsg(struct Message *message);
    void PutMsg(struct MsgPort *port, struct Message *message);
    // dos
    void Delay(int32 ticks);
    // graphics and Picasso96
    uint32 CompositeTags(uint32 op, struct BitMap *source, struct BitMap *destination,
                         const struct TagItem *tags);
    int32 WritePixel(struct RastPort *rp, int16 x, int16 y);
    void RectFill(struct RastPort *rp, int32 minX, int32 minY, int32 maxX, int32 maxY,
                  uint32 color);
    // intuition
    struct Screen *LockPubScreen(CONST_STRPTR name);
    void UnlockPubScreen(CONST_STRPTR name, struct Screen *screen);
    struct Window *OpenWindowTags(const struct TagItem *tags);
    void CloseWindow(struct Window *window);
    void SetWindowTitles(struct Window *window, CONST_STRPTR title);

    // Names as the report shows them: null for none, "unknown" for a
    // pointer that is none of the platform's.
    Value NameOf(const struct Library *library) const;
    Value NameOf(const struct Interface *iface) const;
    Value NameOf(const struct Screen *screen) const;
    Value NameOf(const struct Window *window) const;
    Value NameOf(const struct BitMap *bitmap) const;
    Value NameOf(const struct RastPort *rport) const;
    Value NameOf(const struct MsgPort *port) const;
    Value NameOf(const struct Message *message) const;

private:
    // Records behind the handles; none for a pointer that is not one.
    LibRecord *LibOf(const struct Library *library) const;
    IfaceRecord *IfaceOf(const struct Interface *iface) const;
    ScreenRecord *ScreenOf(const struct Screen *screen) const;
    ScreenRecord *ScreenNamed(std::string_view name) const;
    ScreenRecord *ScreenOfBitmap(const struct BitMap *bitmap) const;
    WinRecord *WinOf(const struct Window *window) const;
    WinRecord *WinOfRPort(const struct RastPort *rport) const;
    WinRecord *WinOfPort(const struct MsgPort *port) const;
    WinRecord *WinById(std::string_view id) const;

    IfaceRecord &AddInterface(AnyInterface object, LibRecord &library, std::string reported);
    void Error(const std::string &what);
    void Note(const std::string &where, const std::string &what);

    // The screens' windows (desktop.cpp).
    WinRecord &NewWindow(const std::string &id, ScreenRecord &screen);
    void OpenSceneWindow(const WindowSetup &setup, bool front);
    void Insert(WinRecord &record, bool front);
    void Remove(WinRecord &record);
    void Relink(ScreenRecord &screen);
    // Repaints what a change of a window's area uncovered or covered.
    void Repaint(ScreenRecord &screen, Area area) const;
    void RepaintAll(ScreenRecord &screen) const;
    void SetActive(struct Window *window);
    // The program's window while it is open.
    WinRecord *Mirror() const;

    // Events (events.cpp).
    void DeliverDue();
    void Deliver(const EventSetup &event);
    WinRecord *EventWindow(const EventSetup &event);
    void SendToMirror(const EventSetup &event, uint32 messageClass, uint16 code);
    void Resize(WinRecord &record, int32 width, int32 height);

    // Snapshots (finish.cpp).
    void TakeShots(bool atExit);
    void CheckLeftovers();

    Config config_;
    int64_t clock_ = 0;
    int64_t turns_ = 0;
    int64_t delays_ = 0;
    uint64_t dropped_ = 0;
    const char *call_ = "";
    std::array<int16, 2> mouse_{0, 0};
    int mirrors_ = 0;

    Recorder recorder_;
    std::vector<std::unique_ptr<LibRecord>> libraries_;
    std::vector<std::unique_ptr<IfaceRecord>> interfaces_;
    std::vector<std::unique_ptr<ScreenRecord>> screens_;
    std::vector<std::unique_ptr<WinRecord>> windows_;
    LibRecord *exec_ = nullptr;
    LibRecord *intuition_ = nullptr;
    IfaceRecord *startupExec_ = nullptr;
    IfaceRecord *startupDos_ = nullptr;
    struct MsgPort replyPort_;
    MessagePool pool_;
    Compositor compositor_;

    std::vector<const EventSetup *> byTurn_, byTick_;
    std::size_t nextByTurn_ = 0, nextByTick_ = 0;
    std::vector<bool> shotTaken_;
    std::vector<Snapshot> shots_;
    std::vector<std::string> notes_;
};

// The platform the interface calls reach; it aborts when none runs.
Platform &Current();

// Makes a platform the running one for its lifetime.
class Running {
public:
    explicit Running(Platform &platform);
    ~Running();
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    Platform *previous_;
};

}  // namespace sim
