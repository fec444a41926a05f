// SIGINT, SIGTERM and SIGHUP as the close request: the program then ends as its
// close gadget ends it, and lets go of what the server would keep (on X,
// the master devices of its own) on the way out.
#pragma once

namespace shared {

void CatchCloseSignals();
// True once any of them has come.
bool CloseSignalled();
// Ends the process by the first of them to come, as it would have ended
// had it not been caught.
[[noreturn]] void DieOfCloseSignal();

}  // namespace shared
