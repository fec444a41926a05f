// utility and gadtools: part of the library set, no calls of their own here.
#pragma once

#include "platform/exec.h"

struct UtilityIFace : Interface {};
struct GadToolsIFace : Interface {};
