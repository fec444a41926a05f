// The message queues of the X11 platform's ports; their messages come from
// the shared pool.
#pragma once

#include "platform/shared/pool.h"
#include "platform/shared/port.h"
#include "platform/x11/library/records.h"

namespace qmx {

using shared::Empty;
using shared::MessagePool;
using shared::WaitingMove;

}  // namespace qmx
