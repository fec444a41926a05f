// Standard output in the character set of the user's locale: the program
// writes ISO-8859-1, the terminal reads what LC_CTYPE names.
#pragma once

#include <cstdio>

namespace qmx {

class LocaleStdout {
public:
    // Takes the locale's LC_CTYPE and puts a converting stream in stdout's
    // place; the old stream comes back when the object goes.
    LocaleStdout();
    ~LocaleStdout();
    LocaleStdout(const LocaleStdout &) = delete;
    LocaleStdout &operator=(const LocaleStdout &) = delete;

private:
    FILE *previous_ = nullptr;
    FILE *converting_ = nullptr;
};

}  // namespace qmx
