#include "platform/heldfiles.h"

#include "platform/winpath.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

constexpr std::string_view kPrefix = "gehalten-";
// A folder of held links holds numbered folders with one link each; a tree
// deeper than that is none of ours and stays.
constexpr int kTiefe = 3;

// Holders of this process that have made (and use) its folder.
std::mutex g_mutex;
int g_holders = 0;
// Numbers of the folders of single links, process-wide: two holders of one
// process share its folder.
std::atomic<uint64_t> g_next{0};

// The names in the folder open at `dfd` (the descriptor stays open).
std::vector<std::string> namesIn(int dfd) {
    std::vector<std::string> names;
    const int own = ::openat(dfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return names;
    DIR* d = ::fdopendir(own);
    if (!d) {
        ::close(own);
        return names;
    }
    while (struct dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return names;
}

bool removeFolderAt(int parent, const std::string& name, int depth);

// Set only by tests, under g_mutex (which the sweep holds).
std::function<void(int, const std::string&)> g_sweepPause;

// Empties the folder open at `dfd`: names are removed relative to it, and
// only real folders are entered.
void removeInside(int dfd, int depth) {
    for (const std::string& n : namesIn(dfd)) {
        struct stat st;
        if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth > 0) removeFolderAt(dfd, n, depth - 1);
        } else {
            ::unlinkat(dfd, n.c_str(), 0);
        }
    }
}

// Removes the folder `name` in `parent` with what it holds, when it is a
// real folder of this user's. Opened without following: a link put in its
// place after the look is refused by the open itself.
bool removeFolderAt(int parent, const std::string& name, int depth) {
    if (g_sweepPause) g_sweepPause(parent, name);
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return false;
    }
    removeInside(fd, depth);
    ::close(fd);
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// The folders of processes that have ended, in the runtime folder, and
// with `ownToo` the one of this process's id.
void removeOrphans(const std::string& runtime, bool ownToo) {
    const int rfd = ::open(runtime.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rfd < 0) return;
    for (const std::string& n : namesIn(rfd)) {
        if (n.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const std::string digits = n.substr(kPrefix.size());
        if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long long pid = std::strtoll(digits.c_str(), nullptr, 10);
        const bool own = pid == ::getpid();
        const bool ended =
            pid <= 0 || pid > INT_MAX || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (own ? !ownToo : !ended) continue;
        struct stat st;
        if (::fstatat(rfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        removeFolderAt(rfd, n, kTiefe);
    }
    ::close(rfd);
}

} // namespace

void setSweepPauseForTests(std::function<void(int folderFd, const std::string& name)> pause) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sweepPause = std::move(pause);
}

HeldFiles::HeldFiles(size_t keep) : keep_(keep == 0 ? 1 : keep) {}

HeldFiles::~HeldFiles() {
    for (Entry& e : entries_) release(e);
    entries_.clear();
    if (!base_.empty()) {
        ::rmdir(base_.c_str());
        std::lock_guard<std::mutex> lock(g_mutex);
        --g_holders;
    }
}

void HeldFiles::sweep() {
    swept_ = true;
    const std::string runtime = runtimeFolder();
    if (runtime.empty()) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The folder of this process's id is another holder's while one lives.
    removeOrphans(runtime, g_holders == 0);
}

void HeldFiles::release(Entry& e) {
    ::unlink(e.link.c_str());
    ::rmdir(e.folder.c_str());
    e.file.reset();
}

std::string HeldFiles::hold(std::shared_ptr<FileHandle> file, std::string_view winPath) {
    if (!file || !file->isOpen()) return {};
    const std::string host = hostPath(winPath);
    const size_t slash = host.rfind('/');
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    if (base_.empty()) {
        if (!swept_) sweep();
        const std::string runtime = runtimeFolder();
        if (runtime.empty()) return {};
        const std::string base = runtime + "/" + std::string(kPrefix) + std::to_string(::getpid());
        if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return {};
        struct stat st;
        if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
            (st.st_mode & 0077) != 0)
            return {};
        base_ = base;
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_holders;
    }
    Entry e;
    // A number that a leftover took already is passed over.
    for (int versuch = 0;; ++versuch) {
        e.folder = base_ + "/" + std::to_string(++g_next);
        if (::mkdir(e.folder.c_str(), 0700) == 0) break;
        if (errno != EEXIST || versuch == 64) return {};
    }
    e.link = e.folder + "/" + name;
    // This process's own entry, not "self": the path is read by others.
    const std::string target = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(file->nativeHandle());
    if (::symlink(target.c_str(), e.link.c_str()) != 0) {
        ::rmdir(e.folder.c_str());
        return {};
    }
    forgetFolderNames(e.link);
    const std::string win = plat::winPath(e.link);
    if (hostPath(win) != e.link) {
        release(e);
        return {};
    }
    e.file = std::move(file);
    entries_.push_back(std::move(e));
    while (entries_.size() > keep_) {
        release(entries_.front());
        entries_.pop_front();
    }
    return win;
}

} // namespace plat
