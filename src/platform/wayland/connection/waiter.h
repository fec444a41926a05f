// The one wait of the platform: until the compositor's connection or the
// casting's wake-up has something to read, or ms pass.
#pragma once

namespace qmw {

// fds below 0 are left out.  Returns when either is readable, a signal
// came, or ms passed (ms below 0: no limit).
void WaitReadable(int display, int wake, int ms);

}  // namespace qmw
