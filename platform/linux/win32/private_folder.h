// A folder in which no other user can create, replace or remove files: where locks that tell this
// user's processes apart can live without another local user holding or planting them.
#pragma once

#include <string>

namespace win32 {

struct PrivateFolder {
    int fd = -1;         // the folder, opened; -1 when none can be trusted
    std::string path;    // where it is (or, without one, the last place tried)
    std::string problem; // why that place cannot be trusted (empty with a folder)
};

// $XDG_RUNTIME_DIR when it is a directory (not a link) of this user's with no access for anyone
// else; otherwise "sparkdrift-UID" in the temporary folder ($TMPDIR when absolute, else /tmp), made
// with mode 0700 when missing and used only when the same holds for it, as tmux and ssh-agent check
// theirs. The folder is checked on the descriptor that is returned (no link followed), so files
// opened relative to it (openat) are in the folder that was checked. The caller closes `fd`.
PrivateFolder OpenPrivateFolder();

// Why a directory with this status cannot be trusted as a private folder of user `uid`; empty when
// it can.
std::string PrivateFolderProblem(unsigned mode, unsigned owner, unsigned uid);

} // namespace win32
