// quadmirror: the program on an X display.
#include "platform/x11/x11platform.h"
#include "state/qm.h"

int main(int argc, char **argv)
{
    qmx::Session session;
    StartupAmigaLibraries(session.SysBase(), session.StartupExec(), session.StartupDos());
    return MainQM(argc, argv);
}
