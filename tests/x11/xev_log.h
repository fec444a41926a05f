// The events xev printed, read back from its output.
#pragma once

#include <string>
#include <vector>

namespace qmtest {

struct XevEvent {
    std::string type;  // "ButtonPress", "KeyPress", ...
    bool synthetic = false;
    unsigned long window = 0, subwindow = 0;
    int x = 0, y = 0;          // in window
    int button = 0;            // buttons
    unsigned long keysym = 0;  // keys
    unsigned state = 0;        // the modifiers and buttons held
};

std::vector<XevEvent> ReadXevLog(const std::string &output);
// Those of one type, synthetic or not.
std::vector<XevEvent> Only(const std::vector<XevEvent> &events, const std::string &type,
                           bool synthetic);

}  // namespace qmtest
