#include "scene/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qmsim {

namespace {

// The temporary files being written, for a signal handler to remove: it
// may touch nothing but lock-free atomics.
std::atomic<const char *> g_temporaries[16];
static_assert(std::atomic<const char *>::is_always_lock_free);

std::atomic<unsigned> g_counter{0};

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t CleanupSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kCleanupSignals) sigaddset(&set, s);
    return set;
}

// Between making a file and listing it (and renaming it and unlisting it)
// a signal would leave it behind, or remove a name that is not ours.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set = CleanupSignals();
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t saved_;
};

int ListTemporary(const char *path)
{
    for (int i = 0; i < static_cast<int>(std::size(g_temporaries)); i++) {
        const char *none = nullptr;
        if (g_temporaries[i].compare_exchange_strong(none, path)) return i;
    }
    return -1;  // more writers at once than slots: only a signal would miss it
}

void UnlistTemporary(int &slot)
{
    if (slot >= 0) g_temporaries[slot].store(nullptr);
    slot = -1;
}

extern "C" void RemoveTemporariesAndDie(int sig)
{
    for (std::atomic<const char *> &slot : g_temporaries)
        if (const char *path = slot.load()) unlink(path);
    signal(sig, SIG_DFL);
    raise(sig);
}

std::string ErrorText(int error) { return std::strerror(error ? error : EIO); }

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    struct stat st {};
    int fd = -1;
    if (lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) &&
        !S_ISDIR(st.st_mode)) {
        fd = open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            problem_ = ErrorText(errno);
            return;
        }
    } else {
        std::filesystem::path dir = std::filesystem::path(path_).parent_path();
        std::string prefix = dir.empty() ? std::string() : dir.string() + "/";
        for (int attempt = 0; fd < 0 && attempt < 100; attempt++) {
            temp_ = prefix + ".qmsim-" + std::to_string(getpid()) + "-" +
                    std::to_string(g_counter.fetch_add(1)) + ".tmp";
            SignalsHeld held;
            slot_ = ListTemporary(temp_.c_str());
            fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) break;
            int error = errno;
            UnlistTemporary(slot_);
            if (error != EEXIST) {
                temp_.clear();
                problem_ = ErrorText(error);
                return;
            }
        }
        if (fd < 0) {
            temp_.clear();
            problem_ = ErrorText(EEXIST);
            return;
        }
    }
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        problem_ = ErrorText(errno);
        close(fd);
        Discard();
    }
}

AtomicFile::~AtomicFile()
{
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    Discard();
}

void AtomicFile::Discard()
{
    if (temp_.empty()) return;
    SignalsHeld held;
    unlink(temp_.c_str());
    UnlistTemporary(slot_);
    temp_.clear();
}

std::string AtomicFile::Commit()
{
    if (!stream_) return problem_;
    errno = 0;
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int error = errno;
    ok = std::fclose(stream_) == 0 && ok;
    if (!error) error = errno;
    stream_ = nullptr;
    if (!ok) {
        Discard();
        return problem_ = ErrorText(error);
    }
    if (temp_.empty()) return {};
    SignalsHeld held;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        problem_ = ErrorText(errno);
        Discard();
        return problem_;
    }
    UnlistTemporary(slot_);
    temp_.clear();
    return {};
}

std::string WriteFileAtomically(const std::string &path, std::string_view bytes)
{
    AtomicFile file(path);
    if (!file.Stream()) return file.Problem();
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size())
        return ErrorText(errno);
    return file.Commit();
}

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndDie;
    action.sa_mask = CleanupSignals();
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        // A signal the caller was started ignoring stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

}  // namespace qmsim
