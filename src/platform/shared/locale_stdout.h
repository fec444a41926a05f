// Standard output in the character set of the user's locale: the program
// writes ISO-8859-1, the terminal reads what LC_CTYPE names.  Control
// characters show as '?' and a line is cut at kMaxLine bytes: the lines
// carry other programs' window titles.
#pragma once

#include <cstdio>

namespace shared {

class LocaleStdout {
public:
    static constexpr std::size_t kMaxLine = 512;

    // Takes the locale's LC_CTYPE and puts a converting stream in stdout's
    // place; the old stream comes back when the object goes.
    LocaleStdout();
    ~LocaleStdout();
    LocaleStdout(const LocaleStdout &) = delete;
    LocaleStdout &operator=(const LocaleStdout &) = delete;

private:
    FILE *previous_ = nullptr;
    FILE *converting_ = nullptr;
    std::size_t line_ = 0;  // bytes written of the current line
};

}  // namespace shared
