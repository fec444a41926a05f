// How many requests a connection has made so far.
#pragma once

#include "platform/x11/connection/conn.h"

namespace qmtest {

unsigned long RequestsMade(qmx::Conn &conn);

}  // namespace qmtest
