// The scene loader: events and snapshots.
#include <limits>
#include <utility>

#include "platform/input.h"
#include "platform/intuition.h"
#include "platform/sim/text.h"
#include "scene/scene_parts.h"

namespace qmsim {

namespace {

const std::pair<const char *, uint32_t> MessageClasses[] = {
    {"IDCMP_SIZEVERIFY", IDCMP_SIZEVERIFY},
    {"IDCMP_NEWSIZE", IDCMP_NEWSIZE},
    {"IDCMP_REFRESHWINDOW", IDCMP_REFRESHWINDOW},
    {"IDCMP_MOUSEBUTTONS", IDCMP_MOUSEBUTTONS},
    {"IDCMP_MOUSEMOVE", IDCMP_MOUSEMOVE},
    {"IDCMP_GADGETDOWN", IDCMP_GADGETDOWN},
    {"IDCMP_GADGETUP", IDCMP_GADGETUP},
    {"IDCMP_CLOSEWINDOW", IDCMP_CLOSEWINDOW},
    {"IDCMP_RAWKEY", IDCMP_RAWKEY},
    {"IDCMP_VANILLAKEY", IDCMP_VANILLAKEY},
};

// The codes of input.h that a message event may name instead of a number.
const std::pair<const char *, uint16_t> MessageCodes[] = {
    {"SELECTDOWN", SELECTDOWN},
    {"SELECTUP", SELECTUP},
    {"MENUDOWN", MENUDOWN},
    {"MENUUP", MENUUP},
    {"MIDDLEDOWN", MIDDLEDOWN},
    {"MIDDLEUP", MIDDLEUP},
    {"WHEELUP", WHEELUP},
    {"WHEELDOWN", WHEELDOWN},
    {"WHEELLEFT", WHEELLEFT},
    {"WHEELRIGHT", WHEELRIGHT},
    {"IECODE_NOBUTTON", IECODE_NOBUTTON},
    {"RAWKEY_RETURN", RAWKEY_RETURN},
    {"RAWKEY_ESC", RAWKEY_ESC},
    {"RAWKEY_TAB", RAWKEY_TAB},
    {"RAWKEY_CRSRUP", RAWKEY_CRSRUP},
    {"RAWKEY_CRSRDOWN", RAWKEY_CRSRDOWN},
    {"RAWKEY_CRSRLEFT", RAWKEY_CRSRLEFT},
    {"RAWKEY_CRSRRIGHT", RAWKEY_CRSRRIGHT},
};

const char *const Actions[] = {"key",  "message", "close",        "activate",
                               "move", "resize",  "close_window", "open_window"};

// A number, or one of the names of a table of constants.
template <typename T, std::size_t N>
T ReadNumberOrName(const Field &f, const std::pair<const char *, T> (&names)[N], const char *what)
{
    if (!f.Value().is_string()) return static_cast<T>(f.Int(0, std::numeric_limits<T>::max()));
    std::string name = f.String();
    for (auto &[known, value] : names)
        if (name == known) return value;
    f.Fail(what);
}

uint32_t ReadClass(const Field &f)
{
    return ReadNumberOrName(f, MessageClasses,
                            "expected a number or an IDCMP_ name of intuition.h");
}

uint16_t ReadCode(const Field &f)
{
    return ReadNumberOrName(f, MessageCodes,
                            "expected a number or a button or key name of input.h");
}

uint16_t ReadKey(const Field &f)
{
    if (!f.Value().is_string()) return static_cast<uint16_t>(f.Int(0, UINT16_MAX));
    std::string text = f.String();
    std::string latin1 = sim::Utf8ToLatin1(text);
    if (latin1.size() != 1) f.Fail("expected one character or a number");
    if (latin1 == "?" && text != "?") f.Fail("not an ISO-8859-1 character");
    return static_cast<unsigned char>(latin1[0]);
}

std::array<int32_t, 2> ReadPair(const Field &f, int64_t min, int64_t max)
{
    f.List(2);
    return {static_cast<int32_t>(f.At(std::size_t{0}).Int(min, max)),
            static_cast<int32_t>(f.At(std::size_t{1}).Int(min, max))};
}

// A window an event names: one of the scene's, or the program's if allowed.
std::string ReadTarget(const Field &f, const SceneNames &names, bool mirrorAllowed)
{
    std::string id = f.String();
    if (id == "mirror" && !mirrorAllowed) f.Fail("the mirror is the program's to close");
    if (id != "mirror" && !names.windows.count(id)) f.Fail("no window of that id");
    return id;
}

void ReadAction(const Field &f, const char *action, const SceneNames &names, sim::EventSetup &e)
{
    std::string a = action;
    Field v = f.At(action);
    if (a == "key") {
        e.action = sim::Action::Key;
        e.code = ReadKey(v);
    } else if (a == "message") {
        e.action = sim::Action::Message;
        v.Keys({"class", "code", "mouse"});
        e.messageClass = ReadClass(v.At("class"));
        if (v.Has("code")) e.code = ReadCode(v.At("code"));
        if (v.Has("mouse")) {
            auto m = ReadPair(v.At("mouse"), INT16_MIN, INT16_MAX);
            e.mouse =
                std::array<int16_t, 2>{static_cast<int16_t>(m[0]), static_cast<int16_t>(m[1])};
        }
    } else if (a == "close") {
        e.action = sim::Action::Close;
        if (!v.Bool()) v.Fail("expected true");
    } else if (a == "activate") {
        e.action = sim::Action::Activate;
        if (!v.IsNull()) e.target = ReadTarget(v, names, true);
    } else if (a == "move" || a == "resize") {
        e.action = a == "move" ? sim::Action::Move : sim::Action::Resize;
        e.target = ReadTarget(v, names, true);
        e.to = a == "move" ? ReadPair(f.At("to"), INT16_MIN, INT16_MAX)
                           : ReadPair(f.At("to"), 0, INT16_MAX);
    } else if (a == "close_window") {
        e.action = sim::Action::CloseWindow;
        e.target = ReadTarget(v, names, false);
    } else {
        e.action = sim::Action::OpenWindow;
        e.window = ReadWindow(v, names);
    }
    if (f.Has("to") && e.action != sim::Action::Move && e.action != sim::Action::Resize)
        f.At("to").Fail("only a move or a resize goes to a place");
}

}  // namespace

void CollectOpenedWindows(const Field &events, SceneNames &names)
{
    for (std::size_t i = 0; i < events.List(); i++) {
        Field e = events.At(i);
        if (!e.Value().is_object() || !e.Has("open_window")) continue;
        Field w = e.At("open_window");
        if (!w.Value().is_object() || !w.Has("id") || !w.At("id").Value().is_string()) continue;
        std::string screen = names.defaultScreen;
        if (w.Has("screen") && w.At("screen").Value().is_string())
            screen = sim::Utf8ToLatin1(w.At("screen").String());
        if (!names.windows.emplace(w.At("id").String(), screen).second)
            w.At("id").Fail("a second window of that id");
    }
}

void ReadEvents(const Field &events, const SceneNames &names, sim::Config &config)
{
    for (std::size_t i = 0; i < events.List(); i++) {
        Field f = events.At(i);
        f.Keys({"tick", "after_turn", "key", "message", "close", "activate", "move", "resize",
                "close_window", "open_window", "to"});
        sim::EventSetup e;
        e.where = f.Path();
        if (f.Has("tick") == f.Has("after_turn"))
            f.Fail("expected either \"tick\" or \"after_turn\"");
        e.afterTurn = f.Has("after_turn");
        e.when = f.At(e.afterTurn ? "after_turn" : "tick").Int(0, INT64_MAX / 2);
        const char *action = nullptr;
        for (const char *a : Actions) {
            if (!f.Has(a)) continue;
            if (action)
                f.Fail(std::string("more than one action: \"") + action + "\" and \"" + a + "\"");
            action = a;
        }
        if (!action) f.Fail("expected an action");
        ReadAction(f, action, names, e);
        config.events.push_back(std::move(e));
    }
}

void ReadSnapshots(const Field &snapshots, const SceneNames &names, sim::Config &config)
{
    // Each snapshot is kept in memory until the run ends.
    constexpr int64_t MaxSnapshotPixels = int64_t{1} << 28;
    int64_t pixels = 0;
    std::set<std::string> files;
    for (std::size_t i = 0; i < snapshots.List(); i++) {
        Field f = snapshots.At(i);
        f.Keys({"after_turn", "at_exit", "file", "screen", "window"});
        sim::SnapshotSetup s;
        if (f.Has("after_turn") == f.Has("at_exit"))
            f.Fail("expected either \"after_turn\" or \"at_exit\"");
        if (f.Has("at_exit") && !f.At("at_exit").Bool()) f.At("at_exit").Fail("expected true");
        s.atExit = f.Has("at_exit");
        if (!s.atExit) s.afterTurn = f.At("after_turn").Int(0, INT64_MAX / 2);
        Field file = f.At("file");
        s.file = file.String();
        if (s.file.empty() || s.file == "." || s.file == ".." ||
            s.file.find('/') != std::string::npos)
            file.Fail("expected a plain file name");
        if (!files.insert(s.file).second) file.Fail("a second snapshot of that file");
        s.screen = names.defaultScreen;
        if (f.Has("screen")) {
            s.screen = sim::Utf8ToLatin1(f.At("screen").String());
            if (!names.screens.count(s.screen)) f.At("screen").Fail("no screen of that name");
        }
        if (f.Has("window")) {
            s.window = ReadTarget(f.At("window"), names, true);
            // The program's window opens on the default screen.
            const std::string &own =
                *s.window == "mirror" ? names.defaultScreen : names.windows.at(*s.window);
            if (f.Has("screen") && own != s.screen)
                f.At("screen").Fail("the window is on another screen");
            s.screen = own;
        }
        for (const sim::ScreenSetup &screen : config.screens)
            if (screen.name == s.screen) pixels += int64_t{screen.width} * screen.height;
        if (pixels > MaxSnapshotPixels)
            f.Fail("more than " + std::to_string(MaxSnapshotPixels) +
                   " pixels in all snapshots, each counted as its whole screen");
        config.snapshots.push_back(std::move(s));
    }
}

}  // namespace qmsim
