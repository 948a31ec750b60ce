#include "platform/heldfiles.h"

#include "platform/winpath.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr std::string_view kPrefix = "gehalten-";

// Removes a folder of held links: each entry is one folder with one link.
void removeTree(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
        while (struct dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            const std::string p = dir + "/" + n;
            struct stat st;
            if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(p);
            else ::unlink(p.c_str());
        }
        ::closedir(d);
    }
    ::rmdir(dir.c_str());
}

// Folders of processes that have ended, in the runtime folder.
void removeOrphans(const std::string& runtime) {
    DIR* d = ::opendir(runtime.c_str());
    if (!d) return;
    while (struct dirent* e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (n.substr(0, kPrefix.size()) != kPrefix) continue;
        const std::string digits(n.substr(kPrefix.size()));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            removeTree(runtime + "/" + std::string(n));
    }
    ::closedir(d);
}

} // namespace

HeldFiles::HeldFiles(size_t keep) : keep_(keep == 0 ? 1 : keep) {}

HeldFiles::~HeldFiles() {
    for (Entry& e : entries_) release(e);
    entries_.clear();
    if (!base_.empty()) ::rmdir(base_.c_str());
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
        const std::string runtime = runtimeFolder();
        removeOrphans(runtime);
        const std::string base = runtime + "/" + std::string(kPrefix) + std::to_string(::getpid());
        if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return {};
        struct stat st;
        if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
        base_ = base;
    }
    Entry e;
    e.folder = base_ + "/" + std::to_string(++next_);
    if (::mkdir(e.folder.c_str(), 0700) != 0) return {};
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
