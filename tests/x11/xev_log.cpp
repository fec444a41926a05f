#include "xev_log.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace qmtest {

std::vector<XevEvent> ReadXevLog(const std::string &output)
{
    // xev prints each event as a paragraph: the type and window on the
    // first line, the positions on the second, then what the type carries.
    std::vector<XevEvent> events;
    std::istringstream in(output);
    std::string line, second, third;
    while (std::getline(in, line)) {
        char type[64], synthetic[8];
        unsigned long serial, window;
        if (std::sscanf(line.c_str(), "%63s event, serial %lu, synthetic %7[A-Z], window 0x%lx,",
                        type, &serial, synthetic, &window) != 4)
            continue;
        XevEvent e;
        e.type = type;
        e.synthetic = std::strcmp(synthetic, "YES") == 0;
        e.window = window;
        unsigned long root, time;
        if (!std::getline(in, second) ||
            std::sscanf(second.c_str(), " root 0x%lx, subw 0x%lx, time %lu, (%d,%d),", &root,
                        &e.subwindow, &time, &e.x, &e.y) != 5)
            continue;
        unsigned keycode;
        if (std::getline(in, third)) {
            if (std::sscanf(third.c_str(), " state 0x%x, button %d", &e.state, &e.button) != 2)
                std::sscanf(third.c_str(), " state 0x%x, keycode %u (keysym 0x%lx", &e.state,
                            &keycode, &e.keysym);
        }
        events.push_back(e);
    }
    return events;
}

std::vector<XevEvent> Only(const std::vector<XevEvent> &events, const std::string &type,
                           bool synthetic)
{
    std::vector<XevEvent> out;
    for (const XevEvent &e : events)
        if (e.type == type && e.synthetic == synthetic) out.push_back(e);
    return out;
}

}  // namespace qmtest
