#include "xsession.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "eventually.h"

namespace qmtest {

namespace {

namespace fs = std::filesystem;

// Openbox with nothing but what the tests rely on: new windows take the
// focus, a click focuses, and Alt+F4 asks the focused window to close.
const char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
  </mouse>
</openbox_config>
)";

}  // namespace

XSession::XSession(const ServerOptions &options)
{
    char pattern[] = "/tmp/qmx11test.XXXXXX";
    if (!mkdtemp(pattern)) {
        why_ = "cannot make a temporary folder";
        return;
    }
    dir_ = pattern;
    if (!StartServer(options)) return;
    if (options.windowManager &&
        !(options.manager == Manager::Openbox ? StartManager()
                                              : StartOtherManager(options.manager)))
        return;
    if (options.compositor) StartCompositor();
}

XSession::~XSession()
{
    clients_.clear();
    compositor_.reset();
    manager_.reset();
    server_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

Env XSession::ClientEnv() const { return Env{{{"DISPLAY", display_}}, {}}; }

bool XSession::StartServer(const ServerOptions &o)
{
    // The server picks a free display itself and names it on stdout: the
    // number then belongs to the server this test started, never to another.
    // No reset when the last client leaves: a probe such as xprop leaving
    // before the window manager or the first client is in would otherwise
    // reset the server under them.
    const std::string screen = std::to_string(o.width) + "x" + std::to_string(o.height) + "x24";
    std::vector<std::string> argv{"Xvfb",      "-displayfd",
                                  "1",         "-screen",
                                  "0",         screen,
                                  "-nolisten", "tcp",
                                  "-noreset",  o.render ? "+extension" : "-extension",
                                  "RENDER",    o.composite ? "+extension" : "-extension",
                                  "Composite"};
    server_ = std::make_unique<Child>(argv, Env{}, true);
    if (!server_->Started() || !server_->WaitForOut("\n", Seconds(30))) {
        why_ = "Xvfb did not start: " + (server_ ? server_->Err() : std::string());
        server_.reset();
        return false;
    }
    const std::string out = server_->Out();
    const std::size_t digits = out.find_first_of("0123456789");
    if (digits == std::string::npos) {
        why_ = "Xvfb named no display: " + out;
        server_.reset();
        return false;
    }
    // Appended, not concatenated: GCC 12 sees a false overlap in ":" + s at -O3.
    display_ = ":";
    display_ += std::to_string(std::atoi(out.c_str() + digits));
    return true;
}

bool XSession::StartManager()
{
    const fs::path config = dir_ / "rc.xml", ready = dir_ / "openbox.ready";
    std::ofstream(config) << kOpenboxConfig;
    // Openbox names itself on the root early in its start, and a window
    // mapped between then and its event loop may never be managed (seen on
    // a busy machine): its start-up command runs once it is done.
    manager_ = std::make_unique<Child>(std::vector<std::string>{"openbox", "--config-file",
                                                                config.string(), "--startup",
                                                                "touch " + ready.string()},
                                       ClientEnv(), true);
    const bool up = Eventually(Seconds(30), [&] {
        if (!manager_->Running()) return true;
        if (!fs::exists(ready)) return false;
        const Result r =
            Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, ClientEnv(), Seconds(5));
        return r.out.find("window id") != std::string::npos;
    });
    if (!up || !manager_->Running()) {
        why_ = "openbox did not start: " + manager_->Err();
        return false;
    }
    return true;
}

bool XSession::StartOtherManager(Manager m)
{
    // Each keeps its settings under a home of the test's own; kwin_x11 also
    // needs a session bus and Qt's X11 back end.
    Env env = ClientEnv();
    env.set.push_back({"HOME", dir_.string()});
    env.set.push_back({"XDG_CONFIG_HOME", (dir_ / ".config").string()});
    env.set.push_back({"XDG_CACHE_HOME", (dir_ / ".cache").string()});
    const fs::path run = dir_ / "run";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    env.set.push_back({"XDG_RUNTIME_DIR", run.string()});
    std::vector<std::string> argv;
    switch (m) {
    case Manager::Xfwm4:
        argv = {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
        break;
    case Manager::Metacity: argv = {"metacity", "--no-composite"}; break;
    case Manager::KWin:
        env.set.push_back({"QT_QPA_PLATFORM", "xcb"});
        env.set.push_back({"KWIN_COMPOSE", "N"});
        argv = {"dbus-run-session", "--", "kwin_x11", "--no-kactivities"};
        break;
    case Manager::Fluxbox: argv = {"fluxbox"}; break;
    case Manager::IceWM: argv = {"icewm"}; break;
    case Manager::Twm: {
        // Placed where each window asks, not by the pointer; in the fonts
        // Xvfb has without any installed; in the C locale, where those fonts
        // cover every character set it asks for.
        const fs::path rc = dir_ / ".twmrc";
        std::ofstream(rc) << "RandomPlacement\nUsePPosition \"on\"\nTitleFont \"fixed\"\n"
                             "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                             "IconManagerFont \"fixed\"\n";
        env.set.push_back({"LC_ALL", "C"});
        argv = {"twm", "-f", rc.string()};
        break;
    }
    case Manager::Openbox: break;
    }
    // Twm names no check window; it marks the root with its colours once
    // it manages the screen.
    const bool twm = m == Manager::Twm;
    const std::vector<std::string> ready = {
        "xprop", "-root", twm ? "_MIT_PRIORITY_COLORS" : "_NET_SUPPORTING_WM_CHECK"};
    const char *readyWord = twm ? "CARDINAL" : "window id";
    manager_ = std::make_unique<Child>(argv, env, true);
    // Named on the root only once it manages the screen; a moment more for
    // its first windows and grabs (kwin_x11 under a loaded Xvfb takes long).
    const bool up = Eventually(Seconds(90), [&] {
        if (!manager_->Running()) return true;
        const Result r = Run(ready, ClientEnv(), Seconds(5));
        return r.out.find(readyWord) != std::string::npos;
    });
    if (!up || !manager_->Running()) {
        why_ = argv.front() + " did not start: " + manager_->Err();
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return true;
}

bool XSession::StartCompositor()
{
    // No configuration: no shadows, no fading, every window drawn as it is.
    const fs::path config = dir_ / "picom.conf", pid = dir_ / "picom.pid";
    std::ofstream(config) << "";
    compositor_ = std::make_unique<Child>(
        std::vector<std::string>{"picom", "--backend", "xrender", "--config", config.string(),
                                 "--write-pid-path", pid.string()},
        ClientEnv(), true);
    // It writes its pid once it has redirected the screen.
    const bool up =
        Eventually(Seconds(30), [&] { return !compositor_->Running() || fs::exists(pid); });
    if (!up || !compositor_->Running()) {
        why_ = "picom did not start: " + compositor_->Err();
        return false;
    }
    return true;
}

Child &XSession::Start(const std::vector<std::string> &argv, bool capture)
{
    clients_.push_back(std::make_unique<Child>(argv, ClientEnv(), capture));
    return *clients_.back();
}

void XSession::KillServer()
{
    if (server_) server_->Stop();
}

pid_t XSession::ServerPid() const { return server_ ? server_->Pid() : 0; }
pid_t XSession::ManagerGroup() const { return manager_ ? manager_->Pid() : 0; }

std::vector<std::string> MissingTools()
{
    std::vector<std::string> missing;
    for (const char *tool : {"Xvfb", "openbox", "xdpyinfo", "xprop", "xwininfo", "xdotool", "xwd",
                             "xev", "feh", "xterm", "xeyes", "xcalc", "xinput", "picom",
                             "setxkbmap"})
        if (!OnPath(tool)) missing.push_back(tool);
    return missing;
}

}  // namespace qmtest
