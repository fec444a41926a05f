// connection/: the display, its events as plain records, and which X errors
// are forgiven; the plain types through which library/ talks to the others.
//
// One connection to an X server with RENDER, behind plain types.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/x11/connection/types.h"

namespace qmx {

struct XState;  // Xlib's handles: only the files that use Xlib see inside

class Conn {
public:
    // None when no display can be opened, its server does not answer
    // within a few seconds, or it lacks RENDER; *why says which.  Installs
    // the error handlers: an X error never ends the program by itself, a
    // lost connection prints one "ERROR: " line and exits 0 (SetLastWords
    // in xlib.h: what is done first, and which line).
    static std::unique_ptr<Conn> Open(std::string *why);
    ~Conn();
    Conn(const Conn &) = delete;
    Conn &operator=(const Conn &) = delete;

    int Fd() const;
    XWin Root() const;
    // The root window's size as last seen.
    int ScreenWidth() const;
    int ScreenHeight() const;
    void SetScreenSize(int width, int height);

    void Flush();
    // Returns once the server has handled every request sent before.
    void Sync();
    // The number of X errors reported so far, forgiven ones included.
    unsigned long Errors() const;

    // Drawing requests go out between BeginDrawing and EndDrawing (nested
    // pairs count once).  An X error they cause, unless a vanished window
    // explains it, is a refusal, whenever it arrives.
    void BeginDrawing();
    void EndDrawing();
    // Waits for the server only if drawing requests older than the two
    // newest stretches may still bring errors.
    void SettleDrawing();
    // A reply read outside Xlib showed the server past serial: the errors
    // before it are judged now.
    void ServerPast(unsigned long serial);
    // Whether a refusal has arrived and not yet been taken.
    bool DrawingRefused() const;
    // Takes the refusal that has arrived, if one has (the errors that
    // follow from the first are the same failure): the line that names it,
    // for the caller to write once the refusal is known to be a failure.
    std::optional<std::string> TakeDrawingRefusal();

    // While one lives, X errors are counted but not printed: for requests
    // about a window known to be gone.  Waits for the server as it goes.
    class Quiet {
    public:
        explicit Quiet(Conn &conn);
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        Conn &conn_;
    };

    XState &X() { return *x_; }

private:
    explicit Conn(std::unique_ptr<XState> x);
    std::unique_ptr<XState> x_;
};

// Brackets the drawing requests of a scope.
class DrawingScope {
public:
    explicit DrawingScope(Conn &conn) : conn_(conn) { conn_.BeginDrawing(); }
    ~DrawingScope() { conn_.EndDrawing(); }
    DrawingScope(const DrawingScope &) = delete;
    DrawingScope &operator=(const DrawingScope &) = delete;
    // False once the server is known to have refused a drawing request.
    bool Clean() const { return !conn_.DrawingRefused(); }

private:
    Conn &conn_;
};

}  // namespace qmx
