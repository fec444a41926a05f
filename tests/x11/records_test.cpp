// The window records kept true while the program runs: the list's order,
// a source that moves, changes size, has a frame too wide for a byte, and
// closes; and the end of the connection.
#include <thread>

#include "fixture.h"

namespace qmtest {
namespace {

// UTF-8 for "Bild-ä€x": the euro sign has no ISO-8859-1 byte.
const char kPictureTitle[] = "Bild-\xC3\xA4\xE2\x82\xACx";
const char kPictureLatin1[] = "Bild-\xE4?x";

TEST(RecordsTest, FollowTheSourceThroughMovesResizesAndClosing)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    ASSERT_TRUE(ShowPicture(session, kPictureTitle, 40, 60, 160, 120));
    Child &xev = session.Start({"xev", "-geometry", "300x200+40+400"});
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);

    MirrorRun run(session, {"320", "240", "0", "1"});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    auto at = [&](const Rect &r) {
        return
            [r](const Status &s) { return s.x == r.x && s.y == r.y && s.w == r.w && s.h == r.h; };
    };
    ASSERT_TRUE(run.WaitForTitle(at(*x.Geometry(*source))));

    // Newest first: the mirror, xev, then the picture.
    struct Step {
        const char *key;
        long win;
        const char *name;
    };
    for (const Step &s : {Step{"W", 1, "Event Tester"}, Step{"W", 2, kPictureLatin1},
                          Step{"w", 1, "Event Tester"}}) {
        SCOPED_TRACE(std::string("after ") + s.key);
        ASSERT_TRUE(run.Keys({s.key}));
        EXPECT_TRUE(run.WaitForTitle([&](const Status &t) {
            return t.win == s.win && t.name == s.name;
        })) << x.Text(run.Window(), "WM_NAME").value_or("(none)");
    }

    // Moved, resized, then moved with a left border the record cannot
    // hold: the inner rectangle stays on the client area.
    struct Change {
        const char *what;
        std::function<bool()> act;
    };
    const Change changes[] = {
        {"moved", [&] { return x.MoveWindow(*source, 500, 520); }},
        {"resized", [&] { return x.ResizeWindow(*source, 360, 220); }},
        {"wide frame",
         [&] {
             return x.SetCardinals(*source, "_NET_FRAME_EXTENTS", {200, 3, 150, 4}) &&
                    x.MoveWindow(*source, 620, 450);
         }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.act());
        const std::optional<Rect> now = x.Geometry(*source);
        ASSERT_TRUE(now);
        EXPECT_TRUE(run.WaitForTitle(at(*now)))
            << x.Text(run.Window(), "WM_NAME").value_or("(none)") << " vs " << now->x << " "
            << now->y << " " << now->w << "x" << now->h;
    }
    // The wide frame was really there to be read.
    EXPECT_EQ(x.Cardinals(*source, "_NET_FRAME_EXTENTS"), (std::vector<long>{200, 3, 150, 4}));

    // Closed by its owner: the program goes on, and its list has lost it.
    xev.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(run.Process().Running());
    ASSERT_TRUE(run.Keys({"W"}));
    EXPECT_TRUE(run.WaitForTitle([](const Status &t) {
        return t.win == 1 && t.name == kPictureLatin1;
    })) << x.Text(run.Window(), "WM_NAME").value_or("(none)");

    // The server gone: one line, and exit code 0.
    session.KillServer();
    const std::optional<int> code = run.Process().WaitExit(Seconds(10));
    ASSERT_TRUE(code) << "still running without its server";
    EXPECT_EQ(*code, 0);
    const std::string out = run.Process().Out();
    const std::size_t line = out.rfind('\n', out.size() - 2);
    EXPECT_EQ(out.compare(line + 1, 7, "ERROR: "), 0) << out;
}

}  // namespace
}  // namespace qmtest
