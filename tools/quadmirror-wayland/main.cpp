// quadmirror-wayland: the program on a Wayland desktop, the source picked in
// the portal's dialog.  quadmirror starts it in a Wayland session (or with
// --wayland).  -h, --help and --version are answered here, before any
// connection is made, and a word beginning with "--" that is neither is
// refused; every other command line goes to the program as it is.  The
// program returns 0 whatever happened: a start-up that never reached the
// mirror window exits 1 here.
#include <optional>

#include "front/options.h"
#include "platform/wayland/wayland.h"
#include "state/entry.h"

namespace {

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
    if (const std::optional<int> answered = front::Answer(argc, argv)) return *answered;
    qmw::Session session(ForwardingAsked(argc, argv));
    StartupAmigaLibraries(session.SysBase(), session.StartupExec(), session.StartupDos());
    const int status = MainQM(argc, argv);
    return session.WindowOpened() ? status : 1;
}
