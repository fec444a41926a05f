#include "driver/machine.h"

#include "scene/scene.h"

namespace qmsim {

namespace {

const char *const SetNames[LibrarySet::Count] = {
    "exec.library",    "dos.library",      "graphics.library",    "intuition.library",
    "utility.library", "gadtools.library", "Picasso96API.library"};

}  // namespace

LibrarySet OpenLibrarySet(struct ExecIFace *exec, struct Library *sysBase)
{
    LibrarySet set;
    for (int i = 0; i < LibrarySet::Count; i++) {
        set.bases[i] = i == LibrarySet::Exec ? sysBase : exec->OpenLibrary(SetNames[i], 0);
        if (set.bases[i]) set.interfaces[i] = exec->GetInterface(set.bases[i], "main", 1, nullptr);
    }
    return set;
}

void CloseLibrarySet(struct ExecIFace *exec, LibrarySet &set)
{
    for (int i = LibrarySet::Count - 1; i >= 0; i--) {
        if (set.interfaces[i]) exec->DropInterface(set.interfaces[i]);
        if (set.bases[i] && i != LibrarySet::Exec) exec->CloseLibrary(set.bases[i]);
        set.interfaces[i] = nullptr;
        set.bases[i] = nullptr;
    }
}

Machine::Machine(const nlohmann::json &scene, bool recordCalls)
{
    sim::Config config = LoadScene(scene);
    config.recordCalls = recordCalls;
    platform_ = std::make_unique<sim::Platform>(std::move(config));
    running_ = std::make_unique<sim::Running>(*platform_);
    set_ = OpenLibrarySet(platform_->StartupExec(), platform_->ExecBase());
}

Machine::~Machine() = default;

struct Window *OpenGzzWindow(struct IntuitionIFace *intuition, int left, int top, int w, int h)
{
    const struct TagItem tags[] = {
        {WA_Left, static_cast<uint32_t>(left)},
        {WA_Top, static_cast<uint32_t>(top)},
        {WA_InnerWidth, static_cast<uint32_t>(w)},
        {WA_InnerHeight, static_cast<uint32_t>(h)},
        {WA_GimmeZeroZero, 1},
        {WA_Activate, 1},
        {TAG_DONE, 0},
    };
    return intuition->OpenWindowTags(nullptr, tags);
}

void Machine::CloseSet() { CloseLibrarySet(platform_->StartupExec(), set_); }

uint32_t Machine::Pixel(std::string_view screen, int x, int y) const
{
    const struct BitMap *b = platform_->ScreenBitmap(screen);
    return b->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b->width) +
                     static_cast<std::size_t>(x)];
}

}  // namespace qmsim
