// The libraries every platform offers, by the names the program opens them
// with.
#pragma once

#include <array>

namespace libname {

inline constexpr const char kExec[] = "exec.library";
inline constexpr const char kDos[] = "dos.library";
inline constexpr const char kGraphics[] = "graphics.library";
inline constexpr const char kIntuition[] = "intuition.library";
inline constexpr const char kUtility[] = "utility.library";
inline constexpr const char kGadTools[] = "gadtools.library";
inline constexpr const char kPicasso96[] = "Picasso96API.library";

inline constexpr std::array<const char *, 7> kAll{kExec,    kDos,      kGraphics, kIntuition,
                                                  kUtility, kGadTools, kPicasso96};

}  // namespace libname
