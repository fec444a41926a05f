// X input in IntuiMessage terms and back: classes, codes and qualifiers.
#pragma once

#include <optional>

#include "platform/intuition.h"
#include "platform/shared/keys.h"
#include "platform/x11/input/send.h"

namespace qmx {

using shared::FromButton;
using shared::FromKey;
using shared::QualifierOf;
using shared::Translated;

// The X events a message stands for, at (x, y) of the receiving window's
// client area: none for a message without an X counterpart, two for a
// character or a wheel notch (press and release).
int ToSynthetic(const struct IntuiMessage &message, int x, int y, SyntheticInput out[2]);

}  // namespace qmx
