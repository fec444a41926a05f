#include "platform/x11/pixels/draw_errors.h"

namespace qmx {

void DrawingErrors::Begin(unsigned long next)
{
    if (depth_++ == 0) openFirst_ = next;
}

void DrawingErrors::End(unsigned long next)
{
    if (depth_ == 0 || --depth_ > 0) return;
    if (next <= openFirst_) return;  // nothing was sent
    if (Full()) {
        // Settling first is the caller's part; losing the oldest beats
        // losing the newest.
        for (int i = 1; i < count_; i++) kept_[i - 1] = kept_[i];
        count_--;
    }
    kept_[count_++] = {openFirst_, next};
}

void DrawingErrors::Settled(unsigned long processed)
{
    int kept = 0;
    for (int i = 0; i < count_; i++)
        if (kept_[i].end > processed) kept_[kept++] = kept_[i];
    count_ = kept;
}

bool DrawingErrors::Note(const ErrorFacts &error)
{
    bool drawing = depth_ > 0 && error.serial >= openFirst_;
    for (int i = 0; i < count_ && !drawing; i++)
        drawing = error.serial >= kept_[i].first && error.serial < kept_[i].end;
    if (drawing && !refusal_) refusal_ = error;
    return drawing;
}

std::optional<ErrorFacts> DrawingErrors::TakeRefusal()
{
    std::optional<ErrorFacts> taken = refusal_;
    refusal_.reset();
    return taken;
}

Verdict JudgeError(const ErrorFacts &error, const ExtensionOpcodes &opcodes, DrawingErrors &drawing)
{
    if (ForgivenReason(RequestOf(opcodes, error.major, error.minor), ErrorOf(opcodes, error.error)))
        return Verdict::Forgiven;
    return drawing.Note(error) ? Verdict::Refused : Verdict::Reported;
}

}  // namespace qmx
