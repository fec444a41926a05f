#include "platform/wayland/portal/token_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmw {

namespace {

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { if (fd >= 0) close(fd); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

std::string Errno(const std::string &what) { return what + ": " + std::strerror(errno); }

// mkdir -p for the parents; the last part is made 0700 by the caller.
bool MakeParents(const std::string &dir)
{
    for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1)) {
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string TokenStore::DefaultDir()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/quadmirror";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/quadmirror";
    return "";
}

TokenStore::TokenStore(std::string dir) : dir_(std::move(dir))
{
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

bool TokenStore::LooksLikeToken(const std::string &text)
{
    if (text.empty() || text.size() > kMaxBytes) return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

int TokenStore::OpenDir(bool create, std::string *why) const
{
    if (dir_.empty() || dir_[0] != '/') {
        if (why) *why = "no state folder for the restore token (neither XDG_STATE_HOME nor HOME is set)";
        return -1;
    }
    if (create) {
        if (!MakeParents(dir_)) {
            if (why) *why = Errno("cannot make the folders above " + dir_);
            return -1;
        }
        if (mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
            if (why) *why = Errno("cannot make " + dir_);
            return -1;
        }
    }
    // The folder itself must not be a symlink someone else planted.
    const int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = errno == ENOENT && !create ? "" : Errno("cannot open " + dir_);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        close(fd);
        if (why) *why = dir_ + " is not the user's own folder";
        return -1;
    }
    if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        close(fd);
        if (why) *why = Errno("cannot make " + dir_ + " private");
        return -1;
    }
    return fd;
}

std::optional<std::string> TokenStore::Read(std::string *why) const
{
    if (why) why->clear();
    Fd dir(OpenDir(false, why));
    if (dir.fd < 0) return std::nullopt;
    Fd file(openat(dir.fd, kFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) {
        if (why && errno != ENOENT) *why = Errno("cannot read " + Path());
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        if (why) *why = Path() + " is not a plain file of the user's own";
        return std::nullopt;
    }
    char buffer[kMaxBytes + 2];
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(file.fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = Errno("cannot read " + Path());
            return std::nullopt;
        }
        if (n == 0 || (got += size_t(n)) == sizeof buffer) break;
    }
    std::string text(buffer, got);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!LooksLikeToken(text)) {
        if (why) *why = Path() + " does not hold a restore token";
        return std::nullopt;
    }
    return text;
}

bool TokenStore::Write(const std::string &token, std::string *why) const
{
    if (!LooksLikeToken(token)) {
        if (why) *why = "the portal's restore token is not a short printable word";
        return false;
    }
    Fd dir(OpenDir(true, why));
    if (dir.fd < 0) return false;
    const std::string temp = std::string(".") + kFileName + "." + std::to_string(getpid());
    unlinkat(dir.fd, temp.c_str(), 0);  // one left by a run of the same pid that died
    Fd file(openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.fd < 0) {
        if (why) *why = Errno("cannot write in " + dir_);
        return false;
    }
    const std::string line = token + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(file.fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // A crash must leave the old token or the new one, never half of one.
    if (done != line.size() || fsync(file.fd) != 0) {
        if (why) *why = Errno("cannot write " + dir_ + "/" + temp);
        unlinkat(dir.fd, temp.c_str(), 0);
        return false;
    }
    // rename replaces whatever sits at the final name, a symlink included,
    // without following it.
    if (renameat(dir.fd, temp.c_str(), dir.fd, kFileName) != 0) {
        if (why) *why = Errno("cannot put the token in place at " + Path());
        unlinkat(dir.fd, temp.c_str(), 0);
        return false;
    }
    return true;
}

bool TokenStore::Remove() const
{
    std::string why;
    Fd dir(OpenDir(false, &why));
    if (dir.fd < 0) return why.empty();
    return unlinkat(dir.fd, kFileName, 0) == 0 || errno == ENOENT;
}

}  // namespace qmw
