// Snapshots as PNG files: 8-bit RGB.
#pragma once

#include <string>

#include "platform/sim/snapshot.h"

namespace qmsim {

// Empty on success, otherwise what went wrong.
std::string WritePng(const std::string &path, const sim::Snapshot &shot);
// The picture of a PNG file, pixels 0x00RRGGBB; empty on failure.
sim::Snapshot ReadPng(const std::string &path);

}  // namespace qmsim
