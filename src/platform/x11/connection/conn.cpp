// Opening the display, its atoms, and the error handlers.
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrender.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/x11/connection/open_display.h"
#include "platform/x11/pixels/draw_errors.h"
#include "platform/x11/connection/xlib.h"

namespace qmx {

namespace {

// Long enough for a display across a slow network, short enough that a
// server that never answers is given up on before the user does.
constexpr std::chrono::milliseconds kConnectDeadline{5000};

// Xlib's error handler is a bare function without user data, so what it
// keeps has to live here.
unsigned long g_errors = 0;
int g_quiet = 0;
ExtensionOpcodes g_opcodes;
DrawingErrors g_drawing;

int JudgingErrorHandler(Display *, XErrorEvent *error)
{
    g_errors++;
    if (g_quiet > 0) return 0;
    const ErrorFacts facts{error->serial, error->error_code, error->request_code,
                           error->minor_code};
    switch (JudgeError(facts, g_opcodes, g_drawing)) {
    case Verdict::Forgiven: break;
    // Kept, and said by the frame that takes it, if it is a failure: drawing
    // into a window another client has just destroyed is refused too.
    case Verdict::Refused: break;
    case Verdict::Reported:
        std::fprintf(stderr, "quadmirror: X error %d on request %d.%d\n", facts.error, facts.major,
                     facts.minor);
        break;
    }
    return 0;
}

int MajorOpcode(Display *dpy, const char *extension)
{
    int major = 0, event = 0, error = 0;
    return XQueryExtension(dpy, extension, &major, &event, &error) ? major : 0;
}

ExtensionOpcodes OpcodesOf(Display *dpy)
{
    ExtensionOpcodes o;
    o.render = MajorOpcode(dpy, "RENDER");
    o.shm = MajorOpcode(dpy, "MIT-SHM");
    o.composite = MajorOpcode(dpy, COMPOSITE_NAME);
    int event = 0;
    if (!XQueryExtension(dpy, DAMAGE_NAME, &o.damage, &event, &o.damageError))
        o.damage = o.damageError = 0;
    return o;
}

LastWords g_lastWords = nullptr;
void *g_lastWordsData = nullptr;
bool g_dying = false;

[[noreturn]] void ExitWith(const char *line, std::size_t length)
{
    ssize_t written = write(STDOUT_FILENO, line, length);
    (void)written;
    _exit(0);
}

[[noreturn]] void ConnectionLost(Display *failed)
{
    static const char lost[] = "ERROR: Lost the connection to the X server\n";
    static const char closed[] = "ERROR: The X server closed the connection\n";
    // The lost connection is dead: nothing more goes through it.  The last
    // words' own connection failing comes back here: the server is gone.
    if (g_dying || !g_lastWords) ExitWith(lost, sizeof lost - 1);
    g_dying = true;
    if (g_lastWords(g_lastWordsData, failed)) ExitWith(closed, sizeof closed - 1);
    ExitWith(lost, sizeof lost - 1);
}

void ExitHandler(Display *dpy, void *) { ConnectionLost(dpy); }
int IOErrorHandler(Display *dpy) { ConnectionLost(dpy); }

void InternAtoms(Display *dpy, Atoms &a)
{
    struct Named {
        const char *name;
        Atom *atom;
    } names[] = {
        {"WM_PROTOCOLS", &a.wmProtocols},
        {"WM_DELETE_WINDOW", &a.wmDeleteWindow},
        {"WM_STATE", &a.wmState},
        {"UTF8_STRING", &a.utf8String},
        {"_NET_WM_NAME", &a.netWmName},
        {"_NET_FRAME_EXTENTS", &a.netFrameExtents},
        {"_NET_CLIENT_LIST", &a.netClientList},
        {"_NET_ACTIVE_WINDOW", &a.netActiveWindow},
        {"_NET_SUPPORTING_WM_CHECK", &a.netSupportingWmCheck},
        {"_NET_WM_PID", &a.netWmPid},
        {"_MOTIF_WM_HINTS", &a.motifWmHints},
    };
    constexpr int count = sizeof names / sizeof names[0];
    char *list[count];
    Atom atoms[count];
    for (int i = 0; i < count; i++) list[i] = const_cast<char *>(names[i].name);
    XInternAtoms(dpy, list, count, False, atoms);
    for (int i = 0; i < count; i++) *names[i].atom = atoms[i];
}

// Composite 0.2 names window pixmaps; Damage says when they change.
void FindExtensions(XState &x)
{
    int event = 0, error = 0, major = 0, minor = 0;
    if (XCompositeQueryExtension(x.dpy, &event, &error)) {
        major = 0, minor = 2;
        x.composite = XCompositeQueryVersion(x.dpy, &major, &minor) && (major > 0 || minor >= 2);
    }
    if (XDamageQueryExtension(x.dpy, &event, &error)) {
        major = 1, minor = 1;
        if (XDamageQueryVersion(x.dpy, &major, &minor)) x.damageEvent = event;
    }
}

}  // namespace

void SetLastWords(LastWords words, void *data)
{
    g_lastWords = words;
    g_lastWordsData = data;
}

std::unique_ptr<Conn> Conn::Open(std::string *why)
{
    Display *dpy = OpenDisplayWithin(kConnectDeadline, why);
    if (!dpy) return nullptr;
    int eventBase = 0, errorBase = 0;
    if (!XRenderQueryExtension(dpy, &eventBase, &errorBase)) {
        *why = "the display has no RENDER extension";
        XCloseDisplay(dpy);
        return nullptr;
    }
    g_opcodes = OpcodesOf(dpy);
    g_drawing = {};
    XSetErrorHandler(JudgingErrorHandler);
    XSetIOErrorHandler(IOErrorHandler);
    XSetIOErrorExitHandler(dpy, ExitHandler, nullptr);

    auto x = std::make_unique<XState>();
    x->dpy = dpy;
    x->screen = DefaultScreen(dpy);
    x->root = RootWindow(dpy, x->screen);
    x->visual = DefaultVisual(dpy, x->screen);
    x->depth = DefaultDepth(dpy, x->screen);
    x->width = DisplayWidth(dpy, x->screen);
    x->height = DisplayHeight(dpy, x->screen);
    InternAtoms(dpy, x->atoms);
    FindExtensions(*x);
    return std::unique_ptr<Conn>(new Conn(std::move(x)));
}

Conn::Conn(std::unique_ptr<XState> x) : x_(std::move(x)) {}

Conn::~Conn()
{
    if (x_->pointGc) XFreeGC(x_->dpy, x_->pointGc);
    XCloseDisplay(x_->dpy);
}

int Conn::Fd() const { return ConnectionNumber(x_->dpy); }
XWin Conn::Root() const { return x_->root; }
int Conn::ScreenWidth() const { return x_->width; }
int Conn::ScreenHeight() const { return x_->height; }

void Conn::SetScreenSize(int width, int height)
{
    x_->width = width;
    x_->height = height;
}

void Conn::Flush() { XFlush(x_->dpy); }

Conn::Quiet::Quiet(Conn &conn) : conn_(conn) { g_quiet++; }

Conn::Quiet::~Quiet()
{
    conn_.Sync();
    g_quiet--;
}
void Conn::Sync() { XSync(x_->dpy, False); }
unsigned long Conn::Errors() const { return g_errors; }

void Conn::BeginDrawing()
{
    if (g_drawing.Full()) {
        XSync(x_->dpy, False);
        g_drawing.Settled(LastKnownRequestProcessed(x_->dpy));
    }
    g_drawing.Begin(NextRequest(x_->dpy));
}

void Conn::EndDrawing()
{
    g_drawing.End(NextRequest(x_->dpy));
    g_drawing.Settled(LastKnownRequestProcessed(x_->dpy));
}

void Conn::SettleDrawing()
{
    g_drawing.Settled(LastKnownRequestProcessed(x_->dpy));
    // The two newest stretches, the frames before, may still be the
    // server's to handle: through shared memory it writes one frame while
    // the next is drawn and the one after fetched.  Their errors count
    // from a later frame on.
    if (!g_drawing.WaitingBefore(2)) return;
    XSync(x_->dpy, False);
    g_drawing.Settled(LastKnownRequestProcessed(x_->dpy));
}

void Conn::ServerPast(unsigned long serial)
{
    // The errors that came before the reply wait in XCB's queue until Xlib
    // reads it, which it does only while none of its own events wait.
    if (QLength(x_->dpy) != 0) return;
    XEventsQueued(x_->dpy, QueuedAfterReading);
    g_drawing.Settled(serial);
}

bool Conn::DrawingRefused() const { return g_drawing.Refusal().has_value(); }
std::optional<std::string> Conn::TakeDrawingRefusal()
{
    const std::optional<ErrorFacts> facts = g_drawing.TakeRefusal();
    if (!facts) return std::nullopt;
    char line[128];
    std::snprintf(line, sizeof line,
                  "quadmirror: the X server refused a drawing request: error %d on request %d.%d\n",
                  facts->error, facts->major, facts->minor);
    return std::string(line);
}

Property ReadProperty(XState &x, ::Window w, Atom name)
{
    Property p;
    unsigned char *data = nullptr;
    unsigned long after = 0;
    if (XGetWindowProperty(x.dpy, w, name, 0, 1L << 20, False, AnyPropertyType, &p.type, &p.format,
                           &p.items, &after, &data) != Success) {
        return {};
    }
    if (data) {
        std::size_t unit = p.format == 32 ? sizeof(long) : p.format == 16 ? sizeof(short) : 1;
        p.bytes.assign(reinterpret_cast<const char *>(data), p.items * unit);
        XFree(data);
    }
    return p;
}

unsigned long PropertyLong(XState &x, ::Window w, Atom name, unsigned long fallback)
{
    Property p = ReadProperty(x, w, name);
    if (p.format != 32 || p.items < 1) return fallback;
    unsigned long value;
    std::memcpy(&value, p.bytes.data(), sizeof value);
    return value;
}

}  // namespace qmx
