// Shared fixtures for tests that run the program on a scene.
#pragma once

#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scene/runner.h"

namespace qmtest {

using nlohmann::json;

// prefix and n, as an id.  "w" + std::to_string(n) would do, but g++ 12
// misreads a literal + a temporary as an overflowing copy
// (-Wstringop-overflow) when optimising.
inline std::string Named(const char *prefix, int n)
{
    std::string name = prefix;
    name += std::to_string(n);
    return name;
}

// A path of this process's own, so that tests run side by side never meet.
inline std::string TempPath(const std::string &name)
{
    return ::testing::TempDir() + "qm" + std::to_string(getpid()) + "_" + name;
}

// A 1024 x 768 Workbench with two windows; "calc" holds the focus.
inline json BaseScene()
{
    return json::parse(R"({
      "screens": [{"name": "Workbench", "width": 1024, "height": 768, "color": "#336699"}],
      "windows": [
        {"id": "calc", "title": "Calculator", "left": 120, "top": 80, "width": 240, "height": 180,
         "borders": [4, 22, 4, 4], "pattern": "gradient"},
        {"id": "shell", "title": "Shell", "left": 600, "top": 500, "width": 300, "height": 200,
         "color": "#204060"}
      ],
      "active": "calc"
    })");
}

inline qmsim::RunResult RunProgram(const json &scene, std::vector<std::string> args = {},
                                   bool recordCalls = true)
{
    qmsim::RunOptions options;
    options.record_calls = recordCalls;
    return qmsim::RunScene(scene, args, options);
}

// The calls of one name, in order.
inline std::vector<json> Calls(const json &report, const std::string &name)
{
    std::vector<json> found;
    for (const json &call : report["calls"])
        if (call["call"] == name) found.push_back(call);
    return found;
}

// The call names in order, "via" dropped: the shape of a run.
inline std::vector<std::string> CallNames(const json &report)
{
    std::vector<std::string> names;
    for (const json &call : report["calls"]) names.push_back(call["call"]);
    return names;
}

// The report carries ISO-8859-1 texts as code points; back to their bytes.
inline std::string ToLatin1(const std::string &utf8)
{
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); i++) {
        unsigned char c = (unsigned char)utf8[i];
        if (c >= 0xC0 && i + 1 < utf8.size()) {
            bytes += (char)(((c & 0x03) << 6) | ((unsigned char)utf8[++i] & 0x3F));
        } else {
            bytes += (char)c;
        }
    }
    return bytes;
}

// Every title handed to the platform, as the bytes the program wrote.
inline std::vector<std::string> Titles(const json &report)
{
    std::vector<std::string> titles;
    for (const json &t : report["titles"]) titles.push_back(ToLatin1(t["title"]));
    return titles;
}

inline std::vector<std::string> Lines(const json &report)
{
    return report["stdout"].get<std::vector<std::string>>();
}

// The value of a tag in a recorded tag list, or null.
inline json TagValue(const json &tags, uint32_t tag)
{
    for (const json &pair : tags)
        if (pair[0] == tag) return pair[1];
    return nullptr;
}

inline json Event(int afterTurn, json action)
{
    action["after_turn"] = afterTurn;
    return action;
}

inline json Key(int afterTurn, const std::string &key) { return Event(afterTurn, {{"key", key}}); }

}  // namespace qmtest
