// The library set as a realisation on a display holds it: the libraries'
// objects with their names and versions, the interfaces handed out, the
// start-up interfaces, and the test switches every such start-up reads.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/libraries.h"

namespace shared {

struct LibrarySet {
    LibrarySet();
    // Drops every interface still handed out.
    ~LibrarySet();
    LibrarySet(const LibrarySet &) = delete;
    LibrarySet &operator=(const LibrarySet &) = delete;

    // OpenLibrary's lookup: the library of that name, when its version is
    // the one asked for or later; none otherwise, nor graphics, intuition
    // and Picasso96 without a display for them to stand for.
    struct Library *Open(CONST_STRPTR name, uint32 version, bool display);
    // GetInterface: the "main" interface of one of the set's libraries,
    // version 1 at most; none otherwise.
    struct Interface *MakeInterface(struct Library *library, CONST_STRPTR name, uint32 version);
    void DropInterface(struct Interface *iface);

    struct Library exec {
    }, dos{}, graphics{}, utility{}, gadtools{}, p96{};
    struct IntuitionBase intuition {};
    struct ExecIFace startupExec {};
    struct DOSIFace startupDos {};

private:
    template <typename T>
    struct Interface *Make(struct Library *library, uint32 version);

    struct Owned {
        struct Interface *iface;
        void (*destroy)(struct Interface *);
    };
    std::vector<Owned> interfaces_;
};

// QUADMIRROR_TEST_PAUSE: the longest the start-up pause lasts, in plain
// decimal milliseconds up to a day; anything else is no value.
std::optional<std::chrono::milliseconds> TestPause();

struct StatsWanted {
    bool wanted = false;     // QUADMIRROR_STATS=1, or frame
    bool eachFrame = false;  // QUADMIRROR_STATS=frame
};
StatsWanted StatsFromEnvironment();

}  // namespace shared
