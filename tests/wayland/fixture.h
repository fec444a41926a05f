// What the GNOME tests share: one desktop for a test suite, the
// skip-or-fail rule where GNOME Shell cannot start, the clients, one run of
// quadmirror-wayland with the titles it sets, and the marks that find a
// picture on the monitor (its turned look: turned.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desk.h"
#include "eventually.h"
#include "status_line.h"
#include "turned.h"

namespace qmwl {

using qmtest::CheckTurned;
using qmtest::InCi;
using qmtest::MirrorToSource;
using qmtest::Rect;
using qmtest::Status;
using qmtest::TurnedCheck;

// One GNOME desktop for all the tests of a suite (ctest runs each test in
// a process of its own, so there it is one a test).  A test leaves the
// desktop as it found it: its clients and runs end with it.
class GnomeTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    // Skips where no desktop came up, but fails under CI=true.
    void SetUp() override;
    static const Desk &D() { return *desk_; }

private:
    static std::unique_ptr<Desk> desk_;
};

// The picture that pattern_window.py draws: red runs with x, green with
// y, blue in 24-pixel squares, a magenta square in the middle.
Picture Pattern(int width, int height);
inline constexpr uint32_t kMark = 0xFF00FF;

// A client window of pattern_window.py, shown once it has drawn.
struct Client {
    std::unique_ptr<Child> process;
    // The first press printed after the first `from` bytes of its output.
    bool Pressed(int *x, int *y, Seconds timeout, std::size_t from = 0) const;
};
// A window of the pattern; plain: one colour instead.
std::optional<Client> ShowPattern(const Desk &desk, const std::string &title, int width,
                                  int height, std::optional<uint32_t> plain = std::nullopt,
                                  bool maximized = false, std::string *why = nullptr);

// The status line, read back from the title's UTF-8.
std::optional<Status> ParseStatus(const std::string &utf8);

// One run of quadmirror-wayland with its output collected.  The titles
// are read from the program's own requests to the compositor
// (WAYLAND_DEBUG=client on its stderr): xdg_toplevel.set_title.
class MirrorRun {
public:
    MirrorRun(const Desk &desk, const std::vector<std::string> &args, const Env &extra = {},
              const std::string &program = QUADMIRROR_WAYLAND_PATH);
    Child &Process() { return *child_; }
    std::vector<std::string> Titles() const;
    std::optional<Status> Title() const;
    std::optional<Status> WaitForTitle(const std::function<bool(const Status &)> &want,
                                       Seconds timeout = Seconds(15)) const;
    // stderr without the protocol trace.
    std::string Errors() const;

private:
    std::unique_ptr<Child> child_;
};
// The XDG_STATE_HOME of a test's runs, made on first use.
std::string StateHome(const Desk &desk, const std::string &name);

// The magenta marks on a picture of the monitor, largest first: their
// bounding boxes.
std::vector<Rect> Marks(const Picture &shot);
// The mirror's inner area of the given size around a mark that is not
// within the area given (where the source itself shows).
std::optional<Rect> MirrorAround(const Picture &shot, int width, int height,
                                 std::optional<Rect> notIn = std::nullopt);

// Writes a picture of the monitor for a failing test's message, in the
// current folder (the build folder under ctest): its name.
std::string Keep(const std::optional<Picture> &shot, const std::string &what);

// Pictures of the monitor until ready() holds for one or the deadline
// passes: the last one taken.
std::optional<Picture> ShotWhen(const Desk &desk, const std::function<bool(const Picture &)> &ready,
                                Seconds deadline = Seconds(20));

}  // namespace qmwl
