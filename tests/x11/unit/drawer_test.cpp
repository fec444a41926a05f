// Which drawer draws, chosen from what the server offers and the asked
// path, and which of two draws each frame; without a server.
#include <gtest/gtest.h>

#include <set>
#include <string>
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
    LoggingDrawer(const char *name, std::vector<std::string> *log) : name_(name), log_(log) {}
    const char *Name() const override { return name_; }
    bool Fill(qmx::XWin, int, int, raster::Rect, uint32_t) override { return Note("fill"); }
    bool Composite(const qmx::CompositeJob &) override { return Note("composite"); }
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
};

// The drawers this server offers; the image drawer works everywhere.
struct Server {
    bool shm = true, render = true;
    std::vector<std::string> made, log;

    qmx::DrawerMaker Maker()
    {
        return [this](DrawerKind kind) -> std::unique_ptr<qmx::Drawer> {
            made.push_back(KindName(kind));
            if ((kind == DrawerKind::Shared && !shm) || (kind == DrawerKind::Render && !render))
                return nullptr;
            return std::make_unique<LoggingDrawer>(KindName(kind), &log);
        };
    }
};

struct ChoiceCase {
    std::string name;
    std::string path;    // QUADMIRROR_DRAW
    bool shm, render;    // what the server offers
    std::string chosen;  // "both": RENDER and shared memory, frame by frame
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
    Server server{c.shm, c.render, {}, {}};
    std::unique_ptr<qmx::Drawer> drawer = qmx::ChooseDrawer(c.path, server.Maker());
    ASSERT_NE(drawer, nullptr);
    if (c.chosen != "both") {
        EXPECT_STREQ(drawer->Name(), c.chosen.c_str());
        return;
    }
    // Both at once: turned frames drawn here, unturned ones by RENDER.
    std::vector<raster::TexVertex> turned = Quad(true), unturned = Quad(false);
    EXPECT_TRUE(drawer->Composite(Job(turned)));
    EXPECT_STREQ(drawer->Name(), "shm");
    EXPECT_TRUE(drawer->Composite(Job(unturned)));
    EXPECT_STREQ(drawer->Name(), "render");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DrawerChoiceTest,
    testing::Values(ChoiceCase{"DefaultWithBoth", "", true, true, "both"},
                    ChoiceCase{"DefaultWithoutSharedMemory", "", false, true, "render"},
                    ChoiceCase{"DefaultWithoutRender", "", true, false, "shm"},
                    ChoiceCase{"DefaultWithNeither", "", false, false, "image"},
                    ChoiceCase{"UnknownPathIsTheDefault", "fast", true, true, "both"},
                    ChoiceCase{"Render", "render", true, true, "render"},
                    ChoiceCase{"RenderMissing", "render", true, false, "shm"},
                    ChoiceCase{"Image", "image", true, true, "image"},
                    ChoiceCase{"Shm", "shm", true, true, "shm"},
                    ChoiceCase{"ShmMissing", "shm", false, true, "render"},
                    ChoiceCase{"ShmMissingWithoutRender", "shm", false, false, "image"}),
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

TEST(DrawerChoiceTest, BothAtOnceFillThroughSharedMemoryAheadOfRendersPicture)
{
    Server server;
    auto drawer = qmx::ChooseDrawer("", server.Maker());
    std::vector<raster::TexVertex> unturned = Quad(false), turned = Quad(true);
    drawer->Fill(1, 100, 50, {0, 0, 100, 50}, 0);
    drawer->Composite(Job(unturned));
    drawer->Fill(1, 100, 50, {0, 0, 100, 50}, 0);
    drawer->Composite(Job(turned));
    drawer->Finish();
    drawer->Present();
    drawer->Forget(1);
    EXPECT_EQ(server.log, (std::vector<std::string>{"shm fill", "shm present", "render composite",
                                                    "shm fill", "shm composite", "shm finish",
                                                    "shm present", "shm forget", "render forget"}));
}

struct JobCase {
    std::string name;
    std::vector<raster::TexVertex> vertices;
    bool unturned;
};

void PrintTo(const JobCase &c, std::ostream *os) { *os << c.name; }

class UnturnedJobTest : public testing::TestWithParam<JobCase> {};

TEST_P(UnturnedJobTest, Decides)
{
    const JobCase &c = GetParam();
    EXPECT_EQ(qmx::UnturnedJob(Job(c.vertices)), c.unturned);
}

const float kNaN = __builtin_nanf("");

INSTANTIATE_TEST_SUITE_P(
    Jobs, UnturnedJobTest,
    testing::Values(JobCase{"AStretchedRectangle", Quad(false), true},
                    JobCase{"ATurnedOne", Quad(true), false},
                    JobCase{"OneTriangleOfIt", FirstTriangle(Quad(false)), false},
                    JobCase{"NoTriangle", {}, false},
                    JobCase{"Mirrored",
                            {{0, 0, 110, 20, 1},
                             {100, 0, 10, 20, 1},
                             {100, 50, 10, 70, 1},
                             {0, 0, 110, 20, 1},
                             {100, 50, 10, 70, 1},
                             {0, 50, 110, 70, 1}},
                            false},
                    JobCase{"TwoMaps",
                            {{0, 0, 10, 20, 1},
                             {100, 0, 110, 20, 1},
                             {100, 50, 110, 70, 1},
                             {0, 0, 10, 20, 1},
                             {100, 50, 210, 70, 1},
                             {0, 50, 10, 70, 1}},
                            false},
                    JobCase{"AFlatTriangle",
                            {{0, 0, 10, 20, 1}, {100, 0, 110, 20, 1}, {50, 0, 60, 20, 1}},
                            false},
                    JobCase{"NotANumber",
                            {{0, 0, 10, 20, 1},
                             {100, 0, 110, 20, 1},
                             {100, 50, 110, kNaN, 1},
                             {0, 0, 10, 20, 1},
                             {100, 50, 110, 70, 1},
                             {0, 50, 10, 70, 1}},
                            false}),
    [](const testing::TestParamInfo<JobCase> &info) { return info.param.name; });

}  // namespace
