#include "platform/shared/locale_stdout.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

namespace shared {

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

// Window titles are other programs' text: a control character in one could
// move the cursor or retitle the terminal, so none reaches it.  The
// program's own lines end in a newline and are flushed whole; a newline
// anywhere else in a write came from such text.
bool Shown(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

// ISO-8859-1 bytes are the first 256 code points; each is written as the
// locale spells it, '?' where it has no spelling.  A line is cut after
// kMaxLine bytes, so that a title of megabytes does not flood the terminal.
ssize_t WriteConverted(void *cookie, const char *bytes, std::size_t n)
{
    std::size_t &line = *static_cast<std::size_t *>(cookie);  // bytes of the line so far
    char out[1024];
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; i++) {
        if (used + MB_LEN_MAX > sizeof out) {
            if (!WriteAll(STDOUT_FILENO, out, used)) return -1;
            used = 0;
        }
        const unsigned char c = (unsigned char)bytes[i];
        if (c == '\n' && i + 1 == n) {
            out[used++] = '\n';
            line = 0;
            continue;
        }
        if (line >= LocaleStdout::kMaxLine) continue;
        line++;
        if (!Shown(c)) {
            out[used++] = '?';
            continue;
        }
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
    converting_ = fopencookie(&line_, "w", io);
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

}  // namespace shared
