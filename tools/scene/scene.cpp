// The scene loader: screens, windows, libraries and the limits.
#include "scene/scene.h"

#include "platform/shared/libnames.h"
#include "platform/sim/text.h"
#include "scene/scene_parts.h"

namespace qmsim {

namespace {

constexpr int64_t MaxScreenPixels = int64_t{1} << 26;
// What a scene may ask for at load, so that a mistyped number costs an
// error, not the machine's memory.
constexpr int64_t MaxTotalPixels = int64_t{1} << 26;
constexpr std::size_t MaxWindows = 10000;  // listed and opened by events
constexpr std::size_t MaxEvents = 200000;
constexpr std::size_t MaxSnapshots = 1000;
// A recorded call costs some 4 KB of memory and 430 bytes of report: a
// million calls, about 4 GB and a 430 MB report, is as far as a run goes.
constexpr int64_t MaxCallsBound = 1000000;
constexpr int64_t MaxTurnsBound = 10000000;
constexpr int64_t MaxReportBytesBound = int64_t{1} << 30;

sim::Borders ReadBorders(const Field &f)
{
    f.List(4);
    sim::Borders b{};
    for (std::size_t i = 0; i < 4; i++) b[i] = static_cast<int8_t>(f.At(i).Int(INT8_MIN, INT8_MAX));
    return b;
}

void ReadScreens(const Field &list, sim::Config &config, SceneNames &names)
{
    if (list.List() == 0) list.Fail("expected at least one screen");
    int64_t total = 0;
    for (std::size_t i = 0; i < list.Value().size(); i++) {
        Field f = list.At(i);
        f.Keys({"name", "width", "height", "color"});
        sim::ScreenSetup s;
        s.name = sim::Utf8ToLatin1(f.At("name").String());
        if (s.name.empty()) f.At("name").Fail("expected a name");
        if (!names.screens.insert(s.name).second) f.At("name").Fail("a second screen of that name");
        s.width = static_cast<int>(f.At("width").Int(1, INT16_MAX));
        s.height = static_cast<int>(f.At("height").Int(1, INT16_MAX));
        if (int64_t{s.width} * s.height > MaxScreenPixels)
            f.Fail("larger than " + std::to_string(MaxScreenPixels) + " pixels");
        total += int64_t{s.width} * s.height;
        if (total > MaxTotalPixels)
            list.Fail("more than " + std::to_string(MaxTotalPixels) + " pixels in all screens");
        s.color = f.Has("color") ? f.At("color").Color() : 0x3060A0;
        config.screens.push_back(s);
    }
}

sim::LibrarySetup &LibraryOf(const Field &f, const std::string &name, sim::Config &config)
{
    for (sim::LibrarySetup &setup : config.libraries)
        if (setup.name == name) return setup;
    f.Fail("not a library of the set");
}

void ReadLibraries(const Field &root, sim::Config &config)
{
    config.libraries = sim::StandardLibraries();
    if (root.Has("libraries")) {
        Field libs = root.At("libraries");
        if (!libs.Value().is_object()) libs.Fail("expected an object");
        for (auto &item : libs.Value().items()) {
            Field f(item.value(), libs.Path() + "." + item.key());
            sim::LibrarySetup &setup = LibraryOf(f, item.key(), config);
            setup.present = !f.IsNull();
            if (setup.present) setup.version = static_cast<uint16_t>(f.Int(0, UINT16_MAX));
            if (!setup.present && setup.name == libname::kExec)
                f.Fail("exec.library cannot be missing: the start-up needs its base");
        }
    }
    if (root.Has("interfaces")) {
        Field ifaces = root.At("interfaces");
        if (!ifaces.Value().is_object()) ifaces.Fail("expected an object");
        for (auto &item : ifaces.Value().items()) {
            Field f(item.value(), ifaces.Path() + "." + item.key());
            LibraryOf(f, item.key(), config).mainInterface = f.Bool();
        }
    }
}

void ReadComposite(const Field &f, sim::Config &config)
{
    f.Keys({"fail_at", "code", "max_size"});
    if (f.Has("fail_at")) {
        Field list = f.At("fail_at");
        for (std::size_t i = 0; i < list.List(); i++)
            config.compositeFailAt.push_back(static_cast<uint64_t>(list.At(i).Int(1, INT64_MAX)));
    }
    if (f.Has("code"))
        config.compositeCode = static_cast<uint32_t>(f.At("code").Int(1, UINT32_MAX));
    if (f.Has("max_size")) config.maxSize = f.At("max_size").Int(0, INT64_MAX);
}

}  // namespace

sim::WindowSetup ReadWindow(const Field &f, const SceneNames &names)
{
    f.Keys(
        {"id", "title", "screen", "left", "top", "width", "height", "borders", "color", "pattern"});
    sim::WindowSetup w;
    w.id = f.At("id").String();
    if (w.id.empty()) f.At("id").Fail("expected an id");
    if (w.id == "mirror") f.At("id").Fail("\"mirror\" is the program's window");
    if (f.Has("title") && !f.At("title").IsNull())
        w.title = sim::Utf8ToLatin1(f.At("title").String());
    w.screen = names.defaultScreen;
    if (f.Has("screen")) {
        w.screen = sim::Utf8ToLatin1(f.At("screen").String());
        if (!names.screens.count(w.screen)) f.At("screen").Fail("no screen of that name");
    }
    if (f.Has("left")) w.left = static_cast<int>(f.At("left").Int(INT16_MIN, INT16_MAX));
    if (f.Has("top")) w.top = static_cast<int>(f.At("top").Int(INT16_MIN, INT16_MAX));
    w.width = f.Has("width") ? static_cast<int>(f.At("width").Int(0, INT16_MAX)) : 200;
    w.height = f.Has("height") ? static_cast<int>(f.At("height").Int(0, INT16_MAX)) : 150;
    if (f.Has("borders")) w.borders = ReadBorders(f.At("borders"));
    if (f.Has("color") && f.Has("pattern"))
        f.At("pattern").Fail("a window has a color or a pattern");
    w.fill = sim::Fill::Color;
    w.color = f.Has("color") ? f.At("color").Color() : 0xFFFFFF;
    if (f.Has("pattern")) {
        std::string p = f.At("pattern").String();
        if (p == "gradient")
            w.fill = sim::Fill::Gradient;
        else if (p == "checker")
            w.fill = sim::Fill::Checker;
        else if (p == "card")
            w.fill = sim::Fill::Card;
        else
            f.At("pattern").Fail("expected \"gradient\", \"checker\" or \"card\"");
    }
    return w;
}

sim::Config LoadScene(const nlohmann::json &scene)
{
    Field root(scene, "");
    root.Keys({"screens", "default_screen", "windows", "active", "window_borders", "libraries",
               "interfaces", "events", "max_ticks", "max_turns", "max_calls", "max_report_bytes",
               "composite", "snapshots", "open_window_fails"});
    sim::Config config;
    SceneNames names;
    ReadScreens(root.At("screens"), config, names);
    names.defaultScreen = config.screens.front().name;
    if (root.Has("default_screen")) {
        Field f = root.At("default_screen");
        names.defaultScreen = sim::Utf8ToLatin1(f.String());
        if (!names.screens.count(names.defaultScreen)) f.Fail("no screen of that name");
    }
    config.defaultScreen = names.defaultScreen;
    if (root.Has("window_borders")) config.windowBorders = ReadBorders(root.At("window_borders"));

    if (root.Has("windows")) {
        Field list = root.At("windows");
        if (list.List() > MaxWindows)
            list.Fail("more than " + std::to_string(MaxWindows) + " windows");
        for (std::size_t i = 0; i < list.List(); i++) {
            config.windows.push_back(ReadWindow(list.At(i), names));
            const sim::WindowSetup &w = config.windows.back();
            if (!names.windows.emplace(w.id, w.screen).second)
                list.At(i).At("id").Fail("a second window of that id");
        }
    }
    if (root.Has("active") && !root.At("active").IsNull()) {
        Field f = root.At("active");
        config.active = f.String();
        bool listed = false;
        for (const sim::WindowSetup &w : config.windows) listed = listed || w.id == *config.active;
        if (!listed) f.Fail("no window of that id is open at the start");
    }
    ReadLibraries(root, config);
    if (root.Has("events")) {
        Field events = root.At("events");
        if (events.List() > MaxEvents)
            events.Fail("more than " + std::to_string(MaxEvents) + " events");
        CollectOpenedWindows(events, names);
        if (names.windows.size() > MaxWindows)
            events.Fail("more than " + std::to_string(MaxWindows) + " windows, with those listed");
        ReadEvents(root.At("events"), names, config);
    }
    if (root.Has("max_ticks")) config.maxTicks = root.At("max_ticks").Int(0, INT64_MAX / 2);
    if (root.Has("max_turns")) config.maxTurns = root.At("max_turns").Int(0, MaxTurnsBound);
    if (root.Has("max_calls")) config.maxCalls = root.At("max_calls").Int(0, MaxCallsBound);
    if (root.Has("max_report_bytes"))
        config.maxReportBytes = root.At("max_report_bytes").Int(0, MaxReportBytesBound);
    if (root.Has("composite")) ReadComposite(root.At("composite"), config);
    if (root.Has("snapshots") && root.At("snapshots").List() > MaxSnapshots)
        root.At("snapshots").Fail("more than " + std::to_string(MaxSnapshots) + " snapshots");
    if (root.Has("snapshots")) ReadSnapshots(root.At("snapshots"), names, config);
    if (root.Has("open_window_fails")) config.openWindowFails = root.At("open_window_fails").Bool();
    return config;
}

}  // namespace qmsim
