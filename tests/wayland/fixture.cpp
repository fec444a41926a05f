#include "fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qmwl {

namespace {

std::string ClientScript() { return std::string(QM_SOURCE_DIR) + "/tests/wayland/clients/pattern_window.py"; }

}  // namespace

std::unique_ptr<Desk> GnomeTest::desk_;

void GnomeTest::SetUpTestSuite()
{
    if (!desk_) desk_ = std::make_unique<Desk>();
}

void GnomeTest::TearDownTestSuite() { desk_.reset(); }

void GnomeTest::SetUp()
{
    if (!desk_) desk_ = std::make_unique<Desk>();
    if (desk_->Started()) {
        // The program and the clients run as the desktop's user, from the
        // build and source folders.
        const std::unique_ptr<Child> probe =
            desk_->Spawn({"/usr/bin/test", "-x", QUADMIRROR_WAYLAND_PATH, "-a", "-r", ClientScript()});
        ASSERT_EQ(probe->WaitExit(Seconds(20)), std::optional<int>(0))
            << "uid 65534 cannot run " << QUADMIRROR_WAYLAND_PATH << " or read " << ClientScript()
            << ": the build and source folders must be readable by others";
        return;
    }
    if (InCi()) FAIL() << "no GNOME desktop under CI: " << desk_->Why();
    GTEST_SKIP() << "no GNOME desktop to test on here: " << desk_->Why();
}

Picture Pattern(int width, int height)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize((std::size_t)width * (std::size_t)height);
    const int side = std::max(width / 10, 2);
    const int cx = (width - side) / 2, cy = (height - side) / 2;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t c;
            if (x >= cx && x < cx + side && y >= cy && y < cy + side) {
                c = kMark;
            } else {
                const uint32_t r = (uint32_t)(x * 255 / std::max(width - 1, 1));
                const uint32_t g = (uint32_t)(y * 255 / std::max(height - 1, 1));
                const uint32_t b = ((x / 24 + y / 24) % 2) ? 0x90 : 0x20;
                c = r << 16 | g << 8 | b;
            }
            p.pixels[(std::size_t)y * (std::size_t)width + (std::size_t)x] = c;
        }
    return p;
}

bool Client::Pressed(int *x, int *y, Seconds timeout, std::size_t from) const
{
    bool found = false;
    qmtest::Eventually(timeout, [&] {
        const std::string out = process->Out();
        const std::size_t at = out.find("press ", from);
        if (at == std::string::npos) return false;
        int b = 0;
        found = std::sscanf(out.c_str() + at, "press %d %d %d", x, y, &b) == 3;
        return found;
    });
    return found;
}

std::optional<Client> ShowPattern(const Desk &desk, const std::string &title, int width,
                                  int height, std::optional<uint32_t> plain, bool maximized,
                                  std::string *why)
{
    std::vector<std::string> argv = {"/usr/bin/python3", ClientScript(), title, std::to_string(width),
                                     std::to_string(height)};
    if (plain) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", *plain);
        argv.insert(argv.end(), {"plain", hex});
    }
    if (maximized) argv.push_back("maximized");
    Client c{desk.Spawn(argv)};
    if (!c.process->WaitForOut("ready", Seconds(20))) {
        if (why) *why = title + " did not show: " + c.process->Err();
        return std::nullopt;
    }
    return c;
}

std::optional<Status> ParseStatus(const std::string &utf8)
{
    // The degree sign arrives as UTF-8.  Copied over, not replaced in place,
    // which GCC 12 at -O3 takes for an overlapping copy (-Wrestrict).
    std::string title;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool degree = utf8.compare(i, 2, "\xC2\xB0") == 0;
        title += degree ? '\xB0' : utf8[i];
        i += degree;
    }
    const std::size_t winAt = title.find(" Win");
    if (winAt == std::string::npos) return std::nullopt;
    return qmtest::ParseStatusFrom(title, winAt + 4);
}

MirrorRun::MirrorRun(const Desk &desk, const std::vector<std::string> &args, const Env &extra,
                     const std::string &program)
{
    Env env = extra;
    env.set.emplace_back("WAYLAND_DEBUG", "client");
    bool paused = false;
    for (const auto &[name, value] : extra.set) paused |= name == "QUADMIRROR_TEST_PAUSE";
    // The dialog takes the place of the click: no pause needed after it.
    if (!paused) env.set.emplace_back("QUADMIRROR_TEST_PAUSE", "100");
    // Under the sanitizers: the leaks of Debian's libraries are not the
    // program's (without them nothing reads this).
    env.set.emplace_back("LSAN_OPTIONS",
                         "suppressions=" + std::string(QM_SOURCE_DIR) + "/tests/wayland/lsan.supp");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    child_ = desk.Spawn(argv, env);
}

std::vector<std::string> MirrorRun::Titles() const
{
    std::vector<std::string> out;
    const std::string err = child_->Err();
    static const std::string call = ".set_title(\"";
    for (std::size_t at = 0; (at = err.find(call, at)) != std::string::npos;) {
        const std::size_t from = at + call.size();
        const std::size_t nl = err.find('\n', from);
        if (nl == std::string::npos) break;  // not yet whole
        const std::size_t close = err.rfind("\")", nl);
        if (close != std::string::npos && close >= from) out.push_back(err.substr(from, close - from));
        at = nl;
    }
    return out;
}

std::optional<Status> MirrorRun::Title() const
{
    const std::vector<std::string> all = Titles();
    if (all.empty()) return std::nullopt;
    return ParseStatus(all.back());
}

std::optional<Status> MirrorRun::WaitForTitle(const std::function<bool(const Status &)> &want,
                                              Seconds timeout) const
{
    std::optional<Status> last;
    qmtest::Eventually(timeout, [&] {
        last = Title();
        return last && want(*last);
    });
    return last;
}

std::string MirrorRun::Errors() const
{
    std::string out;
    const std::string err = child_->Err();
    std::size_t from = 0;
    while (from < err.size()) {
        std::size_t nl = err.find('\n', from);
        if (nl == std::string::npos) nl = err.size();
        const std::string line = err.substr(from, nl - from);
        // The trace's lines: "[stamp]  -> object@id.request(...)" and " <- ...".
        const bool trace = !line.empty() && line[0] == '[' &&
                           (line.find("] ") != std::string::npos) &&
                           (line.find(" -> ") != std::string::npos ||
                            line.find("@") != std::string::npos);
        if (!trace) out += line + "\n";
        from = nl + 1;
    }
    return out;
}

std::string StateHome(const Desk &desk, const std::string &name)
{
    const std::filesystem::path dir = desk.Scratch() / ("state-" + name);
    std::filesystem::create_directories(dir);
    if (chown(dir.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "cannot hand " << dir << " to uid 65534";
    return dir.string();
}

std::vector<Rect> Marks(const Picture &shot)
{
    // Connected runs of the mark's colour, found by flooding.
    std::vector<char> seen(shot.pixels.size(), 0);
    std::vector<Rect> out;
    std::vector<long> sizes;
    auto is = [&](int x, int y) {
        return qmtest::ChannelDistance(shot.At(x, y), kMark) <= 48;
    };
    for (int y = 0; y < shot.height; y++)
        for (int x = 0; x < shot.width; x++) {
            const std::size_t i = (std::size_t)y * (std::size_t)shot.width + (std::size_t)x;
            if (seen[i] || !is(x, y)) continue;
            int x0 = x, y0 = y, x1 = x, y1 = y;
            long n = 0;
            std::vector<std::pair<int, int>> stack = {{x, y}};
            seen[i] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                n++;
                x0 = std::min(x0, px), x1 = std::max(x1, px);
                y0 = std::min(y0, py), y1 = std::max(y1, py);
                for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qy < 0 || qx >= shot.width || qy >= shot.height) continue;
                    const std::size_t j =
                        (std::size_t)qy * (std::size_t)shot.width + (std::size_t)qx;
                    if (seen[j] || !is(qx, qy)) continue;
                    seen[j] = 1;
                    stack.emplace_back(qx, qy);
                }
            }
            if (n < 16) continue;
            out.push_back(Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
            sizes.push_back(n);
        }
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); i++) order[i] = i;
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return sizes[a] > sizes[b]; });
    std::vector<Rect> sorted;
    for (std::size_t i : order) sorted.push_back(out[i]);
    return sorted;
}

std::optional<Rect> MirrorAround(const Picture &shot, int width, int height, std::optional<Rect> notIn)
{
    for (const Rect &m : Marks(shot)) {
        const double cx = m.x + m.w / 2.0, cy = m.y + m.h / 2.0;
        if (notIn && cx >= notIn->x && cy >= notIn->y && cx < notIn->x + notIn->w &&
            cy < notIn->y + notIn->h)
            continue;
        return Rect{(int)std::lround(cx - width / 2.0), (int)std::lround(cy - height / 2.0), width,
                    height};
    }
    return std::nullopt;
}

std::string Keep(const std::optional<Picture> &shot, const std::string &what)
{
    if (!shot) return "(no picture of the monitor)";
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "wayland-";
    name += test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
    name += "-" + what + ".png";
    return qmtest::WritePng(name, *shot) ? "the monitor: " + name : "(the picture not written)";
}

std::optional<Picture> ShotWhen(const Desk &desk, const std::function<bool(const Picture &)> &ready,
                                Seconds deadline)
{
    std::optional<Picture> last;
    qmtest::Eventually(
        deadline,
        [&] {
            std::optional<Picture> p = desk.Shot();
            if (p) last = std::move(p);
            return last && ready(*last);
        },
        std::chrono::milliseconds(200));
    return last;
}

}  // namespace qmwl
