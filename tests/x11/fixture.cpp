#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qmtest {

bool InCi()
{
    const char *ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

std::optional<Status> ParseStatus(const std::string &title)
{
    static const std::string head = "Quadmirror - B.Norvelle Win";
    if (title.compare(0, head.size(), head) != 0) return std::nullopt;
    Status s;
    const char *p = title.c_str() + head.size();
    char *end = nullptr;
    s.win = std::strtol(p, &end, 10);
    if (end == p || std::strncmp(end, ":'", 2) != 0) return std::nullopt;
    const std::size_t nameAt = (std::size_t)(end + 2 - title.c_str());
    // The name may hold anything; what follows it does not.
    const std::size_t at = title.rfind(" at ");
    const std::size_t quote = at == std::string::npos ? at : title.rfind('\'', at);
    if (quote == std::string::npos || quote < nameAt) return std::nullopt;
    s.name = title.substr(nameAt, quote - nameAt);
    int used = -1;
    if (std::sscanf(title.c_str() + quote, "'%ld at %ld %ld (%ld X %ld) R:%ld\xB0 Skip:1/%ld%n",
                    &s.copyinput, &s.x, &s.y, &s.w, &s.h, &s.angle, &s.skip, &used) != 7 ||
        quote + (std::size_t)used != title.size())
        return std::nullopt;
    return s;
}

Picture TestPattern(int width, int height)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize((std::size_t)width * (std::size_t)height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const uint32_t r = (uint32_t)(x * 255 / std::max(1, width - 1));
            const uint32_t g = (uint32_t)(y * 255 / std::max(1, height - 1));
            const uint32_t b = ((x / 24 + y / 24) % 2) ? 200 : 40;
            p.pixels[(std::size_t)y * (std::size_t)width + (std::size_t)x] =
                (r << 16) | (g << 8) | b;
        }
    return p;
}

std::optional<WindowId> ShowPicture(XSession &session, const std::string &title, int x, int y,
                                    int width, int height, bool menus)
{
    const std::filesystem::path file = session.Dir() / "pattern.png";
    if (!WritePng(file, TestPattern(width, height))) return std::nullopt;
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(x) + "+" + std::to_string(y);
    std::vector<std::string> argv{"feh", "--title", title, "--geometry", geometry, file.string()};
    if (!menus) argv.insert(argv.begin() + 1, "--no-menus");
    // By class: a title outside ASCII defeats xdotool's name search.  On a
    // machine busy with many servers a viewer that did not come up is
    // started once more.
    for (int attempt = 0; attempt < 2; attempt++) {
        Child &feh = session.Start(argv);
        if (const std::optional<WindowId> id = XTools(session).FindClass("feh", Seconds(20)))
            return id;
        feh.Stop();
    }
    return std::nullopt;
}

Env RealPause(Env extra)
{
    extra.unset.push_back("QUADMIRROR_TEST_PAUSE");
    return extra;
}

MirrorRun::MirrorRun(XSession &session, const std::vector<std::string> &args, const Env &extra)
    : tools_(session)
{
    argv_ = {QUADMIRROR_PATH};
    argv_.insert(argv_.end(), args.begin(), args.end());
    env_ = session.ClientEnv();
    env_.set.insert(env_.set.end(), extra.set.begin(), extra.set.end());
    env_.unset = extra.unset;
    const auto named = [&](const std::string &name) {
        for (const auto &[key, value] : extra.set)
            if (key == name) return true;
        return std::find(extra.unset.begin(), extra.unset.end(), name) != extra.unset.end();
    };
    pauseGiven_ = named("QUADMIRROR_TEST_PAUSE");
}

void MirrorRun::Under(const std::vector<std::string> &command)
{
    argv_.insert(argv_.begin(), command.begin(), command.end());
}

Child &MirrorRun::Start(const char *pause)
{
    if (child_) return *child_;
    Env env = env_;
    if (!pauseGiven_) env.set.push_back({"QUADMIRROR_TEST_PAUSE", pause});
    child_ = std::make_unique<Child>(argv_, env, true);
    return *child_;
}

Child &MirrorRun::Process() { return Start(kTestPauseMs); }

bool MirrorRun::Started(const char *pause, std::string *why)
{
    Child &qm = Start(pause);
    if (qm.WaitForOut("Now click the window you want to clone", Seconds(30))) return true;
    *why = "no prompt; stdout: " + qm.Out() + " stderr: " + qm.Err();
    return false;
}

bool MirrorRun::Begin(WindowId source, std::string *why)
{
    // Started already by Process(): the focus can only come in its pause.
    const bool running = child_ != nullptr;
    if (!running && !tools_.Activate(source)) {
        *why = "could not focus the source window";
        return false;
    }
    if (!Started(kFocusedPauseMs, why)) return false;
    if (running && !tools_.Activate(source)) {
        *why = "could not focus the source window";
        return false;
    }
    return AwaitWindow(why);
}

bool MirrorRun::BeginWith(const std::function<bool()> &choose, std::string *why)
{
    if (!Started(kTestPauseMs, why)) return false;
    if (!choose()) {
        *why = "could not pick the source window";
        return false;
    }
    return AwaitWindow(why);
}

bool MirrorRun::AwaitWindow(std::string *why)
{
    Child &qm = *child_;
    if (!qm.WaitForOut("Source window is", Seconds(30))) {
        *why = "no source line; stdout: " + qm.Out() + " stderr: " + qm.Err();
        return false;
    }
    // Its title is the status line from the first frame on.
    Eventually(Seconds(30), [&] {
        for (WindowId id : tools_.Windows("Quadmirror - B.Norvelle Win")) window_ = id;
        return window_ != 0;
    });
    if (!window_) *why = "no mirror window; stdout: " + qm.Out() + " stderr: " + qm.Err();
    return window_ != 0;
}

std::optional<Rect> MirrorRun::Inner() const { return tools_.Geometry(window_); }

std::optional<Status> MirrorRun::Title() const
{
    const std::optional<std::string> name = tools_.Text(window_, "WM_NAME");
    if (!name) return std::nullopt;
    return ParseStatus(*name);
}

std::optional<Status> MirrorRun::WaitForTitle(const std::function<bool(const Status &)> &want,
                                              Seconds timeout) const
{
    std::optional<Status> s;
    if (Eventually(
            timeout, [&] { return (s = Title()) && want(*s); }, std::chrono::milliseconds(100)))
        return s;
    return std::nullopt;
}

std::optional<Picture>
ScreenshotWhen(const XTools &x, const std::function<bool(const Picture &)> &ready, Seconds deadline)
{
    std::optional<Picture> shot;
    Eventually(
        deadline, [&] { return (shot = x.Screenshot()) && ready(*shot); },
        std::chrono::milliseconds(100));
    return shot;
}

bool MirrorRun::Keys(const std::vector<std::string> &keys) const
{
    return tools_.Activate(window_) && tools_.Keys(keys);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// The program's fit: the unit square's corners turned, their bounding box
// stretched onto the mirror's inner area.
struct Fit {
    double c, s;            // the turn
    double minX, minY;      // of the turned square
    double scaleX, scaleY;  // mirror pixels per unit
};

Fit FitFor(double angle, Rect mirror)
{
    Fit f{};
    const double a = angle * kPi / 180;
    f.c = std::cos(a);
    f.s = std::sin(a);
    double maxX = -1e9, maxY = -1e9;
    f.minX = f.minY = 1e9;
    for (double ux : {-0.5, 0.5})
        for (double uy : {-0.5, 0.5}) {
            const double x = ux * f.c - uy * f.s, y = uy * f.c + ux * f.s;
            f.minX = std::min(f.minX, x), maxX = std::max(maxX, x);
            f.minY = std::min(f.minY, y), maxY = std::max(maxY, y);
        }
    f.scaleX = mirror.w / (maxX - f.minX);
    f.scaleY = mirror.h / (maxY - f.minY);
    return f;
}

uint32_t Bilinear(const Picture &shot, Rect src, double sx, double sy)
{
    // src: where the source lies on shot.
    const double u = sx - 0.5, v = sy - 0.5;
    const int x0 = (int)std::floor(u), y0 = (int)std::floor(v);
    const double fx = u - x0, fy = v - y0;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, src.w - 1);
        y = std::clamp(y, 0, src.h - 1);
        return shot.At(src.x + x, src.y + y);
    };
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        auto ch = [&](int x, int y) { return (double)((at(x, y) >> shift) & 0xFF); };
        const double value = (ch(x0, y0) * (1 - fx) + ch(x0 + 1, y0) * fx) * (1 - fy) +
                             (ch(x0, y0 + 1) * (1 - fx) + ch(x0 + 1, y0 + 1) * fx) * fy;
        out |= (uint32_t)std::lround(value) << shift;
    }
    return out;
}

}  // namespace

void MirrorToSource(double angle, Rect source, Rect mirror, double mx, double my, double *sx,
                    double *sy)
{
    const Fit f = FitFor(angle, mirror);
    const double x = mx / f.scaleX + f.minX, y = my / f.scaleY + f.minY;
    // Turned back: the inverse rotation.
    const double ux = x * f.c + y * f.s, uy = y * f.c - x * f.s;
    *sx = (ux + 0.5) * source.w;
    *sy = (uy + 0.5) * source.h;
}

namespace {

TurnedCheck Check(const Picture &shot, const Picture &from, Rect source, Rect mirror, double angle,
                  int tolerance)
{
    TurnedCheck check;
    const double margin = 2;
    for (int j = 0; j < mirror.h; j++) {
        for (int i = 0; i < mirror.w; i++) {
            double sx, sy;
            MirrorToSource(angle, source, mirror, i + 0.5, j + 0.5, &sx, &sy);
            const bool inside =
                sx >= margin && sy >= margin && sx <= source.w - margin && sy <= source.h - margin;
            const bool outside =
                sx < -margin || sy < -margin || sx > source.w + margin || sy > source.h + margin;
            if (!inside && !outside) continue;
            const uint32_t got = shot.At(mirror.x + i, mirror.y + j);
            const uint32_t want = inside ? Bilinear(from, source, sx, sy) : 0;
            (inside ? check.shown : check.cleared)++;
            if (ChannelDistance(got, want) <= tolerance) continue;
            if (check.wrong++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "mirror (%d,%d) shows %06x, want %06x (%s, source %.1f,%.1f)", i, j,
                              got, want, inside ? "source" : "cleared", sx, sy);
                check.firstWrong = text;
            }
        }
    }
    return check;
}

}  // namespace

TurnedCheck CheckTurned(const Picture &shot, Rect source, Rect mirror, double angle, int tolerance)
{
    return Check(shot, shot, source, mirror, angle, tolerance);
}

TurnedCheck CheckTurnedFrom(const Picture &shot, const Picture &source, Rect mirror, double angle,
                            int tolerance)
{
    return Check(shot, source, Rect{0, 0, source.width, source.height}, mirror, angle, tolerance);
}

}  // namespace qmtest
