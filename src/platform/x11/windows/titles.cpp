#include "platform/x11/windows/titles.h"

namespace qmx {

std::string AsciiOnly(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        if ((unsigned char)c >= 0x80) c = '?';
    return out;
}

}  // namespace qmx
