// quadmirror-wayland: the program on a Wayland desktop, the source picked in
// the portal's dialog.  quadmirror starts it in a Wayland session (or with
// --wayland).  -h, --help and --version are answered here, before any
// connection is made, and a word beginning with "--" that is neither is
// refused; every other command line goes to the program as it is.  The
// program returns 0 whatever happened: a start-up that never reached the
// mirror window exits 1 here.
#include <cstdio>
#include <cstring>

#include "platform/wayland/wayland.h"
#include "state/entry.h"

namespace {

const char kUsage[] = "Usage: quadmirror [width height [angle [skip [copyinput]]]]\n"
                      "       quadmirror -h | --help | --version\n"
                      "       quadmirror --x11 | --wayland [width height ...]\n"
                      "  width height  inner size of the mirror window (default 640 480)\n"
                      "  angle         starting turn in degrees (default 0)\n"
                      "  skip          ticks (1/50 s) waited before each frame (default 10)\n"
                      "  copyinput     1 forwards the mirror's input to the source (default 0)\n"
                      "  --x11         the X11 program, even in a Wayland session\n"
                      "  --wayland     the Wayland program (the default where WAYLAND_DISPLAY is set)\n"
                      "See man quadmirror for the keys and the environment.\n";

const char *UnknownOption(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        if (std::strncmp(word, "--", 2) != 0) continue;
        if (std::strcmp(word, "--help") != 0 && std::strcmp(word, "--version") != 0) return word;
    }
    return nullptr;
}

// Whether the command line's fifth number (copyinput) asks for forwarding:
// read as the program reads it, a number at the start of the word.
bool ForwardingAsked(int argc, char **argv)
{
    if (argc < 6) return false;
    const char *p = argv[5];
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    if (*p == '+' || *p == '-') p++;
    bool nonzero = false, digits = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        digits = true;
        nonzero = nonzero || *p != '0';
    }
    return digits && nonzero;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("quadmirror " QM_VERSION);
        return 0;
    }
    if (const char *word = UnknownOption(argc, argv)) {
        std::fprintf(stderr, "quadmirror: unknown option '%s'\n", word);
        std::fputs(kUsage, stderr);
        return 2;
    }
    qmw::Session session(ForwardingAsked(argc, argv));
    StartupAmigaLibraries(session.SysBase(), session.StartupExec(), session.StartupDos());
    const int status = MainQM(argc, argv);
    return session.WindowOpened() ? status : 1;
}
