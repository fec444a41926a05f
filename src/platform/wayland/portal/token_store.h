// The ScreenCast restore token between runs: one short printable line in a
// folder of the user's own, replaced atomically, never read or written
// through a symlink.
#pragma once

#include <optional>
#include <string>

namespace qmw {

class TokenStore {
public:
    // $XDG_STATE_HOME/quadmirror (an absolute XDG_STATE_HOME only, as the
    // base directory rules ask), else $HOME/.local/state/quadmirror; empty
    // when neither is set.
    static std::string DefaultDir();
    static constexpr const char *kFileName = "screencast-token";
    static constexpr size_t kMaxBytes = 512;

    explicit TokenStore(std::string dir);

    // The kept token; nothing when there is none or it does not look like
    // one (*why then says what was wrong, empty for a plain absence).
    std::optional<std::string> Read(std::string *why) const;
    // Makes the folder (0700) when missing, writes the token 0600 beside
    // the final name and renames it into place.
    bool Write(const std::string &token, std::string *why) const;
    // Drops the kept token; true when none is left.
    bool Remove() const;

    const std::string &Dir() const { return dir_; }
    std::string Path() const { return dir_ + "/" + kFileName; }

    // A token as the portal hands it out: printable ASCII, no spaces,
    // 1 to kMaxBytes long.
    static bool LooksLikeToken(const std::string &text);

private:
    int OpenDir(bool create, std::string *why) const;
    std::string dir_;
};

}  // namespace qmw
