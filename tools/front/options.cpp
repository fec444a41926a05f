#include "front/options.h"

#include <cstdio>
#include <cstring>

namespace front {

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

// A mistyped option would otherwise run as if absent.  A single dash stays
// an argument: -15 is an angle.
const char *UnknownOption(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        if (std::strncmp(word, "--", 2) != 0) continue;
        if (std::strcmp(word, "--help") != 0 && std::strcmp(word, "--version") != 0) return word;
    }
    return nullptr;
}

}  // namespace

std::optional<int> Answer(int argc, char **argv)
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
    return std::nullopt;
}

}  // namespace front
