// One headless GNOME Shell desktop for the Wayland tests, run and driven
// through the desk script: clients and the program start in it as the
// desktop's user, the robot types, clicks, answers the portal's chooser
// and takes pictures of the monitor.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"
#include "process.h"

namespace qmwl {

using qmtest::Child;
using qmtest::Env;
using qmtest::Picture;
using qmtest::Seconds;

class Desk {
public:
    // Starts the desktop in a new folder; Started() tells whether it came up.
    Desk();
    ~Desk();
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;

    bool Started() const { return started_; }
    // Why it did not start: the desk script's own words.
    const std::string &Why() const { return why_; }
    // A folder the desktop's user may write to.
    std::filesystem::path Scratch() const { return dir_ / "tmp"; }

    // Runs argv as the desktop's user in its environment, with extra added.
    std::unique_ptr<Child> Spawn(const std::vector<std::string> &argv, const Env &extra = {},
                                 bool capture = true) const;
    // The robot; each false with the script's reason in *why.
    bool Keys(const std::vector<std::string> &keys, std::string *why = nullptr) const;
    bool Click(int x, int y, int button = 1, std::string *why = nullptr) const;
    // Picks the rows (from 0, in the order their windows opened) and Share.
    bool Choose(const std::vector<int> &rows, std::string *why = nullptr,
                Seconds timeout = Seconds(30)) const;
    bool Cancel(std::string *why = nullptr) const;
    // Whether the chooser shows within the time.
    bool ChooserShown(Seconds within) const;
    std::optional<Picture> Shot(std::string *why = nullptr) const;

private:
    bool Robot(std::vector<std::string> args, std::string *why, Seconds timeout) const;

    std::filesystem::path dir_;
    bool started_ = false;
    std::string why_;
};

// Reads an 8-bit PNG as 0x00RRGGBB.
std::optional<Picture> ReadPng(const std::filesystem::path &path);

}  // namespace qmwl
