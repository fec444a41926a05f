// The turn in radians the program uses: 6.2832, not 2*pi.  The turn drawn
// (transform.cpp) and the turn undone for forwarded input (forward.cpp)
// must be the same number.
#pragma once

static const double FullTurn = 6.2832;
