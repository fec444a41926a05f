// pixels/: whose pixels a frame reads and whether they changed, and the
// drawers that put them into the program's own windows.
//
// Drawing into the program's own windows from a source's pixels, behind
// plain types.  Two ways: in the server with RENDER, or in this process
// with pixels fetched and sent back through shared memory (or the
// connection where shared memory cannot reach the server).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/raster/raster.h"
#include "platform/x11/connection/conn.h"
#include "platform/x11/pixels/path_choice.h"

namespace qmx {

// The pixels a composite samples: the root, a window's pixmap, or a copy
// of it with what lies over it.
struct SourceView {
    XWin drawable = 0;
    unsigned long picture = 0;  // RENDER's picture of it
    int width = 0, height = 0;  // the drawable's extent
    int x = 0, y = 0;           // where its (0, 0) lies on the root
    XWin id = 0;                // the window read, or the root
    uint64_t version = 0;       // grows whenever its pixels may have changed
    // No change is watched: the version grows with every read, and any
    // recent picture of it serves.
    bool live = false;
};

struct CompositeJob {
    XWin window = 0;
    int width = 0, height = 0;  // the window's client size as recorded
    SourceView source;
    // x, y in the window's client coordinates; s, t in the source
    // drawable's.
    const raster::TexVertex *vertices = nullptr;
    std::size_t count = 0;
    raster::Rect clip;  // client coordinates, within the size
    raster::Filter filter = raster::Filter::Bilinear;
};

class Drawer {
public:
    virtual ~Drawer() = default;
    virtual const char *Name() const = 0;
    // The threads its last composite was drawn on.
    virtual int Threads() const { return 1; }
    // Why its last composite went the way Name() says: "forced", "only one",
    // "measuring" or "measured (...)" with the times of each way.
    virtual const char *Why() const { return why_; }
    void SetWhy(const char *why) { why_ = why; }
    // Fills rect (client coordinates, within width x height) with 0x00RRGGBB.
    // A fill goes out together with the window's next composite, or at the
    // next Present: a frame's clear and its picture then reach the screen
    // together instead of showing a black flash between them.
    virtual bool Fill(XWin window, int width, int height, raster::Rect rect, uint32_t rgb) = 0;
    // Textured triangles, every three vertices one, replacing what they
    // cover, after the window's pending fills.
    virtual bool Composite(const CompositeJob &job) = 0;
    // Returns once every composite so far has reached the server, and the
    // frames still in the server's hands are few enough to draw the next.
    virtual void Finish() = 0;
    // Returns once the server has handled every composite so far: a frame
    // timed up to here includes the server's work.
    virtual void Sync() { Finish(); }
    // Sends the fills no composite has taken along.
    virtual void Present() = 0;
    // Lets go of what it keeps for a window that is about to go.
    virtual void Forget(XWin window) = 0;

private:
    const char *why_ = "";
};

// path: "shm", "render" or "image" to insist on one (the default choice
// where it cannot work here); anything else: for each kind of frame,
// whichever of RENDER and shared memory drew its first frames faster, or
// RENDER alone without shared memory.
std::unique_ptr<Drawer> MakeDrawer(Conn &conn, std::string_view path);

// MakeDrawer's choice with the drawers made by make, which returns null
// for one that cannot work here.
enum class DrawerKind { Render, Image, Shared };
using DrawerMaker = std::function<std::unique_ptr<Drawer>(DrawerKind)>;
std::unique_ptr<Drawer> ChooseDrawer(std::string_view path, const DrawerMaker &make);
// True for a job RENDER draws best: every triangle one map, upright,
// unturned and growing, together one rectangle.
bool UnturnedJob(const CompositeJob &job);
// Unturned at 1:1 and whole-pixel offsets is a copy.
FrameKind KindOf(const CompositeJob &job);

std::unique_ptr<Drawer> MakeRenderDrawer(Conn &conn);
std::unique_ptr<Drawer> MakeImageDrawer(Conn &conn, bool shared);

}  // namespace qmx
