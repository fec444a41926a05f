// What the X tests share: the skip-or-fail rule for a machine without X,
// one quadmirror run on a session and the status line it shows as the
// mirror window's title (the look of a turned picture: turned.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"
#include "process.h"
#include "status_line.h"
#include "turned.h"
#include "xsession.h"
#include "xtools.h"

namespace qmtest {

// In a TEST or SetUp: skips without the X tools, but fails under CI.
#define QM_REQUIRE_X_TOOLS()                                                                       \
    do {                                                                                           \
        const std::vector<std::string> missing_ = ::qmtest::MissingTools();                        \
        if (!missing_.empty()) {                                                                   \
            std::string list_;                                                                     \
            for (const std::string &t_ : missing_) list_ += " " + t_;                              \
            if (::qmtest::InCi()) FAIL() << "X tools missing under CI:" << list_;                  \
            GTEST_SKIP() << "no X server to test on here; missing:" << list_;                      \
        }                                                                                          \
    } while (0)

// The status line, read back from the title's ISO-8859-1 bytes.
std::optional<Status> ParseStatus(const std::string &latin1);

// A PNG of the test pattern shown by feh (one a session) at (x, y) under
// the given title;
// the pattern's red runs with x, green with y, blue in 24-pixel squares.
Picture TestPattern(int width, int height);
// menus: feh opens its menu on the right button.
std::optional<WindowId> ShowPicture(XSession &session, const std::string &title, int x, int y,
                                    int width, int height, bool menus = false);

// The start-up pause of a MirrorRun unless its extra environment names
// QUADMIRROR_TEST_PAUSE: time enough for a click or a change of focus
// after the prompt, not the program's five seconds.
inline constexpr const char *kTestPauseMs = "1000";
// The same for Begin, which gives the focus before the program starts:
// there is nothing left to wait for.
inline constexpr const char *kFocusedPauseMs = "100";
// Extra environment for a run that keeps the program's own pause, for the
// tests of what happens during it.
Env RealPause(Env extra = {});

// One run of quadmirror with its stdout and stderr collected.  The
// program starts with Begin, BeginWith or the first Process().
class MirrorRun {
public:
    MirrorRun(XSession &session, const std::vector<std::string> &args, const Env &extra = {});
    // The program started through a command that execs it (taskset -c 0),
    // before Begin.
    void Under(const std::vector<std::string> &command);
    // Focuses the source, starts the program, waits for its prompt and for
    // the mirror window; false with a reason otherwise.  The focus is given
    // first, so that no pause is too short for it.
    bool Begin(WindowId source, std::string *why);
    // Starts the program, waits for its prompt, has choose() do what picks
    // the source during the pause, and waits for the mirror window.
    bool BeginWith(const std::function<bool()> &choose, std::string *why);

    Child &Process();
    WindowId Window() const { return window_; }
    std::optional<Rect> Inner() const;
    std::optional<Status> Title() const;
    // Polls the title until it satisfies want.
    std::optional<Status> WaitForTitle(const std::function<bool(const Status &)> &want,
                                       Seconds timeout = Seconds(10)) const;
    // Types into the mirror window.
    bool Keys(const std::vector<std::string> &keys) const;

private:
    Child &Start(const char *pause);
    bool Started(const char *pause, std::string *why);
    bool AwaitWindow(std::string *why);

    XTools tools_;
    std::vector<std::string> argv_;
    Env env_;
    bool pauseGiven_ = false;  // by the test's own environment
    std::unique_ptr<Child> child_;
    WindowId window_ = 0;
};

// Screenshots until ready() holds for one or the deadline passes: the
// last one taken, for the caller's checks to say what is wrong with it.
std::optional<Picture> ScreenshotWhen(const XTools &x,
                                      const std::function<bool(const Picture &)> &ready,
                                      Seconds deadline = Seconds(15));

}  // namespace qmtest
