// Kept apart: Xlib's names clash with the platform API's the tests see.
#include "tracker_requests.h"

#include "platform/x11/connection/xlib.h"

namespace qmtest {

unsigned long RequestsMade(qmx::Conn &conn) { return NextRequest(conn.X().dpy); }

}  // namespace qmtest
