// dos: the pause.
#include "platform/x11/library/platform.h"

void DOSIFace::Delay(int32 ticks) { qmx::g_platform->Wait(ticks); }
