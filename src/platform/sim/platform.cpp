// Building the machine, the running platform, and the handles' records.
#include "platform/sim/sim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/shared/libnames.h"
#include "platform/sim/paint.h"
#include "platform/sim/text.h"

namespace sim {

namespace {

// The one platform the interface calls reach.
Platform *running = nullptr;

std::size_t LargestScreen(const Config &config)
{
    std::size_t largest = 0;
    for (const ScreenSetup &s : config.screens)
        largest = std::max(largest,
                           static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    return largest;
}

}  // namespace

std::vector<LibrarySetup> StandardLibraries()
{
    std::vector<LibrarySetup> set;
    for (const char *name : libname::kAll) set.push_back({name});
    return set;
}

Platform::Platform(Config config)
    : config_(std::move(config)), recorder_(config_.recordCalls, clock_), pool_(&replyPort_),
      compositor_(config_.compositeFailAt, config_.compositeCode, config_.maxSize,
                  LargestScreen(config_))
{
    for (const LibrarySetup &setup : config_.libraries) {
        auto record = std::make_unique<LibRecord>();
        record->name = setup.name;
        record->reported = "base:" + setup.name;
        record->present = setup.present;
        record->mainInterface = setup.mainInterface;
        struct Library &base = *record->Base();
        base.lib_Name = record->name.c_str();
        base.lib_Version = setup.version;
        base.Platform = record.get();
        if (setup.name == libname::kExec) exec_ = record.get();
        if (setup.name == libname::kIntuition) intuition_ = record.get();
        libraries_.push_back(std::move(record));
    }
    LibRecord *dos = nullptr;
    for (auto &record : libraries_)
        if (record->name == libname::kDos) dos = record.get();
    if (!exec_ || !dos || !intuition_ || config_.screens.empty())
        throw std::invalid_argument("a machine needs exec, dos, intuition and a screen");
    startupExec_ = &AddInterface(ExecIFace{}, *exec_, "iface:exec.library#startup");
    startupDos_ = &AddInterface(DOSIFace{}, *dos, "iface:dos.library#startup");
    startupExec_->startup = startupDos_->startup = true;

    for (const ScreenSetup &setup : config_.screens) {
        auto record = std::make_unique<ScreenRecord>();
        record->name = setup.name;
        record->reported = "screen:" + Latin1ToUtf8(setup.name);
        record->bitmapReported = "bitmap:" + Latin1ToUtf8(setup.name);
        record->color = setup.color;
        record->screen.Width = static_cast<int16>(setup.width);
        record->screen.Height = static_cast<int16>(setup.height);
        record->screen.Title = record->name.c_str();
        record->screen.Platform = record.get();
        record->bitmap.width = setup.width;
        record->bitmap.height = setup.height;
        record->bitmap.pixels.assign(
            static_cast<std::size_t>(setup.width) * static_cast<std::size_t>(setup.height), 0);
        record->bitmap.screen = record.get();
        screens_.push_back(std::move(record));
    }
    // Listed first is frontmost: each later one goes behind.
    for (const WindowSetup &setup : config_.windows) OpenSceneWindow(setup, false);
    if (config_.active)
        if (WinRecord *w = WinById(*config_.active)) SetActive(&w->window);
    for (auto &screen : screens_) RepaintAll(*screen);

    for (const EventSetup &event : config_.events)
        (event.afterTurn ? byTurn_ : byTick_).push_back(&event);
    auto by = [](const EventSetup *a, const EventSetup *b) { return a->when < b->when; };
    std::stable_sort(byTurn_.begin(), byTurn_.end(), by);
    std::stable_sort(byTick_.begin(), byTick_.end(), by);
    shotTaken_.assign(config_.snapshots.size(), false);
}

Platform::~Platform()
{
    if (running == this) running = nullptr;
}

struct Library *Platform::ExecBase() { return exec_->Base(); }
struct ExecIFace *Platform::StartupExec() { return &std::get<ExecIFace>(startupExec_->object); }
struct DOSIFace *Platform::StartupDos() { return &std::get<DOSIFace>(startupDos_->object); }

IfaceRecord &Platform::AddInterface(AnyInterface object, LibRecord &library, std::string reported)
{
    auto record = std::make_unique<IfaceRecord>(IfaceRecord{object, std::move(reported)});
    struct Interface *iface = record->Get();
    iface->LibBase = library.Base();
    iface->Version = 1;
    iface->Platform = record.get();
    interfaces_.push_back(std::move(record));
    return *interfaces_.back();
}

CallEntry Platform::Begin(const struct Interface *via, const char *call)
{
    call_ = call;
    // A run that records is bounded by what it records, not only by time.
    if (recorder_.On() && static_cast<int64_t>(recorder_.Calls().size()) >= config_.maxCalls)
        throw RunLimit("the run passed max_calls (" + std::to_string(config_.maxCalls) + ")");
    IfaceRecord *record = IfaceOf(via);
    CallEntry entry = recorder_.Call(record ? std::string_view(record->reported) : "unknown", call);
    if (!record)
        Error("call through an interface the platform did not hand out");
    else if (record->dropped)
        Error("call through " + record->reported + ", which was already dropped");
    return entry;
}

void Platform::Error(const std::string &what) { recorder_.Error(call_, what); }

void Platform::Note(const std::string &where, const std::string &what)
{
    notes_.push_back(where + " (tick " + std::to_string(clock_) + "): " + what + "; ignored");
}

const struct BitMap *Platform::ScreenBitmap(std::string_view name) const
{
    ScreenRecord *screen = ScreenNamed(name);
    return screen ? &screen->bitmap : nullptr;
}

struct Screen *Platform::FindScreen(std::string_view name)
{
    ScreenRecord *screen = ScreenNamed(name);
    return screen ? &screen->screen : nullptr;
}

struct Window *Platform::FindWindow(std::string_view id)
{
    WinRecord *w = WinById(id);
    return w ? &w->window : nullptr;
}

namespace {

// The record of a platform object, by a test on the record; none if no record passes.
template <typename Record, typename Match>
Record *Find(const std::vector<std::unique_ptr<Record>> &records, Match match)
{
    for (const auto &r : records)
        if (match(*r)) return r.get();
    return nullptr;
}

}  // namespace

LibRecord *Platform::LibOf(const struct Library *library) const
{
    return Find(libraries_, [&](LibRecord &r) { return library && r.Base() == library; });
}

IfaceRecord *Platform::IfaceOf(const struct Interface *iface) const
{
    return Find(interfaces_, [&](IfaceRecord &r) { return iface && r.Get() == iface; });
}

ScreenRecord *Platform::ScreenOf(const struct Screen *screen) const
{
    return Find(screens_, [&](const ScreenRecord &r) { return screen && &r.screen == screen; });
}

ScreenRecord *Platform::ScreenNamed(std::string_view name) const
{
    return Find(screens_, [&](const ScreenRecord &r) { return r.name == name; });
}

ScreenRecord *Platform::ScreenOfBitmap(const struct BitMap *bitmap) const
{
    return Find(screens_, [&](const ScreenRecord &r) { return bitmap && &r.bitmap == bitmap; });
}

WinRecord *Platform::WinOf(const struct Window *window) const
{
    return Find(windows_, [&](const WinRecord &r) { return window && &r.window == window; });
}

WinRecord *Platform::WinOfRPort(const struct RastPort *rport) const
{
    return Find(windows_, [&](const WinRecord &r) { return rport && &r.rport == rport; });
}

WinRecord *Platform::WinOfPort(const struct MsgPort *port) const
{
    return Find(windows_, [&](const WinRecord &r) { return port && &r.port == port; });
}

WinRecord *Platform::WinById(std::string_view id) const
{
    return Find(windows_, [&](const WinRecord &r) { return r.id == id; });
}

Platform &Current()
{
    if (!running) {
        std::fputs("sim: a platform call with no platform running\n", stderr);
        std::abort();
    }
    return *running;
}

Running::Running(Platform &platform) : previous_(running) { running = &platform; }

Running::~Running() { running = previous_; }

}  // namespace sim
