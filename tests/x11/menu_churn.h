// Menus come and go over a window faster than any user's: each one mapped,
// sometimes unmapped and mapped again, then destroyed, by the test's own
// connection to its server.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace qmtest {

class MenuChurn {
public:
    // Over the root area (x, y, w, h), from now until Stop.
    MenuChurn(const std::string &display, int x, int y, int w, int h);
    ~MenuChurn();
    MenuChurn(const MenuChurn &) = delete;
    MenuChurn &operator=(const MenuChurn &) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    // Menus made and destroyed so far.
    long Made() const { return made_; }
    void Stop();

private:
    void Run();

    void *dpy_ = nullptr;  // Xlib's Display, kept out of the tests' sight
    int x_, y_, w_, h_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    std::atomic<long> made_{0};
};

}  // namespace qmtest
