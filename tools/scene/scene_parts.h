// The parts of the scene loader, shared between its files.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/sim/config.h"
#include "scene/field.h"

namespace qmsim {

// What the scene names: its screens (ISO-8859-1) and its windows' ids.
struct SceneNames {
    std::set<std::string> screens;
    std::string defaultScreen;
    std::map<std::string, std::string> windows;  // id to screen: listed, and opened by events
};

sim::WindowSetup ReadWindow(const Field &f, const SceneNames &names);
// The ids that open_window events bring, checked for clashes.
void CollectOpenedWindows(const Field &events, SceneNames &names);
void ReadEvents(const Field &events, const SceneNames &names, sim::Config &config);
void ReadSnapshots(const Field &snapshots, const SceneNames &names, sim::Config &config);

}  // namespace qmsim
