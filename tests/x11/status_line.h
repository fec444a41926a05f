// The status line the program shows as its mirror window's title, read back
// for the X and the GNOME tests alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qmtest {

// "<program> Win<n>:'<name>'<copyinput> at <x> <y> (<w> X <h>)
// R:<angle>° Skip:1/<skip>", in ISO-8859-1.
struct Status {
    long win = 0;
    std::string name;
    long copyinput = 0;
    long x = 0, y = 0, w = 0, h = 0;
    long angle = 0;
    long skip = 0;
};
// The line from the window's number on, which stands at `from`; none when
// the rest of the line does not follow.
std::optional<Status> ParseStatusFrom(const std::string &latin1, std::size_t from);

}  // namespace qmtest
