// Captures what is written to file descriptor 1 while it lives.
#pragma once

#include <cstdio>
#include <string>

namespace qmsim {

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Gives fd 1 back and returns the bytes written meanwhile.
    std::string Finish();

private:
    void Restore();

    int saved_ = -1;
    std::FILE *file_ = nullptr;
};

}  // namespace qmsim
