// What quadmirror and quadmirror-wayland answer themselves, before any
// connection is made: -h and --help, --version, and a word beginning with
// "--" that is neither, which is refused.  Every other command line goes to
// the program as it is; quadmirror takes its platform's words out first.
#pragma once

#include <optional>

namespace front {

// The exit status when the command line was answered here; none when the
// program is to run.
std::optional<int> Answer(int argc, char **argv);

}  // namespace front
