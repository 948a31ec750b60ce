#pragma once
// Paths for open files that lead to those very files, whatever is renamed or
// replaced under their names meanwhile: a program that is handed such a path
// (the desktop's opener, and the program it starts) reads the file that was
// opened and checked here, not whatever a third program has since put under
// the file's name.
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// Each path is a symbolic link under the file's own name (so that the kind
// is still told by the name), alone in a folder of this process's own inside
// the runtime folder (mode 0700), to the open descriptor itself as the
// system shows it for this process (/proc/<pid>/fd/<n>). It leads to the
// file for as long as the file is held; the newest `keep` are held, older
// ones (and all at the end) are closed and their links removed.
class HeldFiles {
public:
    explicit HeldFiles(size_t keep = 16);
    ~HeldFiles();
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;

    // Removes the folders of held links that processes which have ended
    // left in the runtime folder, and one of this process's own id that no
    // holder of this process made (left by a killed process whose id came
    // back). Only real folders of this user's are entered, each by a
    // descriptor opened without following links, and every name is removed
    // relative to its folder: a link is removed, never followed, at any
    // depth. A program calls it at its start; the first hold does it when
    // it has not run.
    void sweep();

    // Takes over `file` (open on a regular file) and answers the Windows
    // path of its link, named as the last component of `winPath` (the path
    // the file was opened by); "" when no link can be made.
    std::string hold(std::shared_ptr<FileHandle> file, std::string_view winPath);
    size_t held() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<FileHandle> file;
        std::string folder, link;  // host paths
    };
    void release(Entry& e);
    std::deque<Entry> entries_;
    std::string base_;
    size_t keep_;
    bool swept_ = false;
};

// Test seam: runs in the sweep after the look at a folder's entry and just
// before that folder is opened (the descriptor of the folder holding it and
// its name), where another program could put a link in its place; nullptr
// removes it.
void setSweepPauseForTests(std::function<void(int folderFd, const std::string& name)> pause);

} // namespace plat
