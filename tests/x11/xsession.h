// An X server of the test's own (Xvfb on the free display it picks itself),
// optionally with openbox managing it, and the clients started on it;
// everything stops when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace qmtest {

// The window manager a session starts.
// Twm alone of them has no EWMH: it names no check window and keeps no
// client list.
enum class Manager { Openbox, Xfwm4, Metacity, KWin, Fluxbox, IceWM, Twm };

struct ServerOptions {
    int width = 1280, height = 800;
    bool render = true;
    bool windowManager = true;
    Manager manager = Manager::Openbox;
    bool composite = true;    // the server's Composite extension
    bool compositor = false;  // picom with its xrender back end, after the manager
};

class XSession {
public:
    explicit XSession(const ServerOptions &options);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // False, with Why(), when the server or the manager did not come up.
    bool Ok() const { return why_.empty(); }
    const std::string &Why() const { return why_; }

    const std::string &Display() const { return display_; }
    Env ClientEnv() const;
    // A folder for the test's files, removed at the end.
    const std::filesystem::path &Dir() const { return dir_; }

    // A client that lives until the session ends (or Stop).
    Child &Start(const std::vector<std::string> &argv, bool capture = false);
    // Kills the server, for the clients to find their connection gone.
    void KillServer();
    // The server's process, for a test that stops and continues it.
    pid_t ServerPid() const;
    // The window manager's process group (with what it runs under, such as
    // dbus-run-session), for a test that stops and continues it; 0 for none.
    pid_t ManagerGroup() const;

private:
    bool StartServer(const ServerOptions &options);
    bool StartManager();
    bool StartOtherManager(Manager manager);
    bool StartCompositor();

    std::filesystem::path dir_;
    std::string display_;
    std::string why_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> manager_;
    std::unique_ptr<Child> compositor_;
    std::vector<std::unique_ptr<Child>> clients_;
};

// The tools the X tests need, none missing when empty.
std::vector<std::string> MissingTools();

}  // namespace qmtest
