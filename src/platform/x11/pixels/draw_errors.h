// Which X errors belong to drawing.  X errors arrive late, after requests
// sent since, so drawing is told apart by request serial: each stretch of
// drawing requests keeps its range of serials until the server has been
// seen past it.
#pragma once

#include <array>
#include <optional>

#include "platform/x11/connection/error_table.h"

namespace qmx {

// An X error as the handler receives it.
struct ErrorFacts {
    unsigned long serial = 0;
    int error = 0;
    int major = 0, minor = 0;
};

class DrawingErrors {
public:
    // Requests from serial next on are drawing requests, until the matching
    // End.  Stretches nest; only the outermost counts.
    void Begin(unsigned long next);
    void End(unsigned long next);
    // The server has been seen past serial processed: no error of a stretch
    // that ended at or before it can still arrive.
    void Settled(unsigned long processed);
    // Stretches kept whose errors may still arrive.
    bool Waiting() const { return count_ > 0; }
    // More of them than the newest few.
    bool WaitingBefore(int newest) const { return count_ > newest; }
    // No room for another stretch: settle first.
    bool Full() const { return count_ == (int)kept_.size(); }

    // Whether an error not forgiven belongs to drawing; the first such is
    // kept as the refusal.
    bool Note(const ErrorFacts &error);
    const std::optional<ErrorFacts> &Refusal() const { return refusal_; }
    // The refusal, cleared.
    std::optional<ErrorFacts> TakeRefusal();

private:
    struct Stretch {
        unsigned long first, end;  // serials [first, end)
    };
    std::array<Stretch, 8> kept_{};  // oldest first
    int count_ = 0;
    int depth_ = 0;
    unsigned long openFirst_ = 0;
    std::optional<ErrorFacts> refusal_;
};

// What the error handler does with an error.
enum class Verdict {
    Forgiven,  // explained by a window that went away: silence
    Refused,   // a drawing request failed: the frame fails
    Reported,  // anything else (forwarding, watching): one line, no failure
};

// Judges one error, noting a drawing refusal in drawing.
Verdict JudgeError(const ErrorFacts &error, const ExtensionOpcodes &opcodes,
                   DrawingErrors &drawing);

}  // namespace qmx
