#include "platform/mutex.h"

#include "platform/winpath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool acquireNamedMutex(const std::string& name) {
    // A name with a slash would reach outside the runtime folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    const std::string folder = runtimeFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + "/" + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open on purpose: the lock lives as long as the
    // process, and the kernel drops it when the process ends or dies.
    return true;
}

FolderLock acquireFolderLock(const std::string& folder, const std::string& lockName) {
    const std::string host = hostPath(folder + "\\" + lockName);
    if (host.empty()) return FolderLock::Unavailable;
    // Opened for writing, which NFS needs for its emulation of flock; never
    // through a link, and never waiting on a FIFO put there.
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return FolderLock::Unavailable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FolderLock::Unavailable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? FolderLock::Held : FolderLock::Unavailable;
    }
    // Held for the process's life, as the named mutex.
    return FolderLock::Acquired;
}

} // namespace plat
