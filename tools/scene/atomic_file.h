// An output file that appears at its name whole or not at all.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qmsim {

// Written to a temporary file beside the final name (".qmsim-PID-N.tmp"),
// then renamed over it: a link at the final name is replaced, never
// followed, and a failed or interrupted write leaves the name as it was.
// A device or FIFO at the final name (not through a link) is written in
// place, as there is nothing to replace.  The temporary file goes when the
// writer does unless Commit succeeded.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Null when the file could not be made; Problem() says why.
    std::FILE *Stream() const { return stream_; }
    const std::string &Problem() const { return problem_; }
    // Closes, then renames into place; empty on success, otherwise why.
    std::string Commit();

private:
    void Discard();

    std::string path_, temp_;
    std::FILE *stream_ = nullptr;
    std::string problem_;
    int slot_ = -1;  // in the list a signal clears
};

// The whole of bytes at path; empty on success, otherwise why.
std::string WriteFileAtomically(const std::string &path, std::string_view bytes);

// SIGINT, SIGTERM and SIGHUP remove the temporary files being written, then
// end the process as the signal would have.
void RemoveTemporaryFilesOnSignals();

}  // namespace qmsim
