// The program's entry: prompt, pause, command line, main loop and shutdown.
#include <cctype>
#include <cstdio>

#include "state/print.h"
#include "state/qm.h"

struct QMState QM;

// "%d" as the C library reads it, without its undefined overflow: white
// space, an optional sign and digits; out-of-range numbers saturate.
// Returns 0 and leaves value alone when the text does not begin with one.
static int ReadNumber(const char *text, int32 *value)
{
    const unsigned char *p = (const unsigned char *)text;
    while (std::isspace(*p)) p++;
    int negative = 0;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(*p)) return 0;
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; std::isdigit(*p); p++) {
        magnitude = magnitude * 10 + (uint64_t)(*p - '0');
        if (magnitude > limit) magnitude = limit;
    }
    *value = negative ? (int32)(0 - (uint32)magnitude) : (int32)magnitude;
    return 1;
}

int MainQM(int argc, char **argv)
{
    int32 width = 640, height = 480, angle = 0, skip = 10, forwarding = 0;

    Print("Now click the window you want to clone within 10 secondes...\n");
    IDOS->Delay(250);

    int n = argc - 1;
    if (n >= 2) {
        ReadNumber(argv[1], &width);
        ReadNumber(argv[2], &height);
    }
    if (n >= 3) ReadNumber(argv[3], &angle);
    if (n >= 4) ReadNumber(argv[4], &skip);
    if (n >= 5) ReadNumber(argv[5], &forwarding);

    // The angle's 32 bits are read as unsigned: -15 turns by 4294967281.
    float degrees = (float)(double)(uint32)angle;
    if (StartQM("Quadmirror - B.Norvelle", (uint16)(uint32)width, (uint16)(uint32)height, skip, 0,
                degrees)) {
        QM.copyinput = (int16)(uint16)(uint32)forwarding;
        while (QM.Quit == 0) {
            IDOS->Delay(QM.Skip);
            WindowEventsQM();
            NewDisplayQM();
        }
    }
    CloseQM();
    return 0;
}

void CloseQM()
{
    if (QM.Window) IIntuition->CloseWindow(QM.Window);
    CloseAmigaLibraries();
}
