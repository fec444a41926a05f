// The screens' windows: their lists, the focus, the events that move them
// about, and how a repaint shows them.
#include <gtest/gtest.h>

#include <set>

#include "platform/sim/paint.h"
#include "driver/machine.h"

namespace {

using nlohmann::json;

// "front" overlaps "back" at (40..60, 30..50); both on a blue Workbench.
json DesktopScene(json events = json::array())
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 160, "height": 120, "color": "#0000ff"},
                  {"name": "Other", "width": 40, "height": 40}],
      "windows": [
        {"id": "front", "title": "Front", "left": 20, "top": 10, "width": 40, "height": 40,
         "color": "#ff0000"},
        {"id": "back", "left": 40, "top": 30, "width": 60, "height": 50, "color": "#00ff00"},
        {"id": "far", "screen": "Other", "width": 20, "height": 20}
      ],
      "active": "back"
    })");
    scene["events"] = std::move(events);
    return scene;
}

std::vector<std::string> List(qmsim::Machine &m, const char *screen)
{
    std::vector<std::string> ids;
    for (struct Window *w = m.platform().FindScreen(screen)->FirstWindow; w; w = w->NextWindow)
        ids.push_back(w == m.platform().FindWindow("mirror") ? "mirror"
                      : w->Title                             ? w->Title
                                                             : "?");
    return ids;
}

// Windows are named by title where they have one; the rest by their colour.
TEST(DesktopTest, FirstListedIsFrontmostAndOpenedWindowsGoToTheHead)
{
    qmsim::Machine m(DesktopScene(json::parse(R"([
      {"tick": 5, "open_window": {"id": "late", "title": "Late", "left": 50, "top": 40,
                                  "width": 30, "height": 30, "color": "#ffff00"}}
    ])")));
    sim::Platform &p = m.platform();
    p.FindWindow("back")->Title = "Back";
    EXPECT_EQ(List(m, "Workbench"), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(List(m, "Other").size(), 1u);
    EXPECT_EQ(m.Pixel("Workbench", 50, 40), 0xFF0000u);  // front over back
    m.OpenMirror(0, 60, 20, 20);
    EXPECT_EQ(List(m, "Workbench"), (std::vector<std::string>{"mirror", "Front", "Back"}));
    m.set().dos()->Delay(5);
    EXPECT_EQ(List(m, "Workbench"), (std::vector<std::string>{"Late", "mirror", "Front", "Back"}));
    EXPECT_EQ(m.Pixel("Workbench", 60, 62), 0xFFFF00u);  // late over front
}

TEST(DesktopTest, ClosedByItsOwnerAWindowLeavesTheListAndTheFocus)
{
    qmsim::Machine m(DesktopScene(json::parse(R"([{"tick": 1, "close_window": "back"}])")));
    sim::Platform &p = m.platform();
    struct Window *back = p.FindWindow("back");
    EXPECT_EQ(p.ActiveWindow(), back);
    EXPECT_EQ(m.Pixel("Workbench", 80, 60), 0x00FF00u);
    m.set().dos()->Delay(1);
    EXPECT_EQ(p.FindScreen("Workbench")->FirstWindow, p.FindWindow("front"));
    EXPECT_EQ(p.FindWindow("front")->NextWindow, nullptr);
    EXPECT_EQ(p.ActiveWindow(), nullptr);
    // The record stays readable; the screen shows what was under it.
    EXPECT_EQ(back->Width, 60);
    EXPECT_EQ(m.Pixel("Workbench", 80, 60), 0x0000FFu);
}

TEST(DesktopTest, TheFocusFollowsActivationAndTheMirrorTakesItWhenItOpens)
{
    qmsim::Machine m(DesktopScene(json::parse(R"([
      {"tick": 1, "activate": "front"}, {"tick": 2, "activate": null},
      {"tick": 3, "activate": "far"}, {"tick": 5, "activate": "front"}
    ])")));
    sim::Platform &p = m.platform();
    std::vector<struct Window *> active;
    for (int i = 0; i < 3; i++) {
        m.set().dos()->Delay(1);
        active.push_back(p.ActiveWindow());
    }
    struct Window *mirror = m.OpenMirror(0, 60, 20, 20);
    active.push_back(p.ActiveWindow());
    m.set().dos()->Delay(2);
    active.push_back(p.ActiveWindow());
    m.set().intuition()->CloseWindow(mirror);
    m.set().dos()->Delay(0);
    EXPECT_EQ(active,
              (std::vector<struct Window *>{p.FindWindow("front"), nullptr, p.FindWindow("far"),
                                            mirror, p.FindWindow("front")}));
    // Closing a window without the focus leaves the focus where it is.
    EXPECT_EQ(p.ActiveWindow(), p.FindWindow("front"));
}

TEST(DesktopTest, MovedAndResizedWindowsAreRepaintedWhereTheyNowAre)
{
    qmsim::Machine m(DesktopScene(json::parse(R"([
      {"tick": 1, "move": "back", "to": [100, 70]}, {"tick": 2, "resize": "back", "to": [20, 25]}
    ])")));
    sim::Platform &p = m.platform();
    m.set().dos()->Delay(1);
    struct Window *back = p.FindWindow("back");
    EXPECT_EQ(back->LeftEdge, 100);
    EXPECT_EQ(back->TopEdge, 70);
    EXPECT_EQ(m.Pixel("Workbench", 80, 60), 0x0000FFu);
    EXPECT_EQ(m.Pixel("Workbench", 130, 100), 0x00FF00u);
    m.set().dos()->Delay(1);
    EXPECT_EQ(back->Width, 20);
    EXPECT_EQ(back->Height, 25);
    EXPECT_EQ(m.Pixel("Workbench", 130, 100), 0x0000FFu);
    EXPECT_EQ(m.Pixel("Workbench", 110, 90), 0x00FF00u);  // its one inner row
}

// The mirror keeps to the limits it was opened with, and hears of its size.
TEST(DesktopTest, TheMirrorIsResizedWithinItsLimits)
{
    qmsim::Machine m(DesktopScene(json::parse(R"([
      {"tick": 1, "resize": "mirror", "to": [500, 5]}, {"tick": 2, "move": "mirror", "to": [-10, 3]}
    ])")));
    const struct TagItem tags[] = {{WA_InnerWidth, 50}, {WA_InnerHeight, 40}, {WA_MinWidth, 32},
                                   {WA_MinHeight, 32},  {WA_MaxWidth, 160},   {WA_MaxHeight, 120},
                                   {TAG_DONE, 0}};
    struct Window *w = m.set().intuition()->OpenWindowTags(nullptr, tags);
    EXPECT_EQ(w->Width, 58);
    EXPECT_EQ(w->Height, 64);
    m.set().dos()->Delay(1);
    EXPECT_EQ(w->Width, 160);
    EXPECT_EQ(w->Height, 32);
    struct Message *msg = m.set().exec()->GetMsg(w->UserPort);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(reinterpret_cast<struct IntuiMessage *>(msg)->Class, IDCMP_NEWSIZE);
    m.set().exec()->ReplyMsg(msg);
    m.set().dos()->Delay(1);
    EXPECT_EQ(w->LeftEdge, -10);
    EXPECT_EQ(w->TopEdge, 3);
    EXPECT_EQ(m.set().exec()->GetMsg(w->UserPort), nullptr);  // a move says nothing
}

TEST(DesktopTest, OpeningTagsGiveTheWindowItsPlaceSizeAndKind)
{
    struct Case {
        const char *name;
        std::vector<struct TagItem> tags;
        int left, top, width, height;
        bool gzz, active;
    } cases[] = {
        {"inner size plus borders",
         {{WA_Left, 5}, {WA_Top, 6}, {WA_InnerWidth, 50}, {WA_InnerHeight, 40}},
         5,
         6,
         58,
         64,
         false,
         false},
        {"negative places",
         {{WA_Left, static_cast<uint32>(-100)}, {WA_Top, static_cast<uint32>(-70000)}},
         -100,
         -32768,
         160,
         120,
         false,
         false},
        {"the maximum, then the minimum",
         {{WA_InnerWidth, 500}, {WA_MaxWidth, 100}, {WA_InnerHeight, 1}, {WA_MinHeight, 32}},
         0,
         0,
         100,
         32,
         false,
         false},
        {"a minimum over the maximum wins",
         {{WA_MinWidth, 90}, {WA_MaxWidth, 80}},
         0,
         0,
         90,
         120,
         false,
         false},
        {"sizes past 16 bits",
         {{WA_InnerWidth, 0xFFFFFFFFu}, {WA_InnerHeight, 40000}},
         0,
         0,
         32767,
         32767,
         false,
         false},
        {"GZZ and focus by tag",
         {{WA_GimmeZeroZero, 1}, {WA_Activate, 1}},
         0,
         0,
         160,
         120,
         true,
         true},
        {"GZZ and focus by flags",
         {{WA_Flags, WFLG_GIMMEZEROZERO | WFLG_ACTIVATE}},
         0,
         0,
         160,
         120,
         true,
         true},
        {"false tags", {{WA_GimmeZeroZero, 0}, {WA_Activate, 0}}, 0, 0, 160, 120, false, false},
    };
    auto check = [&](const Case &c) {
        qmsim::Machine m(DesktopScene());
        std::vector<struct TagItem> tags = c.tags;
        tags.push_back({TAG_DONE, 0});
        struct Window *w = m.set().intuition()->OpenWindowTags(nullptr, tags.data());
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->LeftEdge, c.left) << c.name;
        EXPECT_EQ(w->TopEdge, c.top) << c.name;
        EXPECT_EQ(w->Width, c.width) << c.name;
        EXPECT_EQ(w->Height, c.height) << c.name;
        EXPECT_EQ(m.platform().ActiveWindow() == w, c.active) << c.name;
        // A GZZ window's RastPort starts at its inner corner.
        m.set().gfx()->WritePixel(w->RPort, 0, 0);
        int x = w->LeftEdge + (c.gzz ? w->BorderLeft : 0),
            y = w->TopEdge + (c.gzz ? w->BorderTop : 0);
        if (x >= 0 && y >= 0) {
            EXPECT_EQ(m.Pixel("Workbench", x, y), 0xFFFFFFu) << c.name;
        }
        EXPECT_EQ(w->WScreen, m.platform().FindScreen("Workbench")) << c.name;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST(DesktopTest, TheSceneCanRefuseTheProgramItsWindow)
{
    json scene = DesktopScene();
    scene["open_window_fails"] = true;
    qmsim::Machine m(scene);
    EXPECT_EQ(m.OpenMirror(0, 0, 20, 20), nullptr);
    EXPECT_EQ(List(m, "Workbench").size(), 2u);
}

TEST(PaintTest, FramesTitleBarsAndContent)
{
    qmsim::Machine m(DesktopScene());
    struct Case {
        int x, y;
        uint32_t colour;
    } cases[] = {
        {10, 5, 0x0000FF},             // the screen
        {20, 10, sim::TitleBarColor},  // front's top-left corner
        {59, 29, sim::TitleBarColor},  // the last row of its top border
        {20, 30, sim::FrameColor},     // its left border
        {59, 49, sim::FrameColor},     // its bottom-right corner
        {24, 30, 0xFF0000},            // its inner top-left
        {55, 45, 0xFF0000},            // its inner bottom-right
        {60, 40, sim::TitleBarColor},  // back's title bar, beside front
        {70, 60, 0x00FF00},            // back's inside
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.Pixel("Workbench", c.x, c.y), c.colour) << c.x << "," << c.y;
    // The program's window is black inside, whatever was there.
    m.OpenMirror(40, 40, 30, 30);
    EXPECT_EQ(m.Pixel("Workbench", 44, 60), 0u);
    EXPECT_EQ(m.Pixel("Workbench", 73, 89), 0u);
    EXPECT_EQ(m.Pixel("Workbench", 40, 40), sim::TitleBarColor);
}

TEST(PaintTest, Patterns)
{
    using sim::ContentPixel;
    using sim::Fill;
    EXPECT_EQ(ContentPixel(Fill::Gradient, 0, 0, 0, 256, 128), 0x000000u);
    EXPECT_EQ(ContentPixel(Fill::Gradient, 0, 255, 0, 256, 128), 0xFF0000u);
    EXPECT_EQ(ContentPixel(Fill::Gradient, 0, 0, 127, 256, 128), 0x00FF00u);
    EXPECT_EQ(ContentPixel(Fill::Gradient, 0, 255, 127, 256, 128), 0xFFFF00u);
    EXPECT_EQ(ContentPixel(Fill::Gradient, 0, 0, 0, 1, 1), 0x000000u);
    EXPECT_LT(ContentPixel(Fill::Gradient, 0, 100, 0, 256, 128),
              ContentPixel(Fill::Gradient, 0, 101, 0, 256, 128));
    struct Square {
        int x, y;
        uint32_t colour;
    } squares[] = {{0, 0, 0xFFFFFF}, {15, 15, 0xFFFFFF}, {16, 0, 0},
                   {0, 16, 0},       {16, 16, 0xFFFFFF}, {47, 3, 0xFFFFFF}};
    for (const Square &s : squares)
        EXPECT_EQ(ContentPixel(Fill::Checker, 0, s.x, s.y, 64, 64), s.colour) << s.x << "," << s.y;
    EXPECT_EQ(ContentPixel(Fill::Color, 0x123456, 3, 3, 64, 64), 0x123456u);
}

// The card shows how it is turned: its corners differ, and its arrow
// widens from its point at the top.
TEST(PaintTest, TheCardShowsWhichWayIsUp)
{
    const int w = 200, h = 160;
    auto at = [&](int x, int y) { return sim::ContentPixel(sim::Fill::Card, 0, x, y, w, h); };
    std::set<uint32_t> corners = {at(0, 0), at(w - 1, 0), at(0, h - 1), at(w - 1, h - 1),
                                  at(w / 2, h / 2)};
    EXPECT_EQ(corners.size(), 5u);
    uint32_t arrow = at(w / 2, h / 2);
    auto width = [&](int y) {
        int n = 0;
        for (int x = 0; x < w; x++) n += at(x, y) == arrow;
        return n;
    };
    int top = h / 10 + 4, base = h * 2 / 5;
    EXPECT_GT(width(top), 0);
    EXPECT_GT(width(base), 3 * width(top));
    EXPECT_LT(width(h * 3 / 5), width(base));  // the shaft is narrower than the head
    EXPECT_EQ(width(h / 20), 0);               // nothing above the point
    // The letters below are dark and drawn, not a blank.
    int ink = 0;
    for (int y = h * 7 / 10; y < h * 9 / 10; y++)
        for (int x = 0; x < w; x++) ink += at(x, y) == 0x101010;
    EXPECT_GT(ink, w * h / 100);
}

}  // namespace
