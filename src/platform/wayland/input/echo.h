// Keys forwarded through the portal go to the window with the keyboard
// focus, which is the mirror itself while the user types in it: each would
// come back as a new key, be forwarded again, and so on for ever.  The keys
// sent are remembered for a moment, and a key event that matches one of
// them (the same key, up or down, whatever its case) is taken as its echo
// and dropped.  Pure code.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace qmw {

class EchoFilter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMost = 64;
    static constexpr std::chrono::milliseconds kWait{500};

    // A key sent now.
    void Expect(uint32_t keysym, bool pressed, Clock::time_point now);
    // Whether this key event is the echo of one sent; it is then forgotten.
    bool Take(uint32_t keysym, bool pressed, Clock::time_point now);

private:
    struct Sent {
        uint32_t keysym = 0;
        bool pressed = false;
        Clock::time_point until{};
        bool used = false;
    };
    std::array<Sent, kMost> sent_{};
    std::size_t next_ = 0;
};

}  // namespace qmw
