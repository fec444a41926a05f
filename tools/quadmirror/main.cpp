// quadmirror: the program on an X display, and the launcher of the Wayland
// one.  --x11 or --wayland anywhere picks the platform (the word is taken
// out); without either, a set WAYLAND_DISPLAY starts quadmirror-wayland
// from beside this executable, never through PATH.  -h, --help and
// --version are answered here, before any display is opened, and a word
// beginning with "--" that is none of these is refused; every other
// command line goes to the program as it is.  The program returns 0
// whatever happened: a start-up that never reached the mirror window exits
// 1 here.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "front/options.h"
#include "platform/x11/x11.h"
#include "state/entry.h"

// Defined by the build where it builds quadmirror-wayland as well.
#ifndef QM_WAYLAND_SIBLING
#define QM_WAYLAND_SIBLING 0
#endif

namespace {

bool Platform(const char *word) { return !std::strcmp(word, "--x11") || !std::strcmp(word, "--wayland"); }

// The Wayland executable beside this one.
std::string Sibling()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = '\0';
    std::string path(self);
    const std::size_t slash = path.rfind('/');
    return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + "quadmirror-wayland";
}

// Runs quadmirror-wayland in this process's place with the words given;
// returns only when it cannot.  In a Wayland session DISPLAY names
// XWayland, which shows none of the desktop's own windows: falling back to
// it would mirror next to nothing, so the run ends instead, saying so.
int StartWayland(const std::vector<char *> &args)
{
    const std::string path = Sibling();
    if (path.empty() || access(path.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "quadmirror: the Wayland program is not installed (%s not found); "
                     "quadmirror --x11 runs the X11 one\n",
                     path.empty() ? "quadmirror-wayland" : path.c_str());
        return 1;
    }
    execv(path.c_str(), args.data());
    std::fprintf(stderr, "quadmirror: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    // The platform's words out of the command line, the last one deciding.
    // A build without the Wayland program runs the X11 one in a Wayland
    // session too (through XWayland), as before there was one.
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    bool useWayland = QM_WAYLAND_SIBLING && wayland && *wayland;
    std::vector<char *> args;
    for (int i = 0; i < argc; i++) {
        if (i > 0 && Platform(argv[i])) {
            useWayland = std::strcmp(argv[i], "--wayland") == 0;
            continue;
        }
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    argc = (int)args.size() - 1;
    argv = args.data();

    if (const std::optional<int> answered = front::Answer(argc, argv)) return *answered;
    if (useWayland) return StartWayland(args);
    qmx::Session session;
    StartupAmigaLibraries(session.SysBase(), session.StartupExec(), session.StartupDos());
    const int status = MainQM(argc, argv);
    return session.WindowOpened() ? status : 1;
}
