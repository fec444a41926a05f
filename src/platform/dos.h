// dos: the task's pause.
#pragma once

#include "platform/exec.h"

struct DOSIFace : Interface {
    // Blocks the task for that many ticks of 1/50 second.
    void Delay(int32 ticks);
};
