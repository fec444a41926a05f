#include "platform/wayland/connection/waiter.h"

#include <poll.h>

namespace qmw {

void WaitReadable(int display, int wake, int ms)
{
    pollfd fds[2];
    int n = 0;
    if (display >= 0) fds[n++] = {display, POLLIN, 0};
    if (wake >= 0) fds[n++] = {wake, POLLIN, 0};
    poll(fds, (nfds_t)n, ms);
}

}  // namespace qmw
