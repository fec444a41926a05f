// The library set: the thirteen steps in order, stopping at the first
// failure, and a release that gives back exactly what was obtained.
#include <gtest/gtest.h>

#include "platform/libraries.h"
#include "driver/scene_helpers.h"

namespace {

using namespace qmtest;

// "via call arg" for each library-set call, in order.
std::vector<std::string> LibraryCalls(const json &report)
{
    std::vector<std::string> calls;
    for (const json &c : report["calls"]) {
        std::string name = c["call"];
        if (name != "OpenLibrary" && name != "GetInterface" && name != "DropInterface" &&
            name != "CloseLibrary")
            continue;
        std::string arg = c["args"][0].is_string() ? c["args"][0].get<std::string>() : "?";
        calls.push_back(c["via"].get<std::string>() + " " + name + " " + arg);
    }
    return calls;
}

const std::vector<std::string> kOpenAll = {
    "iface:exec.library#startup OpenLibrary dos.library",
    "iface:exec.library#startup OpenLibrary graphics.library",
    "iface:exec.library#startup OpenLibrary intuition.library",
    "iface:exec.library#startup OpenLibrary utility.library",
    "iface:exec.library#startup OpenLibrary gadtools.library",
    "iface:exec.library#startup OpenLibrary Picasso96API.library",
    "iface:exec.library#startup GetInterface base:exec.library",
    "iface:exec.library GetInterface base:dos.library",
    "iface:exec.library GetInterface base:graphics.library",
    "iface:exec.library GetInterface base:intuition.library",
    "iface:exec.library GetInterface base:utility.library",
    "iface:exec.library GetInterface base:gadtools.library",
    "iface:exec.library GetInterface base:Picasso96API.library",
};

const std::vector<std::string> kReleaseAll = {
    "iface:exec.library DropInterface iface:dos.library",
    "iface:exec.library DropInterface iface:graphics.library",
    "iface:exec.library DropInterface iface:intuition.library",
    "iface:exec.library DropInterface iface:gadtools.library",
    "iface:exec.library DropInterface iface:utility.library",
    "iface:exec.library DropInterface iface:Picasso96API.library",
    "iface:exec.library CloseLibrary base:dos.library",
    "iface:exec.library CloseLibrary base:graphics.library",
    "iface:exec.library CloseLibrary base:intuition.library",
    "iface:exec.library CloseLibrary base:gadtools.library",
    "iface:exec.library CloseLibrary base:utility.library",
    "iface:exec.library CloseLibrary base:Picasso96API.library",
    "iface:exec.library DropInterface iface:exec.library",
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Prefix(const std::vector<std::string> &v, std::size_t n)
{
    return {v.begin(), v.begin() + (long)n};
}

std::vector<std::string> From(const std::vector<std::string> &v, std::size_t n)
{
    return {v.begin() + (long)n, v.end()};
}

TEST(LibrariesTest, TheWholeSetOpensAndIsReleasedInItsOrder)
{
    json scene = BaseScene();
    scene["events"] = {Event(0, {{"close", true}})};
    auto r = RunProgram(scene);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(LibraryCalls(r.report), Concat(kOpenAll, kReleaseAll));
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
    // The minimum versions asked for.
    auto opens = Calls(r.report, "OpenLibrary");
    std::vector<int> versions;
    for (const json &o : opens) versions.push_back(o["args"][1]);
    EXPECT_EQ(versions, (std::vector<int>{36, 0, 0, 36, 37, 0}));
    EXPECT_EQ(Calls(r.report, "GetInterface")[0]["args"],
              json::parse(R"(["base:exec.library", "main", 1, null])"));
    // Window closed before the set is released, and the release is last.
    auto names = CallNames(r.report);
    EXPECT_EQ(names[names.size() - 14], "CloseWindow");
}

struct Partial {
    std::string name;
    json libraries;
    json interfaces;
    std::vector<std::string> calls;
};

TEST(LibrariesTest, AFailingStepReleasesExactlyWhatWasObtained)
{
    const std::string ex = "iface:exec.library#startup ";
    Partial cases[] = {
        {"Picasso96 missing",
         {{"Picasso96API.library", nullptr}},
         json::object(),
         Concat(Prefix(kOpenAll, 6),
                {ex + "CloseLibrary base:dos.library", ex + "CloseLibrary base:graphics.library",
                 ex + "CloseLibrary base:intuition.library",
                 ex + "CloseLibrary base:gadtools.library",
                 ex + "CloseLibrary base:utility.library"})},
        {"gadtools too old",
         {{"gadtools.library", 36}},
         json::object(),
         Concat(Prefix(kOpenAll, 5),
                {ex + "CloseLibrary base:dos.library", ex + "CloseLibrary base:graphics.library",
                 ex + "CloseLibrary base:intuition.library",
                 ex + "CloseLibrary base:utility.library"})},
        {"utility too old",
         {{"utility.library", 35}},
         json::object(),
         Concat(Prefix(kOpenAll, 4),
                {ex + "CloseLibrary base:dos.library", ex + "CloseLibrary base:graphics.library",
                 ex + "CloseLibrary base:intuition.library"})},
        {"dos too old", {{"dos.library", 35}}, json::object(), Prefix(kOpenAll, 1)},
        {"intuition interface",
         json::object(),
         {{"intuition.library", false}},
         // dos and graphics dropped, then the whole release from the closes on.
         Concat(Concat(Prefix(kOpenAll, 10), Prefix(kReleaseAll, 2)), From(kReleaseAll, 6))},
        // Without an exec interface of its own the set closes its libraries
        // through the start-up's.
        {"exec interface",
         json::object(),
         {{"exec.library", false}},
         Concat(Prefix(kOpenAll, 7),
                {ex + "CloseLibrary base:dos.library", ex + "CloseLibrary base:graphics.library",
                 ex + "CloseLibrary base:intuition.library",
                 ex + "CloseLibrary base:gadtools.library",
                 ex + "CloseLibrary base:utility.library",
                 ex + "CloseLibrary base:Picasso96API.library"})},
    };
    auto check = [&](const Partial &c) {
        json scene = BaseScene();
        scene["libraries"] = c.libraries;
        scene["interfaces"] = c.interfaces;
        auto r = RunProgram(scene);
        ASSERT_EQ(r.status, 0) << c.name << " " << r.message;
        EXPECT_EQ(LibraryCalls(r.report), c.calls) << c.name;
        EXPECT_EQ(Lines(r.report).back(), "ERROR: Cant open a library ") << c.name;
        EXPECT_TRUE(r.report["errors"].empty()) << c.name << r.report["errors"].dump();
    };
    for (const Partial &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// The release run before the open routine, and again after a release,
// finds nothing of its own and calls nothing.
TEST(LibrariesTest, ReleaseWithNothingObtainedDoesNothing)
{
    static int opened = -1;
    auto program = [](int, char **) {
        CloseAmigaLibraries();
        opened = OpenAmigaLibraries();
        CloseAmigaLibraries();
        CloseAmigaLibraries();
        return 0;
    };
    auto r = qmsim::RunProgram(BaseScene(), program, {});
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(LibraryCalls(r.report), Concat(kOpenAll, kReleaseAll));
    EXPECT_TRUE(r.report["errors"].empty()) << r.report["errors"].dump();
}

}  // namespace
