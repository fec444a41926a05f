#include "xtools.h"

#include <cstdlib>
#include <sstream>
#include <thread>

namespace qmtest {

namespace {

std::optional<int> Field(const std::string &text, const std::string &label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(text.c_str() + at + label.size());
}

std::vector<WindowId> Ids(const std::string &text)
{
    std::vector<WindowId> ids;
    std::istringstream in(text);
    WindowId id;
    while (in >> id) ids.push_back(id);
    return ids;
}

// Literal text in a regular expression as xdotool reads them (POSIX extended).
std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The whole of a literal text, built by appending: GCC 12 sees a false
// overlap in "^" + text + "$" at -O3.
std::string Anchored(const std::string &text)
{
    std::string out = "^";
    out += Escaped(text);
    out += '$';
    return out;
}

}  // namespace

bool XTools::Do(const std::vector<std::string> &argv) const { return Run(argv, env_).exit == 0; }

std::optional<WindowId> XTools::FindClass(const std::string &name, Seconds timeout) const
{
    std::vector<WindowId> ids;
    if (Eventually(
            timeout,
            [&] {
                ids = Ids(Run({"xdotool", "search", "--class", Anchored(name)}, env_).out);
                return !ids.empty();
            },
            std::chrono::milliseconds(100)))
        return ids.front();
    return std::nullopt;
}

std::optional<WindowId> XTools::FindWindow(const std::string &name, Seconds timeout) const
{
    std::vector<WindowId> ids;
    if (Eventually(
            timeout,
            [&] {
                ids = Ids(Run({"xdotool", "search", "--name", Anchored(name)}, env_).out);
                return !ids.empty();
            },
            std::chrono::milliseconds(100)))
        return ids.front();
    return std::nullopt;
}

std::vector<WindowId> XTools::Windows(const std::string &text) const
{
    return Ids(Run({"xdotool", "search", "--name", Escaped(text)}, env_).out);
}

namespace {

// Where xwininfo says a window lies.
std::optional<Rect> RectOf(const std::string &info)
{
    auto x = Field(info, "Absolute upper-left X:"), y = Field(info, "Absolute upper-left Y:");
    auto w = Field(info, "Width:"), h = Field(info, "Height:");
    if (!x || !y || !w || !h) return std::nullopt;
    return Rect{*x, *y, *w, *h};
}

}  // namespace

std::optional<Rect> XTools::Geometry(WindowId id) const
{
    const Result r = Run({"xwininfo", "-id", std::to_string(id)}, env_);
    if (r.exit != 0) return std::nullopt;
    return RectOf(r.out);
}

std::optional<Rect> XTools::Placed(WindowId id, Seconds timeout) const
{
    std::optional<Rect> last, placed;
    Eventually(
        timeout,
        [&] {
            const Result r = Run({"xwininfo", "-id", std::to_string(id)}, env_);
            const std::optional<Rect> now =
                r.exit == 0 && r.out.find("Map State: IsViewable") != std::string::npos
                    ? RectOf(r.out)
                    : std::nullopt;
            if (now && last && now->x == last->x && now->y == last->y && now->w == last->w &&
                now->h == last->h)
                placed = now;
            last = now;
            return placed.has_value();
        },
        std::chrono::milliseconds(100));
    return placed;
}

std::optional<std::string> XTools::Text(WindowId id, const std::string &property) const
{
    // As hexadecimal bytes, so that no locale reinterprets them.
    const Result r =
        Run({"xprop", "-id", std::to_string(id), "-notype", "-f", property, "8x", property}, env_);
    const std::size_t eq = r.out.find(" = ");
    if (r.exit != 0 || eq == std::string::npos) return std::nullopt;
    std::string bytes;
    std::istringstream in(r.out.substr(eq + 3));
    std::string item;
    while (std::getline(in, item, ',')) {
        const std::size_t at = item.find("0x");
        if (at == std::string::npos) continue;
        bytes.push_back((char)std::strtoul(item.c_str() + at, nullptr, 16));
    }
    return bytes;
}

std::vector<long> XTools::Cardinals(WindowId id, const std::string &property) const
{
    const Result r = Run({"xprop", "-id", std::to_string(id), "-notype", property}, env_);
    std::vector<long> values;
    const std::size_t eq = r.out.find(" = ");
    if (r.exit != 0 || eq == std::string::npos) return values;
    std::istringstream in(r.out.substr(eq + 3));
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::atol(item.c_str()));
    return values;
}

bool XTools::Activate(WindowId id) const
{
    // Without a window manager there is no one to ask: the focus is set.
    return Do({"xdotool", "windowactivate", "--sync", std::to_string(id)}) ||
           Do({"xdotool", "windowfocus", "--sync", std::to_string(id)});
}

std::optional<WindowId> XTools::Active() const
{
    const Result r = Run({"xdotool", "getactivewindow"}, env_);
    const std::vector<WindowId> ids = Ids(r.out);
    if (r.exit != 0 || ids.empty()) return std::nullopt;
    return ids.front();
}

bool XTools::Keys(const std::vector<std::string> &keys) const
{
    std::vector<std::string> argv{"xdotool", "key", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return Do(argv);
}

bool XTools::Click(int x, int y, int button) const
{
    if (!Do({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)})) return false;
    // Openbox loses a click-to-focus press that comes within a moment of
    // the pointer's arrival; no hand is that quick.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return Do({"xdotool", "click", std::to_string(button)});
}

bool XTools::MoveWindow(WindowId id, int x, int y) const
{
    return Do({"xdotool", "windowmove", "--sync", std::to_string(id), std::to_string(x),
               std::to_string(y)});
}

bool XTools::ResizeWindow(WindowId id, int w, int h) const
{
    return Do({"xdotool", "windowsize", "--sync", std::to_string(id), std::to_string(w),
               std::to_string(h)});
}

bool XTools::Minimize(WindowId id) const
{
    return Do({"xdotool", "windowminimize", "--sync", std::to_string(id)});
}

bool XTools::Map(WindowId id) const
{
    return Do({"xdotool", "windowmap", "--sync", std::to_string(id)});
}

bool XTools::SetCardinals(WindowId id, const std::string &property,
                          const std::vector<int> &values) const
{
    std::string list;
    for (int v : values) {
        if (!list.empty()) list += ',';
        list += std::to_string(v);
    }
    return Do({"xprop", "-id", std::to_string(id), "-f", property, "32c", "-set", property, list});
}

std::optional<Picture> XTools::Screenshot() const
{
    const Result r = Run({"xwd", "-root", "-silent"}, env_);
    if (r.exit != 0) return std::nullopt;
    return ReadXwd(r.out);
}

}  // namespace qmtest
