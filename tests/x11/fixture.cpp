#include "fixture.h"

#include <algorithm>

namespace qmtest {

std::optional<Status> ParseStatus(const std::string &title)
{
    static const std::string head = "Quadmirror - B.Norvelle Win";
    if (title.compare(0, head.size(), head) != 0) return std::nullopt;
    return ParseStatusFrom(title, head.size());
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
        // Shown and placed, so that where it lies holds from here on.
        const XTools x(session);
        if (const std::optional<WindowId> id = x.FindClass("feh", Seconds(20)))
            if (x.Placed(*id, Seconds(20))) return id;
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

}  // namespace qmtest
