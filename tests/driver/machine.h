// A scene's platform driven call by call, without the program: for tests
// of the platform itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sim/sim.h"
#include "scene/report_json.h"

namespace qmsim {

// The library set opened and obtained through one exec interface.
struct LibrarySet {
    enum { Exec, Dos, Graphics, Intuition, Utility, GadTools, P96, Count };
    std::array<struct Library *, Count> bases{};
    std::array<struct Interface *, Count> interfaces{};

    struct ExecIFace *exec() const { return static_cast<struct ExecIFace *>(interfaces[Exec]); }
    struct DOSIFace *dos() const { return static_cast<struct DOSIFace *>(interfaces[Dos]); }
    struct GraphicsIFace *gfx() const
    {
        return static_cast<struct GraphicsIFace *>(interfaces[Graphics]);
    }
    struct IntuitionIFace *intuition() const
    {
        return static_cast<struct IntuitionIFace *>(interfaces[Intuition]);
    }
    struct P96IFace *p96() const { return static_cast<struct P96IFace *>(interfaces[P96]); }
};

// Opens every library (exec's base is sysBase) and obtains its "main"
// interface; what cannot be had stays none.
LibrarySet OpenLibrarySet(struct ExecIFace *exec, struct Library *sysBase);
// Drops and closes what set holds, through exec.
void CloseLibrarySet(struct ExecIFace *exec, LibrarySet &set);

// Opens a window as the program opens its own: GZZ, active, inner w x h.
struct Window *OpenGzzWindow(struct IntuitionIFace *intuition, int left, int top, int w, int h);

// The platform of a scene, running while the object lives, and the library
// set opened through the start-up's exec.  Throws SceneError for a bad scene.
class Machine {
public:
    explicit Machine(const nlohmann::json &scene, bool recordCalls = true);
    ~Machine();

    sim::Platform &platform() { return *platform_; }
    LibrarySet &set() { return set_; }
    struct ExecIFace *startupExec() { return platform_->StartupExec(); }
    struct Window *OpenMirror(int left, int top, int w, int h)
    {
        return OpenGzzWindow(set_.intuition(), left, top, w, h);
    }
    // Gives back the library set.
    void CloseSet();

    uint32_t Pixel(std::string_view screen, int x, int y) const;
    nlohmann::json Errors() const { return platform_->Record().Errors(); }

private:
    std::unique_ptr<sim::Platform> platform_;
    std::unique_ptr<sim::Running> running_;
    LibrarySet set_;
};

}  // namespace qmsim
