// When the scene's events arrive: tick events by the clock, after_turn
// events by the pauses, both only inside Delay, in a fixed order.
#include <gtest/gtest.h>

#include <tuple>

#include "driver/machine.h"
#include "scene/runner.h"

namespace {

using nlohmann::json;

// A message as the stand-in program took it: in which turn (0 for the
// start-up pause), at which tick, and what it said.
struct Seen {
    int64_t turn, tick;
    uint32_t cls;
    uint16_t code;
    int16_t x, y;
    bool operator==(const Seen &o) const
    {
        return std::tie(turn, tick, cls, code, x, y) ==
               std::tie(o.turn, o.tick, o.cls, o.code, o.x, o.y);
    }
};

std::ostream &operator<<(std::ostream &os, const Seen &s)
{
    return os << "{turn " << s.turn << ", tick " << s.tick << ", class " << s.cls << ", code "
              << s.code << ", mouse " << s.x << " " << s.y << "}";
}

struct Script {
    int32 startup = 250, skip = 10;
    int turns = 4;
    bool openAfterStartup = false;
};

// Stands in for the program: a window like the program's, a start-up
// pause, then a pause per turn, taking and replying every message after
// each pause.
std::vector<Seen> RunScript(const json &scene, const Script &s, qmsim::RunResult *result = nullptr)
{
    std::vector<Seen> seen;
    auto program = [&](int, char **) {
        sim::Platform &p = sim::Current();
        qmsim::LibrarySet set = qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase());
        struct Window *w = nullptr;
        auto open = [&] { w = qmsim::OpenGzzWindow(set.intuition(), 10, 10, 100, 60); };
        int64_t turn = 0;
        auto drain = [&] {
            while (struct Message *m = set.exec()->GetMsg(w->UserPort)) {
                auto *im = reinterpret_cast<struct IntuiMessage *>(m);
                seen.push_back({turn, p.Clock(), im->Class, im->Code, im->MouseX, im->MouseY});
                set.exec()->ReplyMsg(m);
            }
        };
        if (!s.openAfterStartup) open();
        set.dos()->Delay(s.startup);
        if (s.openAfterStartup) open();
        drain();
        for (turn = 1; turn <= s.turns; turn++) {
            set.dos()->Delay(s.skip);
            drain();
        }
        set.intuition()->CloseWindow(w);
        qmsim::CloseLibrarySet(p.StartupExec(), set);
        return 0;
    };
    qmsim::RunResult r = qmsim::RunProgram(scene, program, {});
    EXPECT_EQ(r.status, 0) << r.message;
    if (result) *result = r;
    return seen;
}

json EventScene(json events)
{
    json scene = json::parse(R"({"screens": [{"name": "Workbench", "width": 160, "height": 120}],
                                 "windows": [{"id": "calc", "width": 40, "height": 30}]})");
    scene["events"] = std::move(events);
    return scene;
}

Seen Key(int64_t turn, int64_t tick, char code)
{
    return {turn, tick, IDCMP_VANILLAKEY, static_cast<uint16_t>(code), 0, 0};
}

TEST(EventsTest, TickEventsFollowTheClockAndTurnEventsThePauses)
{
    // Start-up pause to tick 5, then turns end their pauses at 15, 25, 35, 45.
    json events = json::parse(R"([
      {"tick": 30, "key": "a"}, {"after_turn": 1, "key": "b"}, {"tick": 5, "key": "d"},
      {"tick": 0, "key": "c"}, {"after_turn": 0, "key": "e"}, {"tick": 46, "key": "f"}
    ])");
    std::vector<Seen> expected = {Key(0, 5, 'c'), Key(0, 5, 'd'), Key(1, 15, 'e'), Key(2, 25, 'b'),
                                  Key(3, 35, 'a')};
    EXPECT_EQ(RunScript(EventScene(events), {5, 10, 4}), expected);
}

TEST(EventsTest, WithinOnePauseTurnEventsComeFirstThenTicksByTime)
{
    json events = json::parse(R"([
      {"tick": 20, "key": "x"}, {"tick": 16, "key": "y"}, {"after_turn": 1, "key": "z"},
      {"tick": 16, "key": "w"}, {"after_turn": 1, "key": "v"}
    ])");
    std::vector<Seen> expected = {Key(2, 25, 'z'), Key(2, 25, 'v'), Key(2, 25, 'y'),
                                  Key(2, 25, 'w'), Key(2, 25, 'x')};
    EXPECT_EQ(RunScript(EventScene(events), {5, 10, 4}), expected);
}

// A pause of no time still counts as a turn and delivers what is due.
TEST(EventsTest, PausesOfNoTimeStillCountTurns)
{
    json events = json::parse(R"([
      {"after_turn": 3, "key": "a"}, {"tick": 1, "key": "b"}, {"tick": 0, "key": "c"}
    ])");
    for (int32 skip : {0, -5}) {
        qmsim::RunResult r;
        std::vector<Seen> expected = {Key(0, 0, 'c'), Key(4, 0, 'a')};
        EXPECT_EQ(RunScript(EventScene(events), {0, skip, 5}, &r), expected) << skip;
        EXPECT_EQ(r.report["ticks"], 0) << skip;
        EXPECT_EQ(r.report["turns"], 5) << skip;
    }
}

TEST(EventsTest, MessagesCarryTheirCodesAndTheLastMousePosition)
{
    json events = json::parse(R"([
      {"after_turn": 0, "key": "a"},
      {"after_turn": 1, "message": {"class": "IDCMP_MOUSEBUTTONS", "code": 104, "mouse": [5, -7]}},
      {"after_turn": 2, "close": true},
      {"after_turn": 2, "key": 1000},
      {"after_turn": 3, "message": {"class": 16}},
      {"after_turn": 4, "resize": "mirror", "to": [120, 90]},
      {"after_turn": 4, "key": "é"}
    ])");
    std::vector<Seen> expected = {
        {1, 10, IDCMP_VANILLAKEY, 'a', 0, 0},   {2, 20, IDCMP_MOUSEBUTTONS, 104, 5, -7},
        {3, 30, IDCMP_CLOSEWINDOW, 0, 5, -7},   {3, 30, IDCMP_VANILLAKEY, 1000, 5, -7},
        {4, 40, IDCMP_MOUSEMOVE, 0, 5, -7},     {5, 50, IDCMP_NEWSIZE, 0, 5, -7},
        {5, 50, IDCMP_VANILLAKEY, 0xE9, 5, -7},
    };
    EXPECT_EQ(RunScript(EventScene(events), {0, 10, 5}), expected);
}

// Before the mirror opens there is nothing to deliver to; the events that
// need it pass without a trace but a note, and take no message.
TEST(EventsTest, EventsForTheMirrorBeforeItOpensAreIgnored)
{
    json events = json::parse(R"([
      {"tick": 0, "key": "a"}, {"tick": 0, "close": true},
      {"tick": 0, "message": {"class": 8, "mouse": [9, 9]}},
      {"tick": 0, "move": "mirror", "to": [0, 0]}, {"after_turn": 0, "key": "b"}
    ])");
    Script s{10, 10, 2, true};
    qmsim::RunResult r;
    ::testing::internal::CaptureStderr();
    std::vector<Seen> expected = {Key(1, 20, 'b')};  // its mouse was never given
    EXPECT_EQ(RunScript(EventScene(events), s, &r), expected);
    std::string notes = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.report["dropped"], 0);
    for (const char *line : {"events[0] (tick 10): the mirror is not open; ignored",
                             "events[3] (tick 10): the mirror is not open; ignored"})
        EXPECT_NE(notes.find(line), std::string::npos) << notes;
}

TEST(EventsTest, EventsAreDeliveredOnlyInsideDelay)
{
    qmsim::Machine m(EventScene(json::parse(R"([{"tick": 0, "key": "a"}])")));
    struct Window *w = m.OpenMirror(0, 0, 50, 50);
    EXPECT_EQ(m.set().exec()->GetMsg(w->UserPort), nullptr);
    m.set().dos()->Delay(0);
    struct Message *msg = m.set().exec()->GetMsg(w->UserPort);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(reinterpret_cast<struct IntuiMessage *>(msg)->IDCMPWindow, w);
    m.set().exec()->ReplyMsg(msg);
}

}  // namespace
