// Input forwarding: clicks and keys in the mirror arrive at the source
// window, at the place the inverse of the turn and stretch gives, as real
// input (send_event clear) that the server itself delivers there.
#include <cmath>
#include <cstdio>

#include "fixture.h"
#include "xev_log.h"

namespace qmtest {
namespace {

constexpr int kSourceW = 200, kSourceH = 150;

class ForwardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QM_REQUIRE_X_TOOLS();
        session_ = std::make_unique<XSession>(ServerOptions{});
        ASSERT_TRUE(session_->Ok()) << session_->Why();
        tools_ = std::make_unique<XTools>(*session_);
        xev_ = &session_->Start({"xev", "-geometry", "200x150+40+60"}, true);
        const std::optional<WindowId> id = tools_->FindWindow("Event Tester");
        ASSERT_TRUE(id) << "xev showed no window";
        source_ = *id;
        // A second xev listens on the first one's inner square, so that a
        // press there belongs to that child window, not to the top-level.
        unsigned long inner = 0;
        ASSERT_TRUE(xev_->WaitForOut("inner window is 0x", Seconds(5)));
        const std::string out = xev_->Out();
        ASSERT_EQ(
            std::sscanf(out.c_str() + out.find("inner window is"), "inner window is 0x%lx", &inner),
            1);
        innerXev_ = &session_->Start({"xev", "-id", std::to_string(inner)}, true);
        // Listening once it reports a property change there.
        ASSERT_TRUE(Eventually(Seconds(10), [&] {
            qmtest::Run({"xprop", "-id", std::to_string(inner), "-f", "QM_READY", "8s", "-set",
                         "QM_READY", "1"},
                        session_->ClientEnv());
            return innerXev_->WaitForOut("PropertyNotify", Seconds(0.5));
        })) << "the second xev did not listen";
    }

    // Presses each xev has printed so far, of one kind.
    struct Counts {
        std::size_t outer = 0, inner = 0;
    };
    Counts Presses(bool synthetic) const
    {
        return {Only(ReadXevLog(xev_->Out()), "ButtonPress", synthetic).size(),
                Only(ReadXevLog(innerXev_->Out()), "ButtonPress", synthetic).size()};
    }

    // The first press either xev printed after those counted before.
    std::optional<XevEvent> NextPress(Counts before, bool synthetic) const
    {
        std::optional<XevEvent> press;
        Eventually(Seconds(10), [&] {
            const auto outer = Only(ReadXevLog(xev_->Out()), "ButtonPress", synthetic);
            if (outer.size() > before.outer) press = outer[before.outer];
            const auto inner = Only(ReadXevLog(innerXev_->Out()), "ButtonPress", synthetic);
            if (!press && inner.size() > before.inner) press = inner[before.inner];
            return press.has_value();
        });
        return press;
    }

    // A real click there, straight on the source: what the server reports.
    std::optional<XevEvent> RealPress(int x, int y) const
    {
        const Counts before = Presses(false);
        const Rect s = *tools_->Geometry(source_);
        if (!tools_->Click(s.x + x, s.y + y)) return std::nullopt;
        return NextPress(before, false);
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<XTools> tools_;
    Child *xev_ = nullptr;
    Child *innerXev_ = nullptr;
    WindowId source_ = 0;
};

struct ClickCase {
    double fx, fy;  // where in the mirror's inner area, as fractions
};

TEST_F(ForwardTest, ClicksArriveWhereTheInverseTransformPutsThem)
{
    // A mirror twice the source's size, forwarding from the start.
    MirrorRun run(*session_, {"400", "300", "0", "1", "1"});
    std::string why;
    ASSERT_TRUE(run.Begin(source_, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput == 1; }));
    const Rect source = *tools_->Geometry(source_);
    ASSERT_EQ(source.w, kSourceW);
    ASSERT_EQ(source.h, kSourceH);

    // The last case lands on xev's inner square, the child window.
    const ClickCase clicks[] = {{0.25, 0.27}, {0.8, 0.7}, {0.1, 0.15}};
    for (long angle : {0L, 90L}) {
        if (angle == 90) {
            // Six turns of 15 degrees; the keys themselves go on to xev too,
            // to the window under the last click as a real keyboard's would:
            // the inner square, which the second xev listens on.
            auto keyPresses = [&] {
                auto keys = Only(ReadXevLog(xev_->Out()), "KeyPress", false);
                const auto inner = Only(ReadXevLog(innerXev_->Out()), "KeyPress", false);
                keys.insert(keys.end(), inner.begin(), inner.end());
                return keys;
            };
            const std::size_t before = keyPresses().size();
            ASSERT_TRUE(run.Keys({"R", "R", "R", "R", "R", "R"}));
            ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.angle == 90; }));
            // Shift goes along as a key of its own; the character as 'R'.
            int shifted = 0, letters = 0;
            Eventually(Seconds(10), [&] {
                const auto keys = keyPresses();
                shifted = letters = 0;
                for (std::size_t i = before; i < keys.size(); i++) {
                    shifted += keys[i].keysym == 0xFFE1;  // Shift_L
                    letters += keys[i].keysym == 0x52;    // R
                }
                return letters >= 6 && shifted >= 6;
            });
            EXPECT_EQ(letters, 6);
            EXPECT_EQ(shifted, 6);
        }
        const Rect mirror = *run.Inner();
        // Each click is counted from its own start: one that fails leaves
        // the next to be judged on its own.
        auto check = [&](const ClickCase &c) {
            const int px = (int)(c.fx * mirror.w), py = (int)(c.fy * mirror.h);
            SCOPED_TRACE("angle " + std::to_string(angle) + ", mirror point " + std::to_string(px) +
                         "," + std::to_string(py));
            double sx, sy;
            MirrorToSource((double)angle, source, mirror, px, py, &sx, &sy);

            const Counts before = Presses(false);
            ASSERT_TRUE(tools_->Click(mirror.x + px, mirror.y + py));
            const std::optional<XevEvent> got = NextPress(before, false);
            ASSERT_TRUE(got) << "no forwarded press reached xev; xev printed:\n"
                             << xev_->Out().substr(
                                    xev_->Out().size() > 2500 ? xev_->Out().size() - 2500 : 0)
                             << "\nquadmirror printed: " << run.Process().Out()
                             << run.Process().Err();
            EXPECT_EQ(got->button, 1);

            // Where the server itself would have delivered a real click.
            const std::optional<XevEvent> real =
                RealPress((int)std::floor(sx), (int)std::floor(sy));
            ASSERT_TRUE(real);
            EXPECT_EQ(got->window, real->window);
            EXPECT_EQ(got->subwindow, real->subwindow);
            EXPECT_NEAR(got->x, real->x, 1.5);
            EXPECT_NEAR(got->y, real->y, 1.5);
        };
        for (const ClickCase &c : clicks) check(c);
    }

    // Each forwarded message also plots a pixel into the source: the last
    // click's spot is black on xev's white.
    {
        const Rect mirror = *run.Inner();
        const ClickCase spot{0.6, 0.4};
        const int px = (int)(spot.fx * mirror.w), py = (int)(spot.fy * mirror.h);
        double sx, sy;
        MirrorToSource(90, source, mirror, px, py, &sx, &sy);
        const Counts before = Presses(false);
        ASSERT_TRUE(tools_->Click(mirror.x + px, mirror.y + py));
        const std::optional<XevEvent> got = NextPress(before, false);
        ASSERT_TRUE(got);
        const std::optional<Picture> shot = tools_->Screenshot();
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->At(source.x + got->x, source.y + got->y), 0x000000u);
        EXPECT_EQ(shot->At(source.x + got->x + 20, source.y + got->y), 0xFFFFFFu);
    }

    // '!' stops forwarding: a click then never arrives, the next one after
    // '!' again does.
    ASSERT_TRUE(run.Keys({"exclam"}));
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput == 0; }));
    const Rect mirror = *run.Inner();
    const Counts before = Presses(false);
    ASSERT_TRUE(tools_->Click(mirror.x + mirror.w / 4, mirror.y + mirror.h / 4));
    ASSERT_TRUE(run.Keys({"exclam"}));
    ASSERT_TRUE(run.WaitForTitle([](const Status &s) { return s.copyinput == 1; }));
    const int px = mirror.w * 3 / 4, py = mirror.h * 3 / 4;
    double sx, sy;
    MirrorToSource(90, source, mirror, px, py, &sx, &sy);
    ASSERT_TRUE(tools_->Click(mirror.x + px, mirror.y + py));
    const std::optional<XevEvent> got = NextPress(before, false);
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->x, sx, 1.5);
    EXPECT_NEAR(got->y, sy, 1.5);

    ASSERT_TRUE(run.Keys({"alt+F4"}));
    const std::optional<int> code = run.Process().WaitExit(Seconds(10));
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0) << run.Process().Err();
}

}  // namespace
}  // namespace qmtest
