#include "scene/capture.h"

#include <unistd.h>

#include <stdexcept>

namespace qmsim {

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    file_ = std::tmpfile();
    if (!file_) throw std::runtime_error("cannot make a file for the program's output");
    saved_ = dup(1);
    if (saved_ < 0 || dup2(fileno(file_), 1) < 0) {
        if (saved_ >= 0) close(saved_);
        std::fclose(file_);
        throw std::runtime_error("cannot redirect the program's output");
    }
}

StdoutCapture::~StdoutCapture()
{
    Restore();
    if (file_) std::fclose(file_);
}

void StdoutCapture::Restore()
{
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
}

std::string StdoutCapture::Finish()
{
    Restore();
    std::string bytes;
    std::rewind(file_);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) bytes.append(buffer, n);
    std::fclose(file_);
    file_ = nullptr;
    return bytes;
}

}  // namespace qmsim
