// dos: the pause.
#include "platform/x11/platform.h"

void DOSIFace::Delay(int32 ticks) { qmx::g_platform->Wait(ticks); }
