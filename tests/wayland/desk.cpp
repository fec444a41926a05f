#include "desk.h"

#include <png.h>
#include <unistd.h>

#include <cstdlib>

namespace qmwl {

namespace {

const char *const kPython = "/usr/bin/python3";

std::string Script() { return std::string(QM_SOURCE_DIR) + "/tests/wayland/desk"; }

std::string Tail(const std::string &text, std::size_t lines)
{
    std::size_t at = text.size();
    while (lines-- > 0 && at > 0) {
        const std::size_t nl = text.rfind('\n', at - 1);
        if (nl == std::string::npos) return text;
        at = nl;
    }
    return text.substr(at);
}

}  // namespace

Desk::Desk()
{
    char pattern[] = "/tmp/qmwl-desk-XXXXXX";
    if (!mkdtemp(pattern)) {
        why_ = "no folder for the desktop";
        return;
    }
    dir_ = pattern;
    if (geteuid() != 0) {
        why_ = "the desktop's processes run as uid 65534, which needs root here";
        return;
    }
    for (const char *tool : {"gnome-shell", "setpriv", "dbus-daemon", "pipewire", "wireplumber",
                             "gst-launch-1.0"})
        if (!qmtest::OnPath(tool)) {
            why_ = std::string("no ") + tool + " here";
            return;
        }
    const qmtest::Result r =
        qmtest::Run({kPython, Script(), "start", dir_.string(), "--owner", std::to_string(getpid())},
                    {}, Seconds(120));
    started_ = r.exit == 0;
    if (!started_) why_ = "GNOME Shell did not start: " + Tail(r.err, 12);
}

Desk::~Desk()
{
    if (dir_.empty()) return;
    qmtest::Run({kPython, Script(), "stop", dir_.string()}, {}, Seconds(60));
    // What the desktop's user wrote is left for a failing test to be read
    // by hand only while QM_KEEP_DESK is set.
    if (!std::getenv("QM_KEEP_DESK")) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::unique_ptr<Child> Desk::Spawn(const std::vector<std::string> &argv, const Env &extra,
                                   bool capture) const
{
    std::vector<std::string> all = {kPython, Script(), "run", dir_.string()};
    for (const auto &[name, value] : extra.set) all.push_back(name + "=" + value);
    all.insert(all.end(), argv.begin(), argv.end());
    return std::make_unique<Child>(all, Env{}, capture);
}

bool Desk::Robot(std::vector<std::string> args, std::string *why, Seconds timeout) const
{
    std::vector<std::string> all = {kPython, Script(), args.front(), dir_.string()};
    all.insert(all.end(), args.begin() + 1, args.end());
    const qmtest::Result r = qmtest::Run(all, {}, timeout);
    if (r.exit != 0 && why) *why = r.err.empty() ? "the desk script failed" : r.err;
    return r.exit == 0;
}

bool Desk::Keys(const std::vector<std::string> &keys, std::string *why) const
{
    std::vector<std::string> args = {"key"};
    args.insert(args.end(), keys.begin(), keys.end());
    return Robot(args, why, Seconds(30));
}

bool Desk::Click(int x, int y, int button, std::string *why) const
{
    return Robot({"click", std::to_string(x), std::to_string(y), std::to_string(button)}, why,
                 Seconds(30));
}

bool Desk::Choose(const std::vector<int> &rows, std::string *why, Seconds timeout) const
{
    std::string list;
    // Appended piece by piece: GCC 12 at -O3 takes "" + std::string for an
    // overlapping copy (-Wrestrict).
    for (int r : rows) {
        if (!list.empty()) list += ',';
        list += std::to_string(r);
    }
    return Robot({"choose", "--row", list, "--remote", "--timeout", std::to_string(timeout.count())},
                 why, timeout + Seconds(30));
}

bool Desk::Cancel(std::string *why) const
{
    return Robot({"choose", "--cancel"}, why, Seconds(60));
}

bool Desk::ChooserShown(Seconds within) const
{
    return Robot({"choose", "--probe", "--timeout", std::to_string(within.count())}, nullptr,
                 within + Seconds(30));
}

std::optional<Picture> Desk::Shot(std::string *why) const
{
    const std::filesystem::path file = Scratch() / "shot.png";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!Robot({"shot", file.string()}, why, Seconds(60))) return std::nullopt;
    std::optional<Picture> p = ReadPng(file);
    if (!p && why) *why = "the screenshot is no PNG";
    return p;
}

std::optional<Picture> ReadPng(const std::filesystem::path &path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    Picture p;
    p.width = (int)image.width;
    p.height = (int)image.height;
    p.pixels.resize((std::size_t)p.width * (std::size_t)p.height);
    for (std::size_t i = 0; i < p.pixels.size(); i++)
        p.pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return p;
}

}  // namespace qmwl
