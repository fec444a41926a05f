#include "platform/shared/library_set.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/shared/libnames.h"

namespace shared {

namespace {

void Name(Library &lib, const char *name, uint16 version)
{
    lib.lib_Name = name;
    lib.lib_Version = version;
}

}  // namespace

LibrarySet::LibrarySet()
{
    Name(exec, libname::kExec, 54);
    Name(dos, libname::kDos, 54);
    Name(graphics, libname::kGraphics, 54);
    Name(intuition.LibNode, libname::kIntuition, 54);
    Name(utility, libname::kUtility, 54);
    Name(gadtools, libname::kGadTools, 54);
    Name(p96, libname::kPicasso96, 54);
    startupExec.LibBase = &exec;
    startupExec.Version = 1;
    startupDos.LibBase = &dos;
    startupDos.Version = 1;
}

LibrarySet::~LibrarySet()
{
    for (Owned &o : interfaces_) o.destroy(o.iface);
}

struct Library *LibrarySet::Open(CONST_STRPTR name, uint32 version, bool display)
{
    if (!name) return nullptr;
    struct Library *all[] = {&exec, &dos, &graphics, &intuition.LibNode, &utility, &gadtools, &p96};
    for (struct Library *lib : all) {
        if (std::strcmp(lib->lib_Name, name) != 0) continue;
        if (version > lib->lib_Version) return nullptr;
        const bool needsDisplay = lib == &graphics || lib == &intuition.LibNode || lib == &p96;
        return needsDisplay && !display ? nullptr : lib;
    }
    return nullptr;
}

template <typename T>
struct Interface *LibrarySet::Make(struct Library *library, uint32 version)
{
    T *iface = new T{};
    iface->LibBase = library;
    iface->Version = version;
    interfaces_.push_back({iface, [](struct Interface *i) { delete static_cast<T *>(i); }});
    return iface;
}

struct Interface *LibrarySet::MakeInterface(struct Library *library, CONST_STRPTR name,
                                            uint32 version)
{
    if (!library || !name || std::strcmp(name, "main") != 0 || version > 1) return nullptr;
    if (library == &exec) return Make<ExecIFace>(library, version);
    if (library == &dos) return Make<DOSIFace>(library, version);
    if (library == &graphics) return Make<GraphicsIFace>(library, version);
    if (library == &intuition.LibNode) return Make<IntuitionIFace>(library, version);
    if (library == &utility) return Make<UtilityIFace>(library, version);
    if (library == &gadtools) return Make<GadToolsIFace>(library, version);
    if (library == &p96) return Make<P96IFace>(library, version);
    return nullptr;
}

void LibrarySet::DropInterface(struct Interface *iface)
{
    for (auto it = interfaces_.begin(); it != interfaces_.end(); ++it) {
        if (it->iface != iface) continue;
        it->destroy(iface);
        interfaces_.erase(it);
        return;
    }
}

std::optional<std::chrono::milliseconds> TestPause()
{
    const char *text = std::getenv("QUADMIRROR_TEST_PAUSE");
    if (!text || *text < '0' || *text > '9') return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const unsigned long long ms = std::strtoull(text, &end, 10);
    // A day and more caps nothing a program waits for, and would not fit.
    if (*end || errno == ERANGE || ms > 24ull * 3600 * 1000) return std::nullopt;
    return std::chrono::milliseconds((int64_t)ms);
}

StatsWanted StatsFromEnvironment()
{
    const char *want = std::getenv("QUADMIRROR_STATS");
    StatsWanted s;
    s.eachFrame = want && std::strcmp(want, "frame") == 0;
    s.wanted = s.eachFrame || (want && std::strcmp(want, "1") == 0);
    return s;
}

}  // namespace shared
