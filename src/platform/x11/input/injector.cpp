#include "platform/x11/input/injector.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/x11/input/devices.h"
#include "platform/x11/input/keys.h"
#include "platform/x11/input/shortcut_wait.h"
#include "platform/x11/connection/xlib.h"

namespace qmx {

struct Injector::State {
    Display *dpy = nullptr;  // the injecting connection
    ::Window root = 0;
    std::unique_ptr<DevicePair> pair;
    std::unique_ptr<SourceKeymap> keymap;
    std::unique_ptr<ShortcutWait> shortcut;
    std::array<bool, 256> keyDown{};
    std::array<unsigned long, 256> keyFor{};  // the keysym each held key was pressed for
    unsigned buttonsDown = 0;     // bit n: button n held on the pair's pointer
    bool corePressed = false;     // core: a press waits for its release to click
    std::vector<::Window> holed;  // ours, letting input through at one point now

    ~State()
    {
        pair.reset();
        if (dpy) XCloseDisplay(dpy);
    }
};

namespace {

constexpr unsigned kUserButtons =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
// The modifiers shortcuts are held with, whose release a grab may take.
constexpr unsigned kGrabbedMods = ControlMask | Mod1Mask | Mod4Mask;

bool Viewable(Display *dpy, ::Window w, XWindowAttributes *a)
{
    return XGetWindowAttributes(dpy, w, a) && a->map_state == IsViewable;
}

::Window RootChildOf(Display *dpy, ::Window w)
{
    for (;;) {
        ::Window root, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}

}  // namespace

Injector::Injector(Conn &conn, const char *wanted) : conn_(conn), s_(std::make_unique<State>())
{
    const std::string want = wanted ? wanted : "";
    if (want == "synthetic") return;
    Conn::Quiet quiet(conn);  // a refused request is an answer here, not a fault
    s_->dpy = XOpenDisplay(DisplayString(conn.X().dpy));
    if (!s_->dpy) return;
    // Killed by the server (xkill) the program never reaches its end, and
    // the masters would outlive it; this connection may still be heard.
    SetLastWords(
        [](void *data, Display *failed) {
            State &s = *static_cast<State *>(data);
            if (s.dpy == failed) return false;
            if (s.pair) s.pair->Remove();
            XSync(s.dpy, False);
            return true;
        },
        s_.get());
    s_->root = DefaultRootWindow(s_->dpy);
    RemoveStaleMasters(s_->dpy, conn.X().dpy);
    int event, error, major, minor;
    if (!XTestQueryExtension(s_->dpy, &event, &error, &major, &minor)) return;
    way_ = Way::Core;
    if (want == "core") return;
    s_->pair = DevicePair::Make(s_->dpy);
    if (!s_->pair) return;
    // Core XTEST requests of this connection drive its client pointer and
    // that pointer's keyboard: the pair.
    XISetClientPointer(s_->dpy, None, s_->pair->Pointer());
    // Keys are chosen from the map the user's keyboard gives clients, read
    // again whenever it changes.
    s_->keymap = std::make_unique<SourceKeymap>(conn.X().dpy);
    s_->shortcut = std::make_unique<ShortcutWait>(s_->dpy, s_->keymap->Device());
    const unsigned changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(s_->dpy, (unsigned)s_->keymap->Device(), changes, changes);
    XSync(s_->dpy, False);
    way_ = Way::Pair;
}

Injector::~Injector()
{
    if (s_->dpy) SetLastWords(nullptr, nullptr);
    ReleaseAll();
    if (s_->dpy) XSync(s_->dpy, False);
}

const char *Injector::Name(Way way)
{
    switch (way) {
    case Way::Pair: return "pair";
    case Way::Core: return "core";
    case Way::Synthetic: break;
    }
    return "synthetic";
}

bool Injector::Owns(int device) const { return s_->pair && s_->pair->Owns(device); }

void Injector::ReleaseAll()
{
    if (!s_->dpy || way_ != Way::Pair) return;
    for (unsigned code = 0; code < s_->keyDown.size(); code++)
        if (s_->keyDown[code]) XTestFakeKeyEvent(s_->dpy, code, False, 0);
    s_->keyDown = {};
    for (unsigned b = 1; b < 32; b++)
        if (s_->buttonsDown & (1u << b)) XTestFakeButtonEvent(s_->dpy, b, False, 0);
    s_->buttonsDown = 0;
    XSync(s_->dpy, False);
}

FocusKeeper &Injector::Keeper()
{
    if (!keeper_)
        keeper_ = std::make_unique<FocusKeeper>(conn_, s_->pair ? s_->pair->Keyboard() : 0);
    return *keeper_;
}

void Injector::LetThroughAt(const XWin *own, int count, int rx, int ry)
{
    for (int i = 0; i < count; i++) {
        const ::Window top = RootChildOf(s_->dpy, own[i]);
        ::Window root;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!top || !XGetGeometry(s_->dpy, top, &root, &x, &y, &w, &h, &border, &depth)) continue;
        // A top-level window's position is its border's corner; its shape
        // starts inside the border.
        const int b = (int)border, hx = rx - x - b, hy = ry - y - b;
        if (hx < -b || hy < -b || hx >= (int)w + b || hy >= (int)h + b) continue;
        XRectangle hole{(short)hx, (short)hy, 1, 1};
        XShapeCombineRectangles(s_->dpy, top, ShapeInput, 0, 0, &hole, 1, ShapeSubtract, Unsorted);
        s_->holed.push_back(top);
    }
}

void Injector::CloseHoles()
{
    for (::Window top : s_->holed)
        XShapeCombineMask(s_->dpy, top, ShapeInput, 0, 0, None, ShapeSet);
    s_->holed.clear();
}

void Injector::Deliver(XWin client, const SyntheticInput &in, const XWin *own, int count)
{
    Conn::Quiet quiet(conn_);  // the window may go at any moment
    if (pairLost_ || (way_ == Way::Pair && !KeepPair())) return;
    XWindowAttributes a;
    if (!Viewable(conn_.X().dpy, client, &a)) return;
    if (way_ == Way::Synthetic) {
        SendInput(conn_, client, in);
        return;
    }
    int x = in.x, y = in.y;
    if (way_ == Way::Pair && in.kind == SyntheticInput::Kind::Key) {
        // A key goes to the window under the pair's pointer: with the
        // user's pointer off the mirror it is still put inside the source.
        x = std::clamp(x, 0, std::max(a.width - 1, 0));
        y = std::clamp(y, 0, std::max(a.height - 1, 0));
    }
    int rx = 0, ry = 0;
    ::Window child;
    if (!XTranslateCoordinates(s_->dpy, client, s_->root, x, y, &rx, &ry, &child)) return;
    // XTEST input lands on the topmost window at the point: the mirror
    // lets it through there to what it covers while it goes.
    LetThroughAt(own, count, rx, ry);
    if (way_ == Way::Pair)
        DeliverPair(client, in, rx, ry);
    else
        DeliverCore(client, in, rx, ry);
    XSync(s_->dpy, False);
    CloseHoles();
    XSync(s_->dpy, False);
    // The pair's presses fire the window manager's click-to-focus on the
    // source.  (A core click is the user's pointer's own: the manager's
    // focus then is the user's to keep.)
    if (way_ == Way::Pair && in.kind == SyntheticInput::Kind::Button && count > 0)
        Keeper().Forwarded(client, own[0]);
}

bool Injector::KeepPair()
{
    if (s_->pair && s_->pair->Intact()) return true;
    // Its devices are gone or another's: nothing of it is to be removed,
    // and what it held is no longer held.
    s_->pair.reset();
    keeper_.reset();
    s_->keyDown = {};
    s_->buttonsDown = 0;
    s_->pair = DevicePair::Make(s_->dpy);
    if (s_->pair) {
        XISetClientPointer(s_->dpy, None, s_->pair->Pointer());
        XSync(s_->dpy, False);
        return true;
    }
    pairLost_ = true;
    std::fputs("quadmirror: the input devices were removed and could not be made again; "
               "forwarding stops\n",
               stderr);
    return false;
}

void Injector::DeliverPair(XWin client, const SyntheticInput &in, int rx, int ry)
{
    Display *dpy = s_->dpy;
    switch (in.kind) {
    case SyntheticInput::Kind::Motion: XTestFakeMotionEvent(dpy, -1, rx, ry, 0); return;
    case SyntheticInput::Kind::Button: {
        const unsigned bit = in.button < 32 ? 1u << in.button : 0;
        // A release of a button never pressed here would be a stray.
        if (!in.press && !(s_->buttonsDown & bit)) return;
        XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
        XTestFakeButtonEvent(dpy, in.button, in.press, 0);
        s_->buttonsDown = in.press ? s_->buttonsDown | bit : s_->buttonsDown & ~bit;
        return;
    }
    case SyntheticInput::Kind::Key: break;
    }
    // The pair's keyboard keeps the focus a new master starts with, the
    // window under its pointer: a focus of its own set on the source would
    // reach the window manager as the user's, which then takes the source
    // for the active window (and closes it at the user's Alt+F4 in the
    // mirror).
    XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
    DeliverKey(client, in);
}

namespace {

bool IsModifier(unsigned long keysym)
{
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Super_L:
    case XK_Super_R:
    case XK_ISO_Level3_Shift:
    case XK_Caps_Lock: return true;
    }
    return false;
}

}  // namespace

void Injector::DeliverKey(XWin client, const SyntheticInput &in)
{
    Display *dpy = s_->dpy;
    DevicePair &pair = *s_->pair;
    auto press = [&](unsigned code, bool down) {
        XTestFakeKeyEvent(dpy, code, down, 0);
        s_->keyDown[code] = down;
    };
    // A release goes to the key its press went to, whatever the maps say
    // by now.
    if (!in.press) {
        for (unsigned code = 0; code < s_->keyDown.size(); code++)
            if (s_->keyDown[code] && s_->keyFor[code] == in.keysym) press(code, false);
        return;
    }
    if (XPending(dpy)) {  // only the user's keymap notifications come here
        XEvent e;
        while (XPending(dpy)) XNextEvent(dpy, &e);
        s_->keymap->Stale();
    }
    if (IsModifier(in.keysym)) {
        // Modifiers act on the pair's own state, so they come from its map.
        // The user's right Alt comes back as the key that keymap puts there:
        // AltGr where the user's map has no right Alt.
        unsigned long keysym = in.keysym;
        if (keysym == XK_Alt_R && !s_->keymap->Plain(XK_Alt_R) &&
            s_->keymap->Plain(XK_ISO_Level3_Shift))
            keysym = XK_ISO_Level3_Shift;
        bool unused;
        const unsigned code = pair.Keycode(keysym, &unused);
        if (code == 0 || code >= s_->keyDown.size()) return;
        press(code, true);
        s_->keyFor[code] = in.keysym;
        return;
    }

    // A modifier let go while another client's grab held the keyboard (Alt
    // during Alt+Tab) never reached the mirror: the key's own state, as the
    // user typed it, says whether it is still held.
    for (unsigned code = 0; code < s_->keyDown.size(); code++)
        if (s_->keyDown[code] && (pair.ModsOf(code) & kGrabbedMods & ~in.state)) press(code, false);

    XkbStateRec now{};
    XkbGetState(dpy, (unsigned)pair.Keyboard(), &now);
    const unsigned capsLock = [&] {
        bool unused;
        return pair.Keycode(XK_Caps_Lock, &unused);
    }();
    auto downWith = [&](unsigned mod) {
        for (unsigned code = 0; code < s_->keyDown.size(); code++)
            if (s_->keyDown[code] && (pair.ModsOf(code) & mod)) return true;
        return false;
    };
    // Held modifiers are pressed or let go for the key; a lock (Caps Lock)
    // is tapped, which costs more.
    auto cost = [&](unsigned set, unsigned clear) {
        int c = 0;
        for (unsigned bit = 1; bit < 0x100; bit <<= 1) {
            if (set & bit) {
                if (bit == LockMask ? !capsLock : !pair.SetterOf(bit)) return -1;
                c += bit == LockMask ? 2 : 1;
            }
            if (clear & bit) {
                if (now.locked_mods & bit) {
                    if (bit != LockMask || !capsLock) return -1;
                    c += 2;
                } else if (!downWith(bit)) {
                    return -1;
                } else {
                    c += 1;
                }
            }
        }
        return c;
    };
    // Under Control (a control character) the held modifiers stay as they
    // are: Ctrl+Shift+C comes as the same letter as Ctrl+C, and must not
    // become it.
    std::optional<SourceKeymap::Choice> choice;
    if (in.state & ControlMask)
        if (const unsigned plain = s_->keymap->Plain(in.keysym))
            choice = SourceKeymap::Choice{plain, 0, 0};
    if (!choice) choice = s_->keymap->Choose(in.keysym, now.mods, cost);
    if (!choice || choice->keycode >= s_->keyDown.size()) {
        // The user's keymap cannot type it: as a synthetic event then.
        SendInput(conn_, client, in);
        return;
    }
    const unsigned set = choice->mods & ~now.mods, clear = (now.mods & choice->mask) & ~choice->mods;
    // Undone in reverse order once the key is down.
    std::vector<std::pair<unsigned, bool>> undo;
    auto change = [&](unsigned code, bool down) {
        press(code, down);
        undo.emplace_back(code, !down);
    };
    auto tap = [&](unsigned code) {
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
    };
    bool tapped = false;
    for (unsigned bit = 1; bit < 0x100; bit <<= 1) {
        const bool locked = (now.locked_mods & bit) != 0;
        if (bit == LockMask && ((set & bit) || ((clear & bit) && locked))) {
            tap(capsLock);
            tapped = true;
        } else if (set & bit) {
            change(pair.SetterOf(bit), true);
        } else if (clear & bit) {
            for (unsigned code = 0; code < s_->keyDown.size(); code++)
                if (s_->keyDown[code] && (pair.ModsOf(code) & bit)) change(code, false);
        }
    }
    // A control character: Control held around it.
    unsigned mods = (now.mods & ~clear) | set;
    if ((in.state & ControlMask) && !(mods & ControlMask)) {
        if (const unsigned control = pair.SetterOf(ControlMask)) {
            change(control, true);
            mods |= ControlMask;
        }
    }
    s_->shortcut->Before(mods);
    // Toolkits that follow the user's keyboard rather than the event's
    // state are told the pair's for this one key, then the user's again.
    XkbStateRec told{};
    told.mods = told.base_mods = told.lookup_mods = told.compat_state = told.compat_lookup_mods =
        (unsigned char)mods;
    TellKeyboardState(dpy, client, s_->keymap->Device(), told);
    press(choice->keycode, true);
    s_->keyFor[choice->keycode] = in.keysym;
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) press(it->first, it->second);
    if (tapped) tap(capsLock);
    XSync(dpy, False);
    XkbStateRec user{};
    if (XkbGetState(dpy, (unsigned)s_->keymap->Device(), &user) == Success)
        TellKeyboardState(dpy, client, s_->keymap->Device(), user);
}

void Injector::DeliverCore(XWin client, const SyntheticInput &in, int rx, int ry)
{
    if (in.kind != SyntheticInput::Kind::Button) {
        SendInput(conn_, client, in);
        return;
    }
    // A click is made whole at the release (a wheel notch at its press),
    // when the user's own buttons are up: a held one would carry the
    // borrowed pointer's press to where the user holds it.
    const bool wheel = in.button >= 4;
    if (!wheel && in.press) {
        s_->corePressed = true;
        return;
    }
    if (wheel ? !in.press : !s_->corePressed) return;
    s_->corePressed = false;
    Display *dpy = s_->dpy;
    ::Window root, child;
    int px, py, wx, wy;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, s_->root, &root, &child, &px, &py, &wx, &wy, &mask) ||
        (mask & kUserButtons))
        return;
    XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
    XTestFakeButtonEvent(dpy, in.button, True, 0);
    XTestFakeButtonEvent(dpy, in.button, False, 0);
    XTestFakeMotionEvent(dpy, -1, px, py, 0);
}

}  // namespace qmx
