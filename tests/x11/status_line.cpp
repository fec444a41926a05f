#include "status_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qmtest {

std::optional<Status> ParseStatusFrom(const std::string &title, std::size_t from)
{
    Status s;
    const char *p = title.c_str() + from;
    char *end = nullptr;
    s.win = std::strtol(p, &end, 10);
    if (end == p || std::strncmp(end, ":'", 2) != 0) return std::nullopt;
    const std::size_t nameAt = (std::size_t)(end + 2 - title.c_str());
    // The name may hold anything; what follows it does not.
    const std::size_t at = title.rfind(" at ");
    const std::size_t quote = at == std::string::npos ? at : title.rfind('\'', at);
    if (quote == std::string::npos || quote < nameAt) return std::nullopt;
    s.name = title.substr(nameAt, quote - nameAt);
    int used = -1;
    if (std::sscanf(title.c_str() + quote, "'%ld at %ld %ld (%ld X %ld) R:%ld\xB0 Skip:1/%ld%n",
                    &s.copyinput, &s.x, &s.y, &s.w, &s.h, &s.angle, &s.skip, &used) != 7 ||
        quote + (std::size_t)used != title.size())
        return std::nullopt;
    return s;
}

}  // namespace qmtest
