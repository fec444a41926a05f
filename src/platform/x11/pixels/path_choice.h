// Which of two drawing paths draws each kind of frame, from the times the
// first frames of that kind took on each; without a server.
#pragma once

#include <array>

namespace qmx {

// An unturned 1:1 copy, an unturned stretch, and any turn: the servers
// and the compositor each have different fast code for these.
enum class FrameKind { Copy, Stretch, Turned };
inline constexpr int kFrameKinds = 3;

class PathChoice {
public:
    // Frames timed on each path; before them each path draws one that is
    // not counted, as its first frame sets up what it keeps.
    static constexpr int kTimed = 3;
    static constexpr int kMeasuredFrames = 2 * (kTimed + 1);

    // first: for each kind, the path (0 or 1) that draws its first frame,
    // and wins a tie.
    explicit PathChoice(std::array<int, kFrameKinds> first);

    struct Plan {
        int path = 0;
        bool measuring = false;  // time the frame, the server's work included, and call Took
    };
    // written: the pixels the frame writes; read: those it samples.  A kind
    // is measured again once either is twice or half what it was measured at.
    Plan Next(FrameKind kind, long long written, long long read);
    // How long the frame Next planned as measuring took.
    void Took(FrameKind kind, double ms);

    bool Chosen(FrameKind kind) const { return kinds_[Index(kind)].chosen; }
    int Path(FrameKind kind) const { return kinds_[Index(kind)].path; }
    // The median of a path's timed frames, once the kind is chosen.
    double Milliseconds(FrameKind kind, int path) const
    {
        return kinds_[Index(kind)].median[path & 1];
    }

private:
    struct Kind {
        int first = 0;
        bool chosen = false;
        int path = 0;
        long long written = 0, read = 0;  // measured at
        int frames = 0;                   // of the measurement so far
        std::array<std::array<double, kTimed>, 2> ms{};
        std::array<double, 2> median{};
    };
    static int Index(FrameKind kind) { return (int)kind; }
    static void Start(Kind &k, long long written, long long read);
    std::array<Kind, kFrameKinds> kinds_;
};

}  // namespace qmx
