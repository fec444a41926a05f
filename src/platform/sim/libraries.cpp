// Libraries and their interfaces: opening, obtaining and giving back.
#include <cstring>

#include "platform/shared/libnames.h"
#include "platform/sim/sim.h"

namespace sim {

namespace {

// The interface of the concrete type the program casts it to.
AnyInterface InterfaceFor(const std::string &library)
{
    if (library == libname::kExec) return ExecIFace{};
    if (library == libname::kDos) return DOSIFace{};
    if (library == libname::kGraphics) return GraphicsIFace{};
    if (library == libname::kIntuition) return IntuitionIFace{};
    if (library == libname::kUtility) return UtilityIFace{};
    if (library == libname::kGadTools) return GadToolsIFace{};
    return P96IFace{};
}

}  // namespace

struct Library *Platform::OpenLibrary(CONST_STRPTR name, uint32 version)
{
    if (!name) return nullptr;
    for (auto &library : libraries_) {
        if (library->name != name) continue;
        if (!library->present || library->Base()->lib_Version < version) return nullptr;
        library->opens++;
        return library->Base();
    }
    return nullptr;
}

void Platform::CloseLibrary(struct Library *base)
{
    if (!base) return;
    LibRecord *library = LibOf(base);
    if (!library)
        Error("not a library base");
    else if (library->opens == 0)
        Error(library->reported + " closed more often than opened");
    else
        library->opens--;
}

struct Interface *Platform::GetInterface(struct Library *base, CONST_STRPTR name, uint32 version)
{
    if (!base) return nullptr;
    LibRecord *library = LibOf(base);
    if (!library) {
        Error("not a library base");
        return nullptr;
    }
    if (library != exec_ && library->opens == 0) Error(library->reported + " is not open");
    if (!library->present || !library->mainInterface || !name || std::strcmp(name, "main") != 0 ||
        version > 1)
        return nullptr;

    library->obtained++;
    std::string reported = "iface:" + library->name;
    if (library->obtained > 1) {
        // Appended in two steps: GCC 12 sees a false overlap in "#" + text at -O3.
        reported += '#';
        reported += std::to_string(library->obtained);
    }
    return AddInterface(InterfaceFor(library->name), *library, std::move(reported)).Get();
}

void Platform::DropInterface(struct Interface *iface)
{
    if (!iface) return;
    IfaceRecord *record = IfaceOf(iface);
    if (!record)
        Error("not an interface of the platform");
    else if (record->startup)
        Error(record->reported + " is the start-up's, not the program's to drop");
    else if (record->dropped)
        Error(record->reported + " dropped twice");
    else
        record->dropped = true;
}

}  // namespace sim
