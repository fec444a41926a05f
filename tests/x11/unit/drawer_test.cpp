// Which drawer draws, chosen from what the server offers and the asked
// path, and which of two draws each frame; without a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/pixels/drawer.h"

namespace {

using qmx::DrawerKind;

const char *KindName(DrawerKind kind)
{
    switch (kind) {
    case DrawerKind::Render: return "render";
    case DrawerKind::Image: return "image";
    case DrawerKind::Shared: return "shm";
    }
    return "?";
}

// Stands in for one way of drawing and writes down what it was asked.
class LoggingDrawer final : public qmx::Drawer {
public:
    LoggingDrawer(const char *name, std::vector<std::string> *log, bool slow = false)
        : name_(name), log_(log), slow_(slow)
    {}
    const char *Name() const override { return name_; }
    bool Fill(qmx::XWin, int, int, raster::Rect, uint32_t) override { return Note("fill"); }
    bool Composite(const qmx::CompositeJob &) override
    {
        if (slow_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Note("composite");
    }
    void Finish() override { Note("finish"); }
    void Present() override { Note("present"); }
    void Forget(qmx::XWin) override { Note("forget"); }

private:
    bool Note(const char *what)
    {
        log_->push_back(std::string(name_) + " " + what);
        return true;
    }
    const char *name_;
    std::vector<std::string> *log_;
    bool slow_;
};

// The drawers this server offers; the image drawer works everywhere.
struct Server {
    bool shm = true, render = true;
    std::vector<std::string> made, log;
    std::string slow;  // the drawer that takes 20 ms a composite

    qmx::DrawerMaker Maker()
    {
        return [this](DrawerKind kind) -> std::unique_ptr<qmx::Drawer> {
            made.push_back(KindName(kind));
            if ((kind == DrawerKind::Shared && !shm) || (kind == DrawerKind::Render && !render))
                return nullptr;
            return std::make_unique<LoggingDrawer>(KindName(kind), &log, slow == KindName(kind));
        };
    }
};

struct ChoiceCase {
    std::string name;
    std::string path;    // QUADMIRROR_DRAW
    bool shm, render;    // what the server offers
    std::string chosen;  // "both": RENDER and shared memory, frame by frame
    std::string why;     // what the statistics say of it
};

void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }

class DrawerChoiceTest : public testing::TestWithParam<ChoiceCase> {};

// Two triangles covering 0..100 x 0..50, unturned or turned.
std::vector<raster::TexVertex> Quad(bool turned)
{
    if (!turned)
        return {{0, 0, 10, 20, 1}, {100, 0, 110, 20, 1},  {100, 50, 110, 70, 1},
                {0, 0, 10, 20, 1}, {100, 50, 110, 70, 1}, {0, 50, 10, 70, 1}};
    return {{0, 0, 20, 10, 1}, {100, 0, 20, 110, 1},  {100, 50, 70, 110, 1},
            {0, 0, 20, 10, 1}, {100, 50, 70, 110, 1}, {0, 50, 70, 10, 1}};
}

std::vector<raster::TexVertex> FirstTriangle(std::vector<raster::TexVertex> v)
{
    v.resize(3);
    return v;
}

qmx::CompositeJob Job(const std::vector<raster::TexVertex> &v)
{
    qmx::CompositeJob job;
    job.window = 1;
    job.width = 100;
    job.height = 50;
    job.vertices = v.data();
    job.count = v.size();
    job.clip = {0, 0, 100, 50};
    return job;
}

TEST_P(DrawerChoiceTest, PicksTheDrawer)
{
    const ChoiceCase &c = GetParam();
    Server server{c.shm, c.render, {}, {}, {}};
    std::unique_ptr<qmx::Drawer> drawer = qmx::ChooseDrawer(c.path, server.Maker());
    ASSERT_NE(drawer, nullptr);
    EXPECT_STREQ(drawer->Why(), c.why.c_str());
    if (c.chosen != "both") {
        EXPECT_STREQ(drawer->Name(), c.chosen.c_str());
        return;
    }
    // Both at once, measured: turned frames first drawn here, unturned ones
    // by RENDER, as those win under Xvfb.
    std::vector<raster::TexVertex> turned = Quad(true), unturned = Quad(false);
    EXPECT_TRUE(drawer->Composite(Job(turned)));
    EXPECT_STREQ(drawer->Name(), "shm");
    EXPECT_TRUE(drawer->Composite(Job(unturned)));
    EXPECT_STREQ(drawer->Name(), "render");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DrawerChoiceTest,
    testing::Values(ChoiceCase{"DefaultWithBoth", "", true, true, "both", "measuring"},
                    ChoiceCase{"DefaultWithoutSharedMemory", "", false, true, "render", "only one"},
                    ChoiceCase{"DefaultWithoutRender", "", true, false, "shm", "only one"},
                    ChoiceCase{"DefaultWithNeither", "", false, false, "image", "only one"},
                    ChoiceCase{"UnknownPathIsTheDefault", "fast", true, true, "both", "measuring"},
                    ChoiceCase{"Render", "render", true, true, "render", "forced"},
                    ChoiceCase{"RenderMissing", "render", true, false, "shm", "only one"},
                    ChoiceCase{"Image", "image", true, true, "image", "forced"},
                    ChoiceCase{"Shm", "shm", true, true, "shm", "forced"},
                    ChoiceCase{"ShmMissing", "shm", false, true, "render", "only one"},
                    ChoiceCase{"ShmMissingWithoutRender", "shm", false, false, "image", "only one"}),
    [](const testing::TestParamInfo<ChoiceCase> &info) { return info.param.name; });

// An asked path is tried alone before the default choice makes anything.
TEST(DrawerChoiceTest, AnAskedPathThatWorksIsTheOnlyOneMade)
{
    for (const char *path : {"render", "image", "shm"}) {
        SCOPED_TRACE(path);
        Server server;
        auto drawer = qmx::ChooseDrawer(path, server.Maker());
        EXPECT_EQ(server.made, std::vector<std::string>{path});
    }
}

// A frame's clear goes through the path that draws its picture, ahead of
// it; the frames being measured are each waited for.
TEST(DrawerChoiceTest, BothAtOnceFillThroughThePathOfTheirFrame)
{
    Server server;
    auto drawer = qmx::ChooseDrawer("", server.Maker());
    std::vector<raster::TexVertex> unturned = Quad(false), turned = Quad(true);
    drawer->Fill(1, 100, 50, {0, 0, 100, 50}, 0);
    drawer->Composite(Job(unturned));
    drawer->Fill(1, 100, 50, {0, 0, 100, 50}, 0);
    drawer->Composite(Job(turned));
    drawer->Finish();
    drawer->Fill(1, 100, 50, {0, 0, 100, 50}, 0);
    drawer->Present();
    drawer->Forget(1);
    EXPECT_EQ(server.log,
              (std::vector<std::string>{"render fill", "render composite", "render finish",
                                        "shm fill", "shm composite", "shm finish", "shm finish",
                                        "shm fill", "render present", "shm present",
                                        "render forget", "shm forget"}));
}

struct SlowCase {
    std::string name;
    std::string slow;  // the drawer that takes 20 ms a composite
    bool turned;
    std::string chosen;
};

void PrintTo(const SlowCase &c, std::ostream *os) { *os << c.name; }

class SlowPathTest : public testing::TestWithParam<SlowCase> {};

// The path that wins under Xvfb goes first; made slow, it loses the kind.
TEST_P(SlowPathTest, TheFasterPathKeepsTheKind)
{
    const SlowCase &c = GetParam();
    Server server;
    server.slow = c.slow;
    auto drawer = qmx::ChooseDrawer("", server.Maker());
    const std::vector<raster::TexVertex> quad = Quad(c.turned);
    std::vector<std::string> drawn;
    for (int i = 0; i < qmx::PathChoice::kMeasuredFrames; i++) {
        EXPECT_STREQ(drawer->Why(), "measuring");
        drawer->Composite(Job(quad));
        drawn.push_back(drawer->Name());
    }
    const std::string why = drawer->Why();
    EXPECT_EQ(why.rfind("measured (render ", 0), 0u) << why;
    server.log.clear();
    for (int i = 0; i < 3; i++) {
        drawer->Composite(Job(quad));
        EXPECT_STREQ(drawer->Name(), c.chosen.c_str());
    }
    // Measured no more: no round trip of its own after a frame.
    EXPECT_EQ(server.log, std::vector<std::string>(3, c.chosen + " composite"));
    // Turns about: both are measured alike.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "render"),
              qmx::PathChoice::kMeasuredFrames / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SlowPathTest,
    testing::Values(SlowCase{"SlowSharedMemoryTurned", "shm", true, "render"},
                    SlowCase{"SlowRenderTurned", "render", true, "shm"},
                    SlowCase{"SlowRenderUnturned", "render", false, "shm"},
                    SlowCase{"SlowSharedMemoryUnturned", "shm", false, "render"}),
    [](const testing::TestParamInfo<SlowCase> &info) { return info.param.name; });

struct JobCase {
    std::string name;
    std::vector<raster::TexVertex> vertices;
    bool unturned;
    qmx::FrameKind kind;
};

void PrintTo(const JobCase &c, std::ostream *os) { *os << c.name; }

class UnturnedJobTest : public testing::TestWithParam<JobCase> {};

TEST_P(UnturnedJobTest, Decides)
{
    const JobCase &c = GetParam();
    EXPECT_EQ(qmx::UnturnedJob(Job(c.vertices)), c.unturned);
    EXPECT_EQ(qmx::KindOf(Job(c.vertices)), c.kind);
}

const float kNaN = __builtin_nanf("");
constexpr qmx::FrameKind Copy = qmx::FrameKind::Copy, Stretch = qmx::FrameKind::Stretch,
                         Turned = qmx::FrameKind::Turned;

INSTANTIATE_TEST_SUITE_P(
    Jobs, UnturnedJobTest,
    testing::Values(JobCase{"AnUnstretchedRectangle", Quad(false), true, Copy},
                    JobCase{"ATurnedOne", Quad(true), false, Turned},
                    JobCase{"AStretchedRectangle",
                            {{0, 0, 10, 20, 1},
                             {100, 0, 210, 20, 1},
                             {100, 50, 210, 70, 1},
                             {0, 0, 10, 20, 1},
                             {100, 50, 210, 70, 1},
                             {0, 50, 10, 70, 1}},
                            true,
                            Stretch},
                    JobCase{"HalfAPixelAside",
                            {{0, 0, 10.5f, 20, 1},
                             {100, 0, 110.5f, 20, 1},
                             {100, 50, 110.5f, 70, 1},
                             {0, 0, 10.5f, 20, 1},
                             {100, 50, 110.5f, 70, 1},
                             {0, 50, 10.5f, 70, 1}},
                            true,
                            Stretch},
                    JobCase{"OneTriangleOfIt", FirstTriangle(Quad(false)), false, Turned},
                    JobCase{"NoTriangle", {}, false, Turned},
                    JobCase{"Mirrored",
                            {{0, 0, 110, 20, 1},
                             {100, 0, 10, 20, 1},
                             {100, 50, 10, 70, 1},
                             {0, 0, 110, 20, 1},
                             {100, 50, 10, 70, 1},
                             {0, 50, 110, 70, 1}},
                            false,
                            Turned},
                    JobCase{"TwoMaps",
                            {{0, 0, 10, 20, 1},
                             {100, 0, 110, 20, 1},
                             {100, 50, 110, 70, 1},
                             {0, 0, 10, 20, 1},
                             {100, 50, 210, 70, 1},
                             {0, 50, 10, 70, 1}},
                            false,
                            Turned},
                    JobCase{"AFlatTriangle",
                            {{0, 0, 10, 20, 1}, {100, 0, 110, 20, 1}, {50, 0, 60, 20, 1}},
                            false,
                            Turned},
                    JobCase{"NotANumber",
                            {{0, 0, 10, 20, 1},
                             {100, 0, 110, 20, 1},
                             {100, 50, 110, kNaN, 1},
                             {0, 0, 10, 20, 1},
                             {100, 50, 110, 70, 1},
                             {0, 50, 10, 70, 1}},
                            false,
                            Turned}),
    [](const testing::TestParamInfo<JobCase> &info) { return info.param.name; });

}  // namespace
