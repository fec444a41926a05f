// The misuses the platform catches: each is an entry in "errors" naming the
// call that caught it, and fails the run with status 3.
#include <gtest/gtest.h>

#include <functional>

#include "driver/machine.h"
#include "scene/runner.h"

namespace {

using nlohmann::json;

// What a step of the stand-in program has to work with.  A step that keeps
// something from being given back clears it here.
struct MisuseCtx {
    qmsim::LibrarySet set;
    struct Window *mirror = nullptr;
    struct ExecIFace *exec() { return set.exec(); }
    struct Message *TakeOne() { return exec()->GetMsg(mirror->UserPort); }
};

json MisuseScene()
{
    return json::parse(R"({
      "screens": [{"name": "Workbench", "width": 160, "height": 120}],
      "windows": [{"id": "calc", "width": 40, "height": 30}],
      "events": [{"tick": 0, "key": "a"}, {"tick": 0, "key": "b"}, {"tick": 1, "close_window": "calc"}]
    })");
}

// A well-behaved program around one step: it opens the set and a window,
// pauses once (two keys arrive, "calc" closes), runs the step and gives
// back whatever the step left it.
qmsim::RunResult RunStep(const std::function<void(MisuseCtx &)> &step)
{
    auto program = [&](int, char **) {
        sim::Platform &p = sim::Current();
        MisuseCtx c{qmsim::OpenLibrarySet(p.StartupExec(), p.ExecBase())};
        c.mirror = qmsim::OpenGzzWindow(c.set.intuition(), 0, 0, 50, 50);
        c.set.dos()->Delay(1);
        step(c);
        if (c.mirror) c.set.intuition()->CloseWindow(c.mirror);
        qmsim::CloseLibrarySet(p.StartupExec(), c.set);
        return 0;
    };
    return qmsim::RunProgram(MisuseScene(), program, {});
}

TEST(MisuseTest, AWellBehavedProgramRunsClean)
{
    qmsim::RunResult r = RunStep([](MisuseCtx &c) {
        struct Message *m = c.TakeOne();
        c.exec()->ReplyMsg(m);
        c.exec()->PutMsg(c.mirror->UserPort, c.TakeOne());  // back on its own port
        c.exec()->ReplyMsg(c.TakeOne());
    });
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"];
    EXPECT_EQ(r.report["exit_code"], 0);
}

TEST(MisuseTest, EachMisuseIsCaughtAtItsCall)
{
    struct Case {
        const char *name;
        std::function<void(MisuseCtx &)> step;
        const char *call;
        const char *what;
    } cases[] = {
        {"reply twice",
         [](MisuseCtx &c) {
             struct Message *m = c.TakeOne();
             c.exec()->ReplyMsg(m);
             c.exec()->ReplyMsg(m);
         },
         "ReplyMsg", "msg:1 replied when not held by the program"},
        {"reply a message queued again",
         [](MisuseCtx &c) {
             struct Message *m = c.TakeOne();
             c.exec()->PutMsg(c.mirror->UserPort, m);
             c.exec()->ReplyMsg(m);
         },
         "ReplyMsg", "msg:1 replied when not held"},
        {"put after reply",
         [](MisuseCtx &c) {
             struct Message *m = c.TakeOne();
             c.exec()->ReplyMsg(m);
             c.exec()->PutMsg(sim::Current().FindWindow("calc")->UserPort, m);
         },
         "PutMsg", "msg:1 put when not held by the program"},
        {"put to a closed window",
         [](MisuseCtx &c) {
             c.exec()->PutMsg(sim::Current().FindWindow("calc")->UserPort, c.TakeOne());
         },
         "PutMsg", "PutMsg to port:calc of a closed window"},
        {"reply what is not a message",
         [](MisuseCtx &c) {
             struct Message stranger {};
             c.exec()->ReplyMsg(&stranger);
         },
         "ReplyMsg", "not a message of the platform"},
        // The frame's own give-back makes each of these three the second.
        {"close a base more often than opened",
         [](MisuseCtx &c) { c.exec()->CloseLibrary(c.set.bases[qmsim::LibrarySet::Utility]); },
         "CloseLibrary", "base:utility.library closed more often than opened"},
        {"close what is not a base",
         [](MisuseCtx &c) {
             struct Library stranger {};
             c.exec()->CloseLibrary(&stranger);
         },
         "CloseLibrary", "not a library base"},
        {"drop an interface twice",
         [](MisuseCtx &c) {
             c.exec()->DropInterface(c.set.interfaces[qmsim::LibrarySet::GadTools]);
         },
         "DropInterface", "iface:gadtools.library dropped twice"},
        {"close the mirror twice", [](MisuseCtx &c) { c.set.intuition()->CloseWindow(c.mirror); },
         "CloseWindow", "mirror closed twice"},
        {"drop the start-up's interface",
         [](MisuseCtx &c) { c.exec()->DropInterface(sim::Current().StartupDos()); },
         "DropInterface", "iface:dos.library#startup is the start-up's"},
        {"call through a dropped interface",
         [](MisuseCtx &c) {
             c.exec()->DropInterface(c.set.interfaces[qmsim::LibrarySet::Graphics]);
             c.set.gfx()->WaitBlit();
             c.set.interfaces[qmsim::LibrarySet::Graphics] = nullptr;
         },
         "WaitBlit", "call through iface:graphics.library, which was already dropped"},
        {"call through an interface of no platform",
         [](MisuseCtx &) {
             struct GraphicsIFace stranger {};
             stranger.WaitBlit();
         },
         "WaitBlit", "an interface the platform did not hand out"},
        {"obtain from a closed base",
         [](MisuseCtx &c) {
             struct Library *utility = c.set.bases[qmsim::LibrarySet::Utility];
             c.exec()->DropInterface(c.set.interfaces[qmsim::LibrarySet::Utility]);
             c.exec()->CloseLibrary(utility);
             c.set.bases[qmsim::LibrarySet::Utility] = nullptr;
             c.set.interfaces[qmsim::LibrarySet::Utility] =
                 c.exec()->GetInterface(utility, "main", 1, nullptr);
         },
         "GetInterface", "base:utility.library is not open"},
        {"unlock without a lock",
         [](MisuseCtx &c) {
             c.set.intuition()->UnlockPubScreen(nullptr, sim::Current().FindScreen("Workbench"));
         },
         "UnlockPubScreen", "unlock of screen:Workbench without a lock"},
        {"close a window of another owner",
         [](MisuseCtx &c) { c.set.intuition()->CloseWindow(sim::Current().FindWindow("calc")); },
         "CloseWindow", "calc is not the program's to close"},
        {"take from a closed window",
         [](MisuseCtx &c) {
             c.set.intuition()->CloseWindow(c.mirror);
             c.TakeOne();
             c.mirror = nullptr;
         },
         "GetMsg", "port:mirror belongs to a closed window"},
        {"draw into a closed window",
         [](MisuseCtx &c) {
             c.set.gfx()->WritePixel(sim::Current().FindWindow("calc")->RPort, 1, 1);
         },
         "WritePixel", "rport:calc belongs to a closed window"},
        {"title a closed window",
         [](MisuseCtx &c) {
             c.set.intuition()->CloseWindow(c.mirror);
             c.set.intuition()->SetWindowTitles(c.mirror, "x", nullptr);
             c.mirror = nullptr;
         },
         "SetWindowTitles", "mirror is closed"},
    };
    auto check = [&](const Case &c) {
        qmsim::RunResult r = RunStep(c.step);
        EXPECT_EQ(r.status, 3) << c.name;
        const json &errors = r.report["errors"];
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_EQ(errors[0]["call"], c.call) << c.name;
        EXPECT_NE(errors[0]["what"].get<std::string>().find(c.what), std::string::npos)
            << c.name << ": " << errors[0]["what"];
        EXPECT_NE(r.message.find(c.what), std::string::npos) << c.name << ": " << r.message;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Given back by none but the step: what stays out is caught at exit.
TEST(MisuseTest, WhatIsLeftAtExitIsCaught)
{
    struct Case {
        const char *name;
        std::function<void(MisuseCtx &)> step;
        const char *what;
    } cases[] = {
        {"a library", [](MisuseCtx &c) { c.exec()->OpenLibrary("dos.library", 0); },
         "base:dos.library not closed (1 open)"},
        {"an interface",
         [](MisuseCtx &c) {
             c.exec()->GetInterface(c.set.bases[qmsim::LibrarySet::Dos], "main", 1, nullptr);
         },
         "iface:dos.library#2 not dropped"},
        {"a window", [](MisuseCtx &c) { c.mirror = nullptr; }, "mirror not closed"},
        {"a message",
         [](MisuseCtx &c) {
             c.TakeOne();
             c.exec()->ReplyMsg(c.TakeOne());
         },
         "msg:1 taken and never replied"},
        {"a screen lock", [](MisuseCtx &c) { c.set.intuition()->LockPubScreen("Workbench"); },
         "screen:Workbench still locked"},
    };
    auto check = [&](const Case &c) {
        qmsim::RunResult r = RunStep(c.step);
        EXPECT_EQ(r.status, 3) << c.name;
        ASSERT_EQ(r.report["errors"].size(), 1u) << c.name << r.report["errors"];
        EXPECT_EQ(r.report["errors"][0]["call"], "exit") << c.name;
        EXPECT_EQ(r.report["errors"][0]["what"], c.what) << c.name;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Messages still waiting on the window's port when it closes are the
// platform's to dispose of, not the program's to reply.
TEST(MisuseTest, MessagesLeftOnAClosingWindowAreNoLeftovers)
{
    qmsim::RunResult r = RunStep([](MisuseCtx &) {});
    EXPECT_EQ(r.status, 0) << r.message;
}

TEST(MisuseTest, ACallThroughADroppedInterfaceStillWorks)
{
    qmsim::RunResult r = RunStep([](MisuseCtx &c) {
        c.exec()->DropInterface(c.set.interfaces[qmsim::LibrarySet::Dos]);
        c.set.dos()->Delay(7);
        c.set.interfaces[qmsim::LibrarySet::Dos] = nullptr;
    });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.report["ticks"], 8);
    ASSERT_EQ(r.report["errors"].size(), 1u);
    EXPECT_EQ(r.report["errors"][0]["call"], "Delay");
    json delays = json::array();
    for (const json &call : r.report["calls"])
        if (call["call"] == "Delay") delays.push_back(call);
    ASSERT_EQ(delays.size(), 2u);
    EXPECT_EQ(delays[1]["via"], "iface:dos.library");
    EXPECT_EQ(delays[1]["tick"], 1);
}

}  // namespace
