// Every character typed into the mirror reaches the source as that
// character: all of printable ASCII, then, with the user's keymap changed
// to German while the mirror runs, its Latin-1 letters and signs (three
// levels: AltGr too), into xterm, a GTK 3 entry and a Qt 5 line edit.
#include <fstream>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "xev_log.h"

namespace qmtest {
namespace characters {

template <typename Ready>
bool Eventually(Seconds timeout, Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
}

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Printable ASCII but "w": typed into the mirror, "w" is the mirror's own
// step back through the list, which here lands on the mirror itself, so it
// never reaches the source.  ("W", at the start, steps onto the source.)
std::string Ascii()
{
    std::string s;
    for (char c = 0x20; c < 0x7F; c++)
        if (c != 'w') s += c;
    return s;
}

// "!" switches forwarding off unforwarded; the second one switches it on
// again and goes on to the source.
std::string Typed(const std::string &text)
{
    std::string s;
    for (char c : text) s += c == '!' ? std::string("!!") : std::string(1, c);
    return s;
}

// UTF-8: German letters and the signs of its keymap's levels, AltGr's too.
constexpr unsigned ShiftMaskBit = 1, ControlMaskBit = 4, AltMaskBit = 8;  // X's state bits

const std::string kGerman = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"  // äöüÄÖÜß
                            "\xC2\xB0\xC2\xA7\xC2\xB4\xC2\xB5\xC2\xB2\xC2\xB3"          // °§´µ²³
                            "@{[]}\\~|<>";

// Where the two texts first part, for the failure message.
std::string FirstDifference(const std::string &want, const std::string &got)
{
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) i++;
    if (i == want.size() && i == got.size()) return "";
    char text[160];
    std::snprintf(text, sizeof text, "at byte %zu: want 0x%02x, got %s", i,
                  i < want.size() ? (unsigned)(unsigned char)want[i] : 0u,
                  i < got.size() ? std::to_string((unsigned char)got[i]).c_str() : "the end");
    return text + std::string(" (got '") + got + "')";
}

struct Client {
    const char *label;
    const char *script;  // a probe in tests/x11/clients, none for xterm
    const char *title;
};

void PrintTo(const Client &c, std::ostream *os) { *os << c.label; }

class CharactersTest : public ::testing::TestWithParam<Client> {
protected:
    // What the client has received so far.
    std::string Received() const
    {
        if (!probe_) return ReadFile(file_);
        const std::string out = probe_->Out();
        const std::size_t at = out.rfind("text:");
        if (at == std::string::npos) return "";
        const std::size_t end = out.find('\n', at);
        return out.substr(at + 5, end == std::string::npos ? end : end - at - 5);
    }

    // Types text into the mirror and waits for the client to show want.
    void TypeAndCompare(const MirrorRun &run, const XTools &x, const std::string &text,
                        const std::string &want)
    {
        const Env &env = x.Environment();
        ASSERT_EQ(qmtest::Run({"xdotool", "windowfocus", "--sync", std::to_string(run.Window())}, env,
                      Seconds(10))
                      .exit,
                  0);
        // The text is UTF-8, which xdotool reads by the locale.
        Env utf8 = env;
        utf8.set.push_back({"LC_ALL", "C.UTF-8"});
        ASSERT_EQ(qmtest::Run({"xdotool", "type", "--delay", "40", text}, utf8, Seconds(60)).exit,
                  0);
        if (!probe_) {
            ASSERT_EQ(qmtest::Run({"xdotool", "key", "Return"}, env).exit, 0);
        }
        std::string got;
        Eventually(Seconds(30), [&] { return (got = Received()) == want; });
        EXPECT_EQ(FirstDifference(want, got), "");
    }

    Child *probe_ = nullptr;
    std::filesystem::path file_;
};

TEST_P(CharactersTest, ArriveExactly)
{
    QM_REQUIRE_X_TOOLS();
    const Client &c = GetParam();
    XSession session(ServerOptions{});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    std::optional<WindowId> source;
    if (c.script) {
        probe_ = &session.Start({"/usr/bin/python3",
                                 std::string(QM_SOURCE_DIR) + "/tests/x11/clients/" + c.script,
                                 "40", "60", "400", "120"},
                                true);
        ASSERT_TRUE(probe_->WaitForOut("ready", Seconds(30))) << probe_->Err();
        source = x.FindWindow(c.title);
    } else {
        // Raw, so that no character is the line discipline's: the file gets
        // every byte as typed.
        file_ = session.Dir() / "typed.txt";
        session.Start({"env", "LC_ALL=C.UTF-8", "xterm", "-title", c.title, "-geometry", "60x6+40+60", "-e", "sh", "-c",
                       "stty raw -echo; cat > '" + file_.string() + "'"});
        source = x.FindWindow(c.title);
    }
    ASSERT_TRUE(source);
    const Rect s = *x.Geometry(*source);
    MirrorRun run(session, {std::to_string(s.w), std::to_string(s.h), "0", "1", "1"},
                  Env{{{"QUADMIRROR_TEST_PAUSE", "500"}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &t) { return t.copyinput == 1; }, Seconds(20)));
    if (c.script) {
        // The text line fills the lower half.
        const Rect m = *run.Inner();
        ASSERT_TRUE(x.Click(m.x + m.w / 2, m.y + m.h * 3 / 4));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    const std::string ascii = Ascii();
    {
        SCOPED_TRACE("printable ASCII");
        TypeAndCompare(run, x, Typed(ascii), c.script ? ascii : ascii + "\r");
    }
    ASSERT_EQ(qmtest::Run({"setxkbmap", "-layout", "de", "-variant", "nodeadkeys"}, x.Environment()).exit,
              0);
    {
        SCOPED_TRACE("German keymap");
        // xterm writes what it receives in the locale's encoding: UTF-8 here.
        TypeAndCompare(run, x, kGerman, c.script ? ascii + kGerman : ascii + "\r" + kGerman + "\r");
    }
    run.Process().Stop();
}

INSTANTIATE_TEST_SUITE_P(Clients, CharactersTest,
                         ::testing::Values(Client{"Xterm", nullptr, "typed"},
                                           Client{"Gtk3", "gtk_probe.py", "GTK probe"},
                                           Client{"Qt5", "qt_probe.py", "Qt probe"}),
                         [](const auto &info) { return std::string(info.param.label); });

// Modifiers the user holds around a character stay with it, beside those
// its level needs: a shortcut arrives as the shortcut.
TEST(ShortcutsTest, KeepTheirModifiers)
{
    QM_REQUIRE_X_TOOLS();
    XSession session(ServerOptions{});
    ASSERT_TRUE(session.Ok()) << session.Why();
    XTools x(session);
    Child &xev = session.Start({"xev", "-geometry", "240x180+40+60", "-event", "keyboard"}, true);
    const std::optional<WindowId> source = x.FindWindow("Event Tester");
    ASSERT_TRUE(source);
    MirrorRun run(session, {"240", "180", "0", "1", "1"},
                  Env{{{"QUADMIRROR_TEST_PAUSE", "500"}}, {}});
    std::string why;
    ASSERT_TRUE(run.Begin(*source, &why)) << why;
    ASSERT_TRUE(run.WaitForTitle([](const Status &t) { return t.copyinput == 1; }, Seconds(20)));
    struct Case {
        const char *keys;
        unsigned long keysym;  // as xev reads it
        unsigned state;        // of Shift, Control and Alt
    } cases[] = {{"ctrl+shift+c", 'C', ShiftMaskBit | ControlMaskBit},
                 {"ctrl+c", 'c', ControlMaskBit},
                 {"alt+x", 'x', AltMaskBit},
                 {"alt+shift+q", 'Q', AltMaskBit | ShiftMaskBit}};
    std::vector<std::string> keys;
    for (const Case &c : cases) keys.push_back(c.keys);
    ASSERT_TRUE(run.Keys(keys));
    std::vector<XevEvent> presses;
    auto letters = [&] {
        presses.clear();
        for (const XevEvent &e : Only(ReadXevLog(xev.Out()), "KeyPress", false))
            if (e.keysym < 0x100) presses.push_back(e);
        return presses.size() >= std::size(cases);
    };
    ASSERT_TRUE(Eventually(Seconds(20), letters)) << xev.Out();
    ASSERT_EQ(presses.size(), std::size(cases)) << xev.Out();
    for (std::size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].keys);
        EXPECT_EQ(presses[i].keysym, cases[i].keysym);
        EXPECT_EQ(presses[i].state & (ShiftMaskBit | ControlMaskBit | AltMaskBit), cases[i].state);
    }
    run.Process().Stop();
}

}  // namespace characters
}  // namespace qmtest
