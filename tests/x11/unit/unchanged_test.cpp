// Which frames go out to the drawing underneath, and when WaitBlit waits
// for the server; without a server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/pixels/unchanged.h"

namespace {

// Writes down what reaches the drawing underneath.
class LoggingDrawer final : public qmx::Drawer {
public:
    explicit LoggingDrawer(std::vector<std::string> *log) : log_(log) {}
    const char *Name() const override { return "logging"; }
    bool Fill(qmx::XWin, int, int, raster::Rect, uint32_t) override { return Note("fill"); }
    bool Composite(const qmx::CompositeJob &) override { return Note("composite"); }
    void Finish() override { Note("finish"); }
    void Present() override {}
    void Forget(qmx::XWin) override { Note("forget"); }

private:
    bool Note(const char *what)
    {
        log_->push_back(what);
        return true;
    }
    std::vector<std::string> *log_;
};

constexpr qmx::XWin kMirror = 7;

struct Frames {
    std::vector<std::string> log;
    qmx::UnchangedFrames frames{std::make_unique<LoggingDrawer>(&log)};
    raster::TexVertex vertices[6] = {{0, 0, 10, 10, 1},       {0, 100, 10, 110, 1},
                                     {100, 100, 110, 110, 1}, {0, 0, 10, 10, 1},
                                     {100, 100, 110, 110, 1}, {100, 0, 110, 10, 1}};
    raster::Filter filter = raster::Filter::Bilinear;
    raster::Rect clip{0, 0, 100, 100};

    qmx::CompositeJob Job(uint64_t version)
    {
        qmx::CompositeJob job;
        job.window = kMirror;
        job.width = 100;
        job.height = 100;
        job.source.id = 42;
        job.source.version = version;
        job.vertices = vertices;
        job.count = 6;
        job.clip = clip;
        job.filter = filter;
        return job;
    }

    // One frame as the program makes it: wait, clear, wait, draw.
    std::string Frame(uint64_t version, bool clear = true)
    {
        log.clear();
        frames.Finish();
        if (clear) frames.Fill(kMirror, 100, 100, {0, 0, 100, 100}, 0);
        frames.Finish();
        frames.Composite(Job(version));
        std::string out;
        for (const std::string &s : log) out += (out.empty() ? "" : " ") + s;
        return out;
    }

    void Event(qmx::EventKind kind, unsigned state = 0)
    {
        qmx::Event e;
        e.kind = kind;
        e.window = kMirror;
        e.state = state;
        frames.OnEvent(e);
    }
};

TEST(UnchangedFramesTest, SendsAFrameOnlyWhenItWouldShowSomethingNew)
{
    Frames f;
    EXPECT_EQ(f.Frame(1), "fill composite");
    // The same frame again: nothing goes out, not even a wait.
    EXPECT_EQ(f.Frame(1), "finish");
    EXPECT_EQ(f.Frame(1), "");
    EXPECT_EQ(f.frames.Sent(), 1u);
    EXPECT_EQ(f.frames.Kept(), 2u);

    uint64_t version = 1;
    bool clear = true;
    struct Change {
        const char *what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a new source version", [&] { version++; }},
        {"a vertex moved", [&] { f.vertices[2].s += 1; }},
        {"another filter", [&] { f.filter = raster::Filter::Nearest; }},
        {"the clip narrowed", [&] { f.clip.x1 = 60; }},
        {"the clear left out", [&] { clear = false; }},
        {"an exposure", [&] { f.Event(qmx::EventKind::Exposed); }},
        {"mapped again", [&] { f.Event(qmx::EventKind::Map); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        f.Frame(version, clear);
        ASSERT_EQ(f.Frame(version, clear), "");
        c.make();
        EXPECT_EQ(f.Frame(version, clear), clear ? "fill composite" : "composite");
    }
}

TEST(UnchangedFramesTest, AHiddenMirrorIsSentNothingAndDrawnAgainWhenShown)
{
    Frames f;
    EXPECT_EQ(f.Frame(1), "fill composite");
    for (qmx::EventKind hide : {qmx::EventKind::Unmap, qmx::EventKind::Visibility}) {
        SCOPED_TRACE(hide == qmx::EventKind::Unmap ? "unmapped" : "wholly covered");
        f.Event(hide, 2);
        f.Frame(2);
        // Changed source, yet nothing sent.
        EXPECT_EQ(f.Frame(3), "");
        EXPECT_EQ(f.Frame(4), "");
        f.Event(hide == qmx::EventKind::Unmap ? qmx::EventKind::Map : qmx::EventKind::Visibility,
                0);
        EXPECT_EQ(f.Frame(4), "fill composite");
    }
}

TEST(UnchangedFramesTest, AClearWithoutAFrameAfterItStillGoesOut)
{
    Frames f;
    EXPECT_EQ(f.Frame(1), "fill composite");
    f.log.clear();
    f.frames.Fill(kMirror, 100, 100, {0, 0, 50, 50}, 0);
    f.frames.Present();
    EXPECT_EQ(f.log, (std::vector<std::string>{"fill"}));
    // What the window shows is no longer the frame kept.
    EXPECT_EQ(f.Frame(1), "finish fill composite");
}

}  // namespace
