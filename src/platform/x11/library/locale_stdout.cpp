#include "platform/x11/library/locale_stdout.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

namespace qmx {

namespace {

bool WriteAll(int fd, const char *bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, bytes, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        bytes += done;
        n -= (std::size_t)done;
    }
    return true;
}

// ISO-8859-1 bytes are the first 256 code points; each is written as the
// locale spells it, '?' where it has no spelling.
ssize_t WriteConverted(void *, const char *bytes, std::size_t n)
{
    char out[1024];
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; i++) {
        if (used + MB_LEN_MAX > sizeof out) {
            if (!WriteAll(STDOUT_FILENO, out, used)) return -1;
            used = 0;
        }
        const unsigned char c = (unsigned char)bytes[i];
        if (c < 0x80) {
            out[used++] = (char)c;
            continue;
        }
        std::mbstate_t state{};
        const std::size_t k = std::wcrtomb(out + used, (wchar_t)c, &state);
        if (k == (std::size_t)-1)
            out[used++] = '?';
        else
            used += k;
    }
    if (!WriteAll(STDOUT_FILENO, out, used)) return -1;
    return (ssize_t)n;
}

}  // namespace

LocaleStdout::LocaleStdout()
{
    std::setlocale(LC_CTYPE, "");
    cookie_io_functions_t io{};
    io.write = WriteConverted;
    converting_ = fopencookie(nullptr, "w", io);
    if (!converting_) return;
    std::fflush(stdout);
    previous_ = stdout;
    stdout = converting_;
}

LocaleStdout::~LocaleStdout()
{
    if (!converting_) return;
    stdout = previous_;
    std::fclose(converting_);
}

}  // namespace qmx
