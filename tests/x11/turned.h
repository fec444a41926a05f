// The look of a turned and stretched picture, for the X and the GNOME tests
// alike: where a point of the mirror lands in the source under the inverse
// of the program's fit, and a mirror on a screenshot compared with its
// source.
#pragma once

#include <string>

#include "picture.h"

namespace qmtest {

// Where a point of the mirror's inner area lands in a source of that size
// under the inverse of the fit.
void MirrorToSource(double angle, int sourceW, int sourceH, Rect mirror, double mx, double my,
                    double *sx, double *sy);
inline void MirrorToSource(double angle, Rect source, Rect mirror, double mx, double my,
                           double *sx, double *sy)
{
    MirrorToSource(angle, source.w, source.h, mirror, mx, my, sx, sy);
}

// Compares a mirror's inner area on a screenshot with the source turned by
// angle (clockwise, as the program turns) and stretched to fit: pixels
// that show the source must match it within tolerance, pixels outside the
// turned source must be cleared to black.  Pixels within two source pixels
// of the source's edge are left out.
struct TurnedCheck {
    long shown = 0, cleared = 0;  // pixels checked of each kind
    long wrong = 0;
    std::string firstWrong;
};
// The source as the same screenshot shows it.
TurnedCheck CheckTurned(const Picture &shot, Rect source, Rect mirror, double angle, int tolerance);
// The source as a picture known beforehand (what the source window shows,
// whatever lies over it on the screen).
TurnedCheck CheckTurned(const Picture &shot, const Picture &source, Rect mirror, double angle,
                        int tolerance);

}  // namespace qmtest
