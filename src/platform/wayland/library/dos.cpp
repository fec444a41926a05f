// dos: the pause.
#include "platform/wayland/library/platform.h"

void DOSIFace::Delay(int32 ticks) { qmw::g_platform->Wait(ticks); }
