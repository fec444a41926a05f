// The message pool and the ports: 64 messages, oldest first, serials for
// every message handed out, and the owners who take what is put to them.
#include <gtest/gtest.h>

#include <functional>

#include "driver/machine.h"
#include "scene/runner.h"

namespace {

using nlohmann::json;

struct MessageCtx {
    qmsim::LibrarySet set;
    struct Window *mirror = nullptr;
    struct IntuiMessage *Take()
    {
        return reinterpret_cast<struct IntuiMessage *>(set.exec()->GetMsg(mirror->UserPort));
    }
    void Reply(struct IntuiMessage *m) { set.exec()->ReplyMsg(&m->ExecMessage); }
    void Pause(int32 ticks) { set.dos()->Delay(ticks); }
};

json MessageScene(int keys)
{
    json scene = json::parse(R"({
      "screens": [{"name": "Workbench", "width": 160, "height": 120}],
      "windows": [{"id": "calc", "width": 40, "height": 30}]
    })");
    scene["events"] = json::array();
    for (int i = 0; i < keys; i++) scene["events"].push_back({{"tick", 0}, {"key", 32 + i}});
    scene["events"].push_back({{"after_turn", 0}, {"key", "z"}});
    return scene;
}

// The program's frame: the set and a window, the start-up pause (the keys
// arrive), the step, and everything given back.
qmsim::RunResult RunKeys(int keys, const std::function<void(MessageCtx &)> &step)
{
    auto program = [&](int, char **) {
        sim::Platform &p = sim::Current();
        MessageCtx c{qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase())};
        c.mirror = qmsim::OpenGzzWindow(c.set.intuition(), 0, 0, 50, 50);
        c.Pause(1);
        step(c);
        c.set.intuition()->CloseWindow(c.mirror);
        qmsim::CloseLibrarySet(p.StartupExec(), c.set);
        return 0;
    };
    qmsim::RunResult r = qmsim::RunProgram(MessageScene(keys), program, {});
    EXPECT_EQ(r.status, 0) << r.message;
    return r;
}

std::vector<json> Results(const json &report, const char *call)
{
    std::vector<json> results;
    for (const json &c : report["calls"])
        if (c["call"] == call) results.push_back(c["result"]);
    return results;
}

TEST(PoolTest, SixtyFourMessagesAndTheRestDropped)
{
    std::vector<uint16> codes;
    qmsim::RunResult r = RunKeys(70, [&](MessageCtx &c) {
        std::vector<struct IntuiMessage *> held;
        while (struct IntuiMessage *m = c.Take()) held.push_back(m);
        for (struct IntuiMessage *m : held) codes.push_back(m->Code);
        for (struct IntuiMessage *m : held) c.Reply(m);
        // Given back, they serve again.
        c.Pause(1);
        struct IntuiMessage *z = c.Take();
        ASSERT_NE(z, nullptr);
        codes.push_back(z->Code);
        c.Reply(z);
    });
    EXPECT_EQ(r.report["dropped"], 6);
    ASSERT_EQ(codes.size(), 65u);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(codes[static_cast<std::size_t>(i)], 32 + i);  // oldest first
    EXPECT_EQ(codes.back(), 'z');
    // A serial for each message handed out: the dropped ones took none.
    std::vector<json> taken = Results(r.report, "GetMsg");
    ASSERT_EQ(taken.size(), 66u);  // 64, the empty port, then "z"
    EXPECT_EQ(taken[0], "msg:1");
    EXPECT_EQ(taken[63], "msg:64");
    EXPECT_TRUE(taken[64].is_null());
    EXPECT_EQ(taken[65], "msg:65");
}

TEST(PoolTest, AMessageTellsItsWindowAndHasTheirReplyPort)
{
    RunKeys(1, [](MessageCtx &c) {
        struct IntuiMessage *m = c.Take();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->IDCMPWindow, c.mirror);
        EXPECT_EQ(m->Class, IDCMP_VANILLAKEY);
        EXPECT_EQ(m->Qualifier, 0);
        EXPECT_NE(m->ExecMessage.mn_ReplyPort, nullptr);
        EXPECT_NE(m->ExecMessage.mn_ReplyPort, c.mirror->UserPort);
        EXPECT_EQ(m->ExecMessage.mn_Succ, nullptr);
        c.Reply(m);
    });
}

// Put to another window, a message is seen there as the program left it,
// and its owner gives it straight back to the pool.
TEST(PortTest, PutToAnotherWindowItIsForwardedAndTakenBack)
{
    qmsim::RunResult r = RunKeys(64, [](MessageCtx &c) {
        struct Window *calc = sim::Current().FindWindow("calc");
        while (struct IntuiMessage *m = c.Take()) {
            m->IDCMPWindow = calc;
            m->MouseX = static_cast<int16>(m->Code);
            m->MouseY = -3;
            c.set.exec()->PutMsg(calc->UserPort, &m->ExecMessage);
        }
        c.Pause(1);  // "z" finds a free message
        c.Reply(c.Take());
    });
    EXPECT_EQ(r.report["dropped"], 0);
    const json &forwarded = r.report["forwarded"];
    ASSERT_EQ(forwarded.size(), 64u);
    EXPECT_EQ(forwarded[5], json::parse(R"({"window": "calc", "class": 2097152, "code": 37,
                                            "mouse": [37, -3], "tick": 1})"));
}

// Put back to its own window, a message waits there to be taken again.
TEST(PortTest, PutToItsOwnWindowItIsQueuedAgain)
{
    qmsim::RunResult r = RunKeys(2, [](MessageCtx &c) {
        struct IntuiMessage *first = c.Take();
        c.set.exec()->PutMsg(c.mirror->UserPort, &first->ExecMessage);
        struct IntuiMessage *second = c.Take();
        EXPECT_NE(second, first);
        EXPECT_EQ(c.Take(), first);
        c.Reply(first);
        c.Reply(second);
    });
    EXPECT_TRUE(r.report["forwarded"].empty());
    EXPECT_EQ(Results(r.report, "GetMsg")[2], "msg:1");
}

}  // namespace
