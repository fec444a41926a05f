// Frame rates under Xvfb on a 5800x2160 screen: quadmirror at Skip 0
// mirroring a 1920x1080 window beside it, and a bare loop of bilinear
// XRenderComposite from that window's own pixmap (what quadmirror reads)
// into a window of the mirror's size, then XSync (the yardstick), at 0, 45
// and 90 degrees, for 640x480, 1920x1080 and 3840x2160 mirrors; quadmirror
// with its choice of drawing way and with each way forced; at 1920x1080
// also with the server, the program and the bare loop on two cores.  The
// source is still, so quadmirror runs with QUADMIRROR_DAMAGE=0: every
// frame is drawn and sent, none skipped as unchanged.
//
// Build: bench_x11 from this file, linked with the X tests' kit
// (qmxtestkit: tests/x11/process.cpp and xsession.cpp), Xlib, Xrender,
// Xcomposite, threads and Google Benchmark.
// Run:   bench_x11 [--benchmark_filter=...]   (QM_BENCH_SECONDS=5 per run,
//        QUADMIRROR=path/to/quadmirror when it is not beside bench_x11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrender.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "find_window.h"
#include "pinned.h"
#include "process.h"
#include "xsession.h"

namespace {

constexpr int kScreenW = 5800, kScreenH = 2160;
constexpr int kSourceW = 1920, kSourceH = 1080;
const char *const kSourceName = "qm-bench-source";

std::string g_quadmirror;
std::unique_ptr<qmtest::XSession> g_session;
Display *g_dpy = nullptr;
::Window g_source = 0;
Pixmap g_sourcePixmap = 0;  // the source window's own pixels

double Seconds()
{
    const char *s = std::getenv("QM_BENCH_SECONDS");
    return s ? std::atof(s) : 5.0;
}

// A window with a picture for a background, so that the server keeps it
// drawn by itself.
::Window MakeWindow(int x, int y, int w, int h, const char *name, bool pattern)
{
    const int screen = DefaultScreen(g_dpy);
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(g_dpy, screen);
    const ::Window win =
        XCreateWindow(g_dpy, RootWindow(g_dpy, screen), x, y, (unsigned)w, (unsigned)h, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
    if (pattern) {
        XImage *img = XCreateImage(g_dpy, DefaultVisual(g_dpy, screen), 24, ZPixmap, 0, nullptr,
                                   (unsigned)w, (unsigned)h, 32, 0);
        img->data =
            static_cast<char *>(std::malloc((std::size_t)img->bytes_per_line * (std::size_t)h));
        for (int py = 0; py < h; py++)
            for (int px = 0; px < w; px++)
                XPutPixel(img, px, py,
                          (unsigned long)(((px * 255 / w) << 16) | ((py * 255 / h) << 8) |
                                          (((px / 64 + py / 64) % 2) ? 0xC0 : 0x30)));
        const Pixmap pm = XCreatePixmap(g_dpy, win, (unsigned)w, (unsigned)h, 24);
        GC gc = XCreateGC(g_dpy, pm, 0, nullptr);
        XPutImage(g_dpy, pm, gc, img, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
        XFreeGC(g_dpy, gc);
        XDestroyImage(img);
        XSetWindowBackgroundPixmap(g_dpy, win, pm);
        XFreePixmap(g_dpy, pm);
    }
    XStoreName(g_dpy, win, name);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(g_dpy, win, &hints);
    XMapWindow(g_dpy, win);
    XSync(g_dpy, False);
    return win;
}

// The destination-to-source map of the program's fit: the source rectangle
// turned by angle and stretched onto the w x h window.
XTransform FitTransform(double angle, int w, int h)
{
    const double a = angle / 360.0 * 6.2832, c = std::cos(a), s = std::sin(a);
    const double ux[4] = {-0.5, -0.5, 0.5, 0.5}, uy[4] = {-0.5, 0.5, 0.5, -0.5};
    const double ts[4] = {0, 0, kSourceW, kSourceW}, tt[4] = {0, kSourceH, kSourceH, 0};
    double x[4], y[4], x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; i++) {
        x[i] = ux[i] * c - uy[i] * s;
        y[i] = uy[i] * c + ux[i] * s;
        x0 = std::fmin(x0, x[i]), x1 = std::fmax(x1, x[i]);
        y0 = std::fmin(y0, y[i]), y1 = std::fmax(y1, y[i]);
    }
    for (int i = 0; i < 4; i++)
        x[i] = (x[i] - x0) * w / (x1 - x0), y[i] = (y[i] - y0) * h / (y1 - y0);
    const double dx1 = x[1] - x[0], dy1 = y[1] - y[0], dx2 = x[2] - x[0], dy2 = y[2] - y[0];
    const double det = dx1 * dy2 - dx2 * dy1;
    auto solve = [&](const double *v) {
        const double d1 = v[1] - v[0], d2 = v[2] - v[0];
        const double p = (d1 * dy2 - d2 * dy1) / det, q = (d2 * dx1 - d1 * dx2) / det;
        return std::array<double, 3>{p, q, v[0] - p * x[0] - q * y[0]};
    };
    const auto sm = solve(ts), tm = solve(tt);
    return XTransform{{{XDoubleToFixed(sm[0]), XDoubleToFixed(sm[1]), XDoubleToFixed(sm[2])},
                       {XDoubleToFixed(tm[0]), XDoubleToFixed(tm[1]), XDoubleToFixed(tm[2])},
                       {0, 0, XDoubleToFixed(1)}}};
}

void BareRender(benchmark::State &state, int w, int h, double angle, int cores)
{
    const qmbench::Pinned pinned(g_session->ServerPid(), cores);
    if (!pinned.Ok()) {
        state.SkipWithError("not enough cores to pin to");
        return;
    }
    const int screen = DefaultScreen(g_dpy);
    const ::Window win = MakeWindow(kSourceW + 1, 0, w, h, "qm-bench-bare", false);
    XRenderPictFormat *format = XRenderFindVisualFormat(g_dpy, DefaultVisual(g_dpy, screen));
    const Picture src = XRenderCreatePicture(g_dpy, g_sourcePixmap, format, 0, nullptr);
    const Picture dst = XRenderCreatePicture(g_dpy, win, format, 0, nullptr);
    XTransform t = FitTransform(angle, w, h);
    XRenderSetPictureTransform(g_dpy, src, &t);
    XRenderSetPictureFilter(g_dpy, src, FilterBilinear, nullptr, 0);
    XSync(g_dpy, False);
    for (auto _ : state) {
        XRenderComposite(g_dpy, PictOpSrc, src, None, dst, 0, 0, 0, 0, 0, 0, (unsigned)w,
                         (unsigned)h);
        XSync(g_dpy, False);
    }
    state.counters["fps"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    XRenderFreePicture(g_dpy, src);
    XRenderFreePicture(g_dpy, dst);
    XDestroyWindow(g_dpy, win);
    XSync(g_dpy, False);
}


void Quadmirror(benchmark::State &state, int w, int h, int angle, const std::string &path,
                int cores)
{
    const qmbench::Pinned pinned(g_session->ServerPid(), cores);
    if (!pinned.Ok()) {
        state.SkipWithError("not enough cores to pin to");
        return;
    }
    for (auto _ : state) {
        qmtest::Env env = g_session->ClientEnv();
        env.set.push_back({"QUADMIRROR_STATS", "1"});
        env.set.push_back({"QUADMIRROR_DAMAGE", "0"});
        if (!path.empty()) env.set.push_back({"QUADMIRROR_DRAW", path});
        std::vector<std::string> argv = pinned.Taskset();
        for (const std::string &arg :
             {g_quadmirror, std::to_string(w), std::to_string(h), std::to_string(angle),
              std::string("0")})
            argv.push_back(arg);
        qmtest::Child qm(argv, env, true);
        if (!qm.WaitForOut("Now click", qmtest::Seconds(10))) {
            state.SkipWithError("quadmirror printed no prompt");
            return;
        }
        qmtest::Run({"xdotool", "windowactivate", "--sync", std::to_string(g_source)},
                    g_session->ClientEnv());
        if (!qm.WaitForOut("Source window is", qmtest::Seconds(15))) {
            state.SkipWithError("quadmirror found no source");
            return;
        }
        ::Window mirror = 0;
        for (int i = 0; i < 100 && !mirror; i++) {
            mirror = qmbench::FindByName(g_dpy, "Quadmirror");
            if (!mirror) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Beside the source, so that the mirror does not copy itself.
        if (mirror) XMoveWindow(g_dpy, mirror, kSourceW + 1, 0);
        XSync(g_dpy, False);
        std::this_thread::sleep_for(std::chrono::duration<double>(Seconds()));

        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = mirror;
        e.xclient.message_type = XInternAtom(g_dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(g_dpy, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(g_dpy, mirror, False, NoEventMask, &e);
        XSync(g_dpy, False);
        qm.WaitExit(qmtest::Seconds(10));
        qm.Stop();
        qm.Drain();
        const std::string err = qm.Err();
        // The last line is the whole run's.
        const std::size_t at = err.rfind("quadmirror stats:");
        unsigned long frames = 0, dropped = 0, sent = 0, kept = 0;
        double seconds = 0, fps = 0;
        int threads = 0;
        char drawn[32] = "";
        if (at == std::string::npos ||
            std::sscanf(err.c_str() + at,
                        "quadmirror stats: frames %lu seconds %lf fps %lf path %31s dropped %lu "
                        "sent %lu kept %lu "
                        "threads %d",
                        &frames, &seconds, &fps, drawn, &dropped, &sent, &kept, &threads) != 8) {
            state.SkipWithError("quadmirror printed no frame count");
            return;
        }
        if (kept != 0) {
            state.SkipWithError("quadmirror skipped frames as unchanged");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["fps"] = fps;
        state.counters["threads"] = threads;
        // The reason closes the line: which way the last frame went, and
        // for the choice the medians it was made from.
        const std::size_t end = err.find('\n', at);
        const std::size_t why = err.substr(at, end - at).find(" why ");
        state.SetLabel(why == std::string::npos
                           ? std::string(drawn)
                           : std::string(drawn) + ", " + err.substr(at + why + 5, end - at - why - 5));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const char *qm = std::getenv("QUADMIRROR");
#ifdef QUADMIRROR_PATH
    g_quadmirror = qm ? qm : QUADMIRROR_PATH;
#else
    g_quadmirror = qm ? qm : (std::filesystem::path(argv[0]).parent_path() / "quadmirror").string();
#endif
    g_session =
        std::make_unique<qmtest::XSession>(qmtest::ServerOptions{kScreenW, kScreenH, true, true});
    if (!g_session->Ok()) {
        std::fprintf(stderr, "bench_x11: %s\n", g_session->Why().c_str());
        return 1;
    }
    setenv("DISPLAY", g_session->Display().c_str(), 1);
    g_dpy = XOpenDisplay(nullptr);
    if (!g_dpy) return 1;
    g_source = MakeWindow(0, 0, kSourceW, kSourceH, kSourceName, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XCompositeRedirectWindow(g_dpy, g_source, CompositeRedirectAutomatic);
    g_sourcePixmap = XCompositeNameWindowPixmap(g_dpy, g_source);
    XSync(g_dpy, False);

    const int sizes[3][2] = {{640, 480}, {1920, 1080}, {3840, 2160}};
    for (const auto &size : sizes) {
        for (int angle : {0, 45, 90}) {
            const std::string tag = std::to_string(size[0]) + "x" + std::to_string(size[1]) + "/" +
                                    std::to_string(angle);
            // At 1920x1080 also with the server and the program on two cores
            // together, as on a small machine.
            for (int cores : {0, 2}) {
                if (cores && size[0] != 1920) continue;
                const std::string on = cores ? "_" + std::to_string(cores) + "cores" : "";
                benchmark::RegisterBenchmark(("BareXRender" + on + "/" + tag).c_str(), BareRender,
                                             size[0], size[1], (double)angle, cores)
                    ->MinTime(2.0)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
                for (const char *path : {"", "render", "shm", "image"}) {
                    if (cores && *path && std::strcmp(path, "shm") != 0) continue;
                    const std::string name = std::string("Quadmirror") + (*path ? "_" : "") +
                                             path + on + "/" + tag;
                    benchmark::RegisterBenchmark(name.c_str(), Quadmirror, size[0], size[1],
                                                 angle, std::string(path), cores)
                        ->UseManualTime()
                        ->Iterations(1)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(g_dpy);
    g_session.reset();
    return 0;
}
