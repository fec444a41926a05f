// The time from a change of the source's pixels to the changed picture in
// the mirror, under Xvfb and openbox started here.  The bench owns a
// 1920x1080 source window and repaints it with one solid colour after
// another (XFillRectangle, XFlush: t0); a second connection of its own reads
// a 4x4 block at the centre of quadmirror's window back from the server
// (XGetImage) until the new colour shows (t1).  Latency = t1 - t0, median and
// worst of many changes, at Skip 0 and 10, unturned and at 45 degrees, for
// 640x480 and 1920x1080 mirrors.  Each change waits a random part of a
// frame's period first, so that changes land anywhere in the program's
// cycle.  poll_us is one read-back's round trip on an idle server, the
// resolution of t1; fill_ms the repaint's own round trip (part of every
// latency).  QM_LATENCY_GAP_US=N sleeps that long between read-backs, to see
// that the polling does not slow what it measures.
//
// BareCopy cases: the yardstick, a client that copies the source's own
// pixmap into a window of its own as soon as the server reports the
// source's damage.
//
// FrameTime cases: the same mirror drawing every frame (QUADMIRROR_DAMAGE=0,
// Skip 0), for one frame's drawing time in the same run; the Skip 0 latency
// cases that follow report it as frame_ms.
//
// Build: bench_latency from this file and the X test kit (qmxtestkit),
// linked with Xlib, Xcomposite, Xdamage and Google Benchmark.
// Run:   bench_latency [--benchmark_filter=...]   (QM_LATENCY_CHANGES=200
//        changes a case, QM_BENCH_SECONDS=3 per FrameTime case,
//        QUADMIRROR=path/to/quadmirror when it is not beside bench_latency)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "find_window.h"
#include "process.h"
#include "xsession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 3900, kScreenH = 1200;
constexpr int kSourceW = 1920, kSourceH = 1080;
constexpr int kMirrorX = kSourceW + 20;
constexpr int kBlock = 4;  // the read-back's side
const char *const kSourceName = "qm-latency-source";
// Neighbours differ by far more than the tolerance in some channel.
constexpr std::array<unsigned long, 7> kColours{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                                0x00FFFF, 0xFF00FF, 0xFFFFFF};

std::string g_quadmirror;
std::unique_ptr<qmtest::XSession> g_session;
Display *g_dpy = nullptr;   // paints the source, moves and closes the mirror
Display *g_poll = nullptr;  // reads the mirror back, nothing else
::Window g_source = 0;
GC g_gc = nullptr;
std::atomic<int> g_errors{0};  // the copier's thread may meet one too
std::map<std::string, double> g_frameMs;  // by size and angle

int OnError(Display *, XErrorEvent *)
{
    // A read of a window not yet viewable; the poll tries again.
    g_errors++;
    return 0;
}

int EnvInt(const char *name, int fallback)
{
    const char *s = std::getenv(name);
    return s && *s ? std::atoi(s) : fallback;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Paint(unsigned long colour)
{
    XSetForeground(g_dpy, g_gc, colour);
    XFillRectangle(g_dpy, g_source, g_gc, 0, 0, kSourceW, kSourceH);
    // So that an exposure keeps the colour.
    XSetWindowBackground(g_dpy, g_source, colour);
    XFlush(g_dpy);
}

bool Near(unsigned long a, unsigned long b)
{
    for (int shift : {0, 8, 16}) {
        const int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d > 16 || d < -16) return false;
    }
    return true;
}

// Whether the whole block at (x, y) of the window shows the colour now.
bool Shows(::Window w, int x, int y, unsigned long colour)
{
    XImage *img = XGetImage(g_poll, w, x, y, kBlock, kBlock, AllPlanes, ZPixmap);
    if (!img) return false;
    bool all = true;
    for (int py = 0; py < kBlock && all; py++)
        for (int px = 0; px < kBlock && all; px++)
            all = Near(XGetPixel(img, px, py) & 0xFFFFFF, colour);
    XDestroyImage(img);
    return all;
}


// quadmirror on the source, its window found, moved beside the source and
// viewable.
struct Mirror {
    std::unique_ptr<qmtest::Child> child;
    ::Window window = 0;
    std::string why;

    Mirror(int w, int h, int angle, int skip, const qmtest::Env &extra)
    {
        qmtest::Env env = g_session->ClientEnv();
        env.set.insert(env.set.end(), extra.set.begin(), extra.set.end());
        // Shortens the start-up pause where the program knows it.
        env.set.push_back({"QUADMIRROR_TEST_PAUSE", "1500"});
        child = std::make_unique<qmtest::Child>(
            std::vector<std::string>{g_quadmirror, std::to_string(w), std::to_string(h),
                                     std::to_string(angle), std::to_string(skip)},
            env, true);
        if (!child->WaitForOut("Now click", qmtest::Seconds(10))) {
            why = "quadmirror printed no prompt";
            return;
        }
        qmtest::Run({"xdotool", "windowactivate", "--sync", std::to_string(g_source)},
                    g_session->ClientEnv());
        if (!child->WaitForOut("Source window is", qmtest::Seconds(15))) {
            why = "quadmirror found no source";
            return;
        }
        for (int i = 0; i < 100 && !window; i++) {
            window = qmbench::FindByName(g_dpy, "Quadmirror");
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!window) {
            why = "no mirror window";
            return;
        }
        // Beside the source and unobscured, so that its pixels on the screen
        // are the picture drawn.
        XMoveWindow(g_dpy, window, kMirrorX, 0);
        XSync(g_dpy, False);
        for (int i = 0; i < 100; i++) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(g_poll, window, &a) && a.map_state == IsViewable &&
                a.width == w && a.height == h)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        why = "the mirror window did not become viewable at its size";
    }

    Mirror(const Mirror &) = delete;
    Mirror &operator=(const Mirror &) = delete;
    ~Mirror() { Close(); }

    // Ends the program its normal way; its standard error.
    std::string Close()
    {
        if (!child) return {};
        if (window) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = XInternAtom(g_dpy, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = (long)XInternAtom(g_dpy, "WM_DELETE_WINDOW", False);
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(g_dpy, window, False, NoEventMask, &e);
            XSync(g_dpy, False);
            child->WaitExit(qmtest::Seconds(10));
        }
        child->Stop();
        child->Drain();
        std::string err = child->Err();
        child.reset();
        return err;
    }
};

std::string Tag(int w, int h, int angle)
{
    return std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(angle);
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[(std::size_t)(p * (double)(v.size() - 1) + 0.5)];
}

// Every frame drawn and sent at Skip 0: the program's own count over a few
// seconds gives one frame's time.
void FrameTime(benchmark::State &state, int w, int h, int angle)
{
    for (auto _ : state) {
        Mirror m(w, h, angle, 0, {{{"QUADMIRROR_DAMAGE", "0"}, {"QUADMIRROR_STATS", "1"}}, {}});
        if (!m.why.empty()) {
            state.SkipWithError(m.why.c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(EnvInt("QM_BENCH_SECONDS", 3)));
        const std::string err = m.Close();
        // The last line is the whole run's.
        const std::size_t at = err.rfind("quadmirror stats:");
        unsigned long frames = 0, dropped = 0, sent = 0, kept = 0;
        double seconds = 0, fps = 0;
        char drawn[32] = "";
        if (at == std::string::npos ||
            std::sscanf(err.c_str() + at,
                        "quadmirror stats: frames %lu seconds %lf fps %lf path %31s dropped %lu "
                        "sent %lu kept %lu",
                        &frames, &seconds, &fps, drawn, &dropped, &sent, &kept) != 7 ||
            fps <= 0) {
            state.SkipWithError("quadmirror printed no frame count");
            return;
        }
        if (kept != 0) {
            state.SkipWithError("quadmirror skipped frames as unchanged");
            return;
        }
        const double ms = 1000.0 / fps;
        g_frameMs[Tag(w, h, angle)] = ms;
        state.SetIterationTime(ms / 1000.0);
        state.counters["frame_ms"] = ms;
        state.counters["fps"] = fps;
        state.SetLabel(drawn);
    }
}

// Repaints the source again and again and reads window w's centre back until
// each colour shows; the figures as the state's counters.  period: the
// spread of the random wait before each change.
bool Measure(benchmark::State &state, ::Window win, int w, int h,
             std::chrono::milliseconds period)
{
    const int changes = std::max(1, EnvInt("QM_LATENCY_CHANGES", 200));
    const auto timeout = std::chrono::seconds(2) + 2 * period;
    const auto gap = std::chrono::microseconds(EnvInt("QM_LATENCY_GAP_US", 0));
    const int errors = g_errors;
    const int bx = w / 2 - kBlock / 2, by = h / 2 - kBlock / 2;
    // The first picture, before anything is timed: a colour of its own,
    // neither the mirror's black clear nor one of the changes'.
    const unsigned long first = 0x808080;
    Paint(first);
    const auto settle = Clock::now() + std::chrono::seconds(10);
    while (!Shows(win, bx, by, first) && Clock::now() < settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!Shows(win, bx, by, first)) {
        state.SkipWithError("the window never showed the source");
        return false;
    }
    std::vector<double> polls;
    for (int i = 0; i < 200; i++) {
        const auto p0 = Clock::now();
        Shows(win, bx, by, first);
        polls.push_back(Ms(Clock::now() - p0) * 1000.0);
    }
    // The repaint's own cost in the server, its round trip included.
    std::vector<double> fills;
    for (int i = 0; i < 20; i++) {
        const auto f0 = Clock::now();
        Paint(first);
        XSync(g_dpy, False);
        fills.push_back(Ms(Clock::now() - f0));
    }
    std::this_thread::sleep_for(period);

    // Fixed seed: the same phases every run.
    std::minstd_rand random(18);
    std::uniform_int_distribution<long> phase(0, (long)std::chrono::microseconds(period).count());
    std::vector<double> latencies;
    unsigned long reads = 0;
    int missed = 0;
    for (int i = 0; i < changes; i++) {
        const unsigned long colour = kColours[(std::size_t)i % kColours.size()];
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        const auto t0 = Clock::now();
        Paint(colour);
        bool shown = false;
        auto t1 = t0;
        while (!shown && t1 - t0 < timeout) {
            if (gap.count() && t1 != t0) std::this_thread::sleep_for(gap);
            shown = Shows(win, bx, by, colour);
            reads++;
            t1 = Clock::now();
        }
        if (!shown) missed++;
        latencies.push_back(Ms(t1 - t0));
    }

    const double median = Percentile(latencies, 0.5);
    state.SetIterationTime(median / 1000.0);
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = Percentile(latencies, 0.9);
    state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
    state.counters["min_ms"] = *std::min_element(latencies.begin(), latencies.end());
    state.counters["poll_us"] = Percentile(polls, 0.5);
    state.counters["fill_ms"] = Percentile(fills, 0.5);
    state.counters["reads"] = (double)reads / changes;
    state.counters["changes"] = changes;
    state.counters["missed"] = missed;
    state.counters["x_errors"] = g_errors - errors;
    return true;
}

void Latency(benchmark::State &state, int w, int h, int angle, int skip)
{
    for (auto _ : state) {
        Mirror m(w, h, angle, skip, {});
        if (!m.why.empty()) {
            state.SkipWithError(m.why.c_str());
            return;
        }
        // A pause of Skip ticks, and at least one tick, between frames.
        if (!Measure(state, m.window, w, h, std::chrono::milliseconds(20 * std::max(skip, 1))))
            return;
        m.Close();
        const auto frame = g_frameMs.find(Tag(w, h, angle));
        if (skip == 0 && frame != g_frameMs.end()) {
            // The goal at Skip 0: within one frame's drawing time plus 5 ms.
            state.counters["frame_ms"] = frame->second;
            state.counters["goal_ms"] = frame->second + 5.0;
        }
    }
}

// The yardstick: a client of the bench's own that waits for the source's
// damage and copies the centre of the window's own pixmap (XCopyArea, no
// scaling) into a w x h window beside it at once, on a connection and
// thread of its own.
// What is left of its latency is the server's and the scheduler's.
void BareCopy(benchmark::State &state, int w, int h)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        state.SkipWithError("no display for the copier");
        return;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        XCloseDisplay(dpy);
        state.SkipWithError("no Damage");
        return;
    }
    const int screen = DefaultScreen(dpy);
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(dpy, screen);
    a.event_mask = StructureNotifyMask;
    const ::Window win = XCreateWindow(dpy, RootWindow(dpy, screen), kMirrorX, 0, (unsigned)w,
                                       (unsigned)h, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWBackPixel | CWEventMask, &a);
    XStoreName(dpy, win, "qm-latency-bare");
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = kMirrorX;
    XSetWMNormalHints(dpy, win, &hints);
    XMapWindow(dpy, win);
    // Read as quadmirror reads it: the window's own pixmap, redirected.
    XCompositeRedirectWindow(dpy, g_source, CompositeRedirectAutomatic);
    const Pixmap pixmap = XCompositeNameWindowPixmap(dpy, g_source);
    const Damage damage = XDamageCreate(dpy, g_source, XDamageReportNonEmpty);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XSync(dpy, False);
    const Atom stop = XInternAtom(dpy, "QM_LATENCY_STOP", False);
    std::thread copier([&] {
        for (;;) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == ClientMessage && e.xclient.message_type == stop) return;
            if (e.type != damageEvent + XDamageNotify) continue;
            XDamageSubtract(dpy, damage, None, None);
            XCopyArea(dpy, pixmap, win, gc, (kSourceW - w) / 2, (kSourceH - h) / 2,
                      (unsigned)w, (unsigned)h, 0, 0);
            XFlush(dpy);
        }
    });
    for (int i = 0; i < 100; i++) {
        XWindowAttributes wa{};
        if (XGetWindowAttributes(g_poll, win, &wa) && wa.map_state == IsViewable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto _ : state) Measure(state, win, w, h, std::chrono::milliseconds(20));

    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = stop;
    e.xclient.format = 32;
    XSendEvent(g_dpy, win, False, NoEventMask, &e);
    XFlush(g_dpy);
    copier.join();
    XFreeGC(dpy, gc);
    XDamageDestroy(dpy, damage);
    XFreePixmap(dpy, pixmap);
    XCompositeUnredirectWindow(dpy, g_source, CompositeRedirectAutomatic);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The copier's connection lives on a thread of its own.
    XInitThreads();
    const char *qm = std::getenv("QUADMIRROR");
#ifdef QUADMIRROR_PATH
    g_quadmirror = qm ? qm : QUADMIRROR_PATH;
#else
    g_quadmirror = qm ? qm : (std::filesystem::path(argv[0]).parent_path() / "quadmirror").string();
#endif
    g_session =
        std::make_unique<qmtest::XSession>(qmtest::ServerOptions{kScreenW, kScreenH, true, true});
    if (!g_session->Ok()) {
        std::fprintf(stderr, "bench_latency: %s\n", g_session->Why().c_str());
        return 1;
    }
    setenv("DISPLAY", g_session->Display().c_str(), 1);
    g_dpy = XOpenDisplay(nullptr);
    g_poll = XOpenDisplay(nullptr);
    if (!g_dpy || !g_poll) return 1;
    XSetErrorHandler(OnError);

    const int screen = DefaultScreen(g_dpy);
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(g_dpy, screen);
    g_source = XCreateWindow(g_dpy, RootWindow(g_dpy, screen), 0, 0, kSourceW, kSourceH, 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
    XStoreName(g_dpy, g_source, kSourceName);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    XSetWMNormalHints(g_dpy, g_source, &hints);
    XMapWindow(g_dpy, g_source);
    g_gc = XCreateGC(g_dpy, g_source, 0, nullptr);
    XSync(g_dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const int sizes[2][2] = {{640, 480}, {1920, 1080}};
    for (const auto &size : sizes) {
        benchmark::RegisterBenchmark(
            ("BareCopy/" + std::to_string(size[0]) + "x" + std::to_string(size[1])).c_str(),
            BareCopy, size[0], size[1])
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        for (int angle : {0, 45}) {
            const std::string tag = Tag(size[0], size[1], angle);
            benchmark::RegisterBenchmark(("FrameTime/" + tag).c_str(), FrameTime, size[0],
                                         size[1], angle)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            for (int skip : {0, 10})
                benchmark::RegisterBenchmark(
                    ("Latency/" + tag + "/skip" + std::to_string(skip)).c_str(), Latency,
                    size[0], size[1], angle, skip)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XFreeGC(g_dpy, g_gc);
    XCloseDisplay(g_poll);
    XCloseDisplay(g_dpy);
    g_session.reset();
    return 0;
}
