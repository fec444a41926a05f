// The set-up of one simulated machine, as the scene runner hands it over.
// Plain data: the runner has already checked every field, so the platform
// trusts ids and names to refer to what exists.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// How a window's inner area is painted.
enum class Fill { Color, Gradient, Checker, Card };

struct ScreenSetup {
    std::string name;  // ISO-8859-1 bytes, as the program compares them
    int width = 0, height = 0;
    uint32_t color = 0;
};

using Borders = std::array<int8_t, 4>;  // left, top, right, bottom

struct WindowSetup {
    std::string id;
    std::optional<std::string> title;  // ISO-8859-1 bytes; none without
    std::string screen;                // ISO-8859-1 name of its screen
    int left = 0, top = 0, width = 0, height = 0;
    Borders borders{4, 20, 4, 4};
    Fill fill = Fill::Color;
    uint32_t color = 0;
};

enum class Action { Key, Message, Close, Activate, Move, Resize, CloseWindow, OpenWindow };

struct EventSetup {
    std::string where;  // "events[N]", for the notes
    bool afterTurn = false;
    int64_t when = 0;  // tick T, or turn N
    Action action = Action::Key;
    uint32_t messageClass = 0;
    uint16_t code = 0;
    std::optional<std::array<int16_t, 2>> mouse;
    std::optional<std::string> target;  // window id; none for "activate": null
    std::array<int32_t, 2> to{0, 0};
    WindowSetup window;  // for OpenWindow
};

struct SnapshotSetup {
    std::string file;
    bool atExit = false;
    int64_t afterTurn = 0;
    std::string screen;                 // ISO-8859-1 name
    std::optional<std::string> window;  // window id, "mirror" for the program's
};

struct LibrarySetup {
    std::string name;
    bool present = true;
    uint16_t version = 54;
    bool mainInterface = true;
};

// The library set, every library present at version 54.
std::vector<LibrarySetup> StandardLibraries();

struct Config {
    std::vector<ScreenSetup> screens;
    std::string defaultScreen;  // ISO-8859-1 name
    std::vector<WindowSetup> windows;
    std::optional<std::string> active;  // window id
    Borders windowBorders{4, 20, 4, 4};
    std::vector<LibrarySetup> libraries = StandardLibraries();
    std::vector<EventSetup> events;
    int64_t maxTicks = 1000000;
    int64_t maxTurns = 100000;
    int64_t maxCalls = 20000;  // calls recorded, when recording
    int64_t maxReportBytes = 64 << 20;
    std::vector<uint64_t> compositeFailAt;
    uint32_t compositeCode = 5;
    int64_t maxSize = 16384;
    std::vector<SnapshotSetup> snapshots;
    bool openWindowFails = false;
    bool recordCalls = true;
};

}  // namespace sim
