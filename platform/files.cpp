#include "platform/files.h"

#include "platform/cp1252.h"
#include "platform/errortext.h"
#include "platform/winpath.h"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

namespace plat {
namespace {

// ------------------------------------------------------------ fault hook

struct Fault {
    FileOp op;
    int nth;
    std::string host; // "" for every path
    int error;
    int seen = 0;
};

struct Faults {
    std::mutex m;
    std::vector<Fault> rules;
};

std::atomic<bool> faultsArmed{false};

Faults& faults() {
    static Faults f;
    return f;
}

bool pathMatches(const std::string& rule, const std::string& host) {
    if (rule.empty()) return true;
    if (host.compare(0, rule.size(), rule) != 0) return false;
    return host.size() == rule.size() || host[rule.size()] == '/' || host[rule.size()] == '.';
}

// True (with errno set) when a test asked this call to fail.
bool injected(FileOp op, const std::string& host) {
    if (!faultsArmed.load(std::memory_order_relaxed)) return false;
    Faults& f = faults();
    std::lock_guard<std::mutex> l(f.m);
    for (Fault& r : f.rules) {
        if (r.op != op || !pathMatches(r.host, host)) continue;
        ++r.seen;
        if (r.nth == 0 || r.seen == r.nth) {
            errno = r.error;
            return true;
        }
    }
    return false;
}

// -------------------------------------------------------------- helpers

// The file a path names in the end: a symbolic link in the last component
// is followed (relative targets from the link's folder), also when its
// target does not exist yet.
std::string finalTarget(std::string host) {
    for (int i = 0; i < 40; ++i) {
        struct stat st;
        if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
        char buf[4096];
        ssize_t n = ::readlink(host.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return host;
        std::string target(buf, static_cast<size_t>(n));
        if (target[0] != '/') {
            size_t slash = host.rfind('/');
            target = (slash == std::string::npos ? std::string() : host.substr(0, slash + 1)) + target;
        }
        host = std::move(target);
    }
    return host;
}

// The part of a temporary's name before ".<16 hex digits>.tmp": the target's
// own name while that leaves room for the 21 bytes more within the folder's
// name limit, else its start (whole characters) and "~" with 8 hex digits of
// a hash of the whole name, so that temporaries of names alike at their
// start stay apart and every temporary fits.
std::string temporaryStem(const std::string& folder, const std::string& base) {
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = 255;
    constexpr size_t kTail = 1 + 16 + 4;
    if (base.size() + kTail <= static_cast<size_t>(limit)) return base;
    constexpr size_t kHash = 1 + 8;
    size_t keep = static_cast<size_t>(limit) > kTail + kHash ? static_cast<size_t>(limit) - kTail - kHash : 0;
    keep = std::min(keep, base.size());
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : base) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char hex[10];
    std::snprintf(hex, sizeof hex, "~%08x", h);
    return base.substr(0, keep) + hex;
}

bool isOurTemporaryName(std::string_view name, std::string_view stem) {
    if (name.size() != stem.size() + 1 + 16 + 4 || name.compare(0, stem.size(), stem) != 0) return false;
    if (name[stem.size()] != '.' || name.substr(name.size() - 4) != ".tmp") return false;
    for (char c : name.substr(stem.size() + 1, 16))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Temporaries of `stem` in `folder` that no write holds any more:
// the writer keeps a lock on its temporary from its creation until it is
// renamed, so a free lock means the write was killed.
void removeStaleTemporaries(const std::string& folder, const std::string& stem) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const int dfd = ::dirfd(d);
    while (struct dirent* e = ::readdir(d)) {
        if (!isOurTemporaryName(e->d_name, stem)) continue;
        int fd = ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
    forgetFolderNames(folder + "/" + stem);
}

// Never replaces an existing target.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1 /*RENAME_NOREPLACE*/) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // File systems without renameat2: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// A target that Windows would refuse to replace: read-only is the owner's
// write bit, which root would otherwise ignore.
bool readOnlyTarget(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return true;
    }
    return false;
}

bool statHost(std::string_view win, struct stat& st, std::string* host = nullptr) {
    bool found = false;
    std::string h = hostPathStat(win, &st, &found);
    if (h.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!found && ::stat(h.c_str(), &st) != 0) return false;
    if (host) *host = std::move(h);
    return true;
}

bool writeAll(int fd, const char* p, size_t n, const std::string& host) {
    if (injected(FileOp::Write, host)) return false;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

int openHost(std::string_view win, int flags, mode_t mode = 0666, std::string* host = nullptr) {
    std::string h = hostPath(win);
    if (h.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (injected(FileOp::Open, h)) return -1;
    int fd = ::open(h.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 && (flags & O_CREAT)) forgetFolderNames(h);
    if (host) *host = std::move(h);
    return fd;
}

std::string randomSuffix() {
    static thread_local std::mt19937_64 rng(std::random_device{}());
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

} // namespace

bool fileExists(std::string_view path) {
    struct stat st;
    return !path.empty() && statHost(path, st);
}

bool fileExistsExact(std::string_view path) { return namePresence(path) == NamePresence::Present; }

NamePresence namePresence(std::string_view path) {
    const std::string h = path.empty() ? std::string() : hostPathExact(path);
    if (h.empty()) {
        // A name that no file can bear is not there; a drive that is not
        // mapped (now) is a disk that is not there.
        for (size_t i = 0; i < path.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(path[i]);
            if (c != '\\' && c != '/' && !(c == ':' && i == 1) && isForbiddenNameChar(c))
                return NamePresence::Unnamable;
        }
        return path.empty() ? NamePresence::Unnamable : NamePresence::Unreachable;
    }
    struct stat st;
    if (::stat(h.c_str(), &st) == 0) return NamePresence::Present;
    if (errno != ENOENT || ::lstat(h.c_str(), &st) == 0) return NamePresence::Unreachable;
    // The name is missing for certain only where its folder can be searched.
    const size_t slash = h.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : h.substr(0, slash);
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), X_OK) == 0)
        return NamePresence::Absent;
    return NamePresence::Unreachable;
}

bool directoryExists(std::string_view path) {
    struct stat st;
    return !path.empty() && statHost(path, st) && S_ISDIR(st.st_mode);
}

bool isRegularFile(std::string_view path) {
    struct stat st;
    return !path.empty() && statHost(path, st) && S_ISREG(st.st_mode);
}

int64_t fileSize(std::string_view path) {
    struct stat st;
    if (!statHost(path, st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int fileGetAttr(std::string_view path) {
    struct stat st;
    if (path.empty() || !statHost(path, st)) return -1;
    int a = 0;
    if (S_ISDIR(st.st_mode)) a |= faDirectory;
    else a |= faArchive;
    if (!(st.st_mode & S_IWUSR)) a |= faReadOnly;
    return a;
}

bool fileSetAttr(std::string_view path, int attr) {
    struct stat st;
    std::string h;
    if (!statHost(path, st, &h)) return false;
    mode_t m = st.st_mode & 07777;
    mode_t want = (attr & faReadOnly) ? (m & ~static_cast<mode_t>(S_IWUSR)) : (m | S_IWUSR);
    if (want == m) return true;
    return ::chmod(h.c_str(), want) == 0;
}

uint32_t dosDateTime(std::time_t t) {
    struct tm lt;
    if (!::localtime_r(&t, &lt) || lt.tm_year < 80) return kDos1980;
    if (lt.tm_year > 80 + 127) return kDos1980;
    uint32_t date = static_cast<uint32_t>((lt.tm_year - 80) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
    uint32_t time = static_cast<uint32_t>(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
    return date << 16 | time;
}

bool fileAgeDos(std::string_view path, uint32_t& dos) {
    struct stat st;
    if (path.empty() || !statHost(path, st)) return false;
    dos = dosDateTime(st.st_mtime);
    return true;
}

std::string dosToDdMmYyyy(uint32_t dos) {
    char b[16];
    unsigned d = dos >> 16;
    std::snprintf(b, sizeof b, "%02u.%02u.%04u", d & 31, (d >> 5) & 15, 1980 + (d >> 9));
    return b;
}

std::string dosToYyyyMmDd(uint32_t dos) {
    char b[16];
    unsigned d = dos >> 16;
    std::snprintf(b, sizeof b, "%04u-%02u-%02u", 1980 + (d >> 9), (d >> 5) & 15, d & 31);
    return b;
}

namespace {

// A whole file read or written at once: only a regular file. The open never
// waits (a FIFO or a device answers at once) and takes no controlling
// terminal; what the descriptor shows decides, so that a name changed
// meanwhile is no way around it. A folder is EISDIR, anything else EINVAL.
int openRegular(std::string_view path, int flags, std::string& host, struct stat& st) {
    int fd = openHost(path, flags | O_NONBLOCK | O_NOCTTY, 0666, &host);
    if (fd < 0) return -1;
    const int fl = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

} // namespace

bool readFile(std::string_view path, std::string& data) {
    data.clear();
    std::string host;
    struct stat st {};
    int fd = openRegular(path, O_RDONLY, host, st);
    if (fd < 0) return false;
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = injected(FileOp::Read, host) ? -1 : ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool writeFile(std::string_view path, std::string_view data) {
    std::string host;
    struct stat st {};
    int fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC, host, st);
    if (fd < 0) {
        // A FIFO that nobody reads refuses even the open (ENXIO): it is no
        // file all the same.
        if (errno == ENXIO) errno = EINVAL;
        return false;
    }
    bool ok = writeAll(fd, data.data(), data.size(), host);
    int e = errno;
    if (::close(fd) != 0) ok = false;
    else errno = e;
    return ok;
}

bool appendFile(std::string_view path, std::string_view data) {
    std::string host;
    int fd = openHost(path, O_WRONLY | O_CREAT | O_APPEND, 0666, &host);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data.data(), data.size(), host);
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::string createTemporaryBeside(std::string_view path, FileHandle& out) {
    const std::string h = hostPath(path);
    if (h.empty()) {
        errno = ENOENT;
        return {};
    }
    const std::string target = finalTarget(h);
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        errno = ENOENT;
        return {};
    }
    const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    const std::string stem = temporaryStem(folder, target.substr(slash + 1));
    removeStaleTemporaries(folder, stem);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string tmp = target.substr(0, slash + 1) + stem + "." + randomSuffix() + ".tmp";
        if (injected(FileOp::Open, tmp)) return {};
        int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        forgetFolderNames(tmp);
        // Held until the handle closes: the mark of a write in progress.
        ::flock(fd, LOCK_EX | LOCK_NB);
        // The callers name it by its Windows path; a link target whose name
        // has no Windows form cannot be written beside.
        std::string win = winPath(tmp);
        if (win.empty() || hostPath(win) != tmp) {
            ::unlink(tmp.c_str());
            ::close(fd);
            errno = EINVAL;
            return {};
        }
        out.close();
        out.fd_ = fd;
        out.host_ = tmp;
        return win;
    }
    errno = EEXIST;
    return {};
}

namespace {

// Renames the temporary file over the final target of `path`.
bool commitHost(const std::string& ht, const std::string& hp, bool flush) {
    struct stat st;
    if (::stat(hp.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
            errno = EACCES;
            return false;
        }
        ::chmod(ht.c_str(), st.st_mode & 07777);
        if (::geteuid() == 0) {
            if (::chown(ht.c_str(), st.st_uid, st.st_gid) != 0) { /* keep our owner */ }
        }
    } else {
        ::chmod(ht.c_str(), 0644);
    }
    // Locked again until the rename, so that no other write takes it for a
    // leftover.
    int fd = ::open(ht.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX | LOCK_NB);
        if (flush) ::fsync(fd);
    }
    bool ok = !injected(FileOp::Rename, hp) && ::rename(ht.c_str(), hp.c_str()) == 0;
    int e = errno;
    forgetFolderNames(hp);
    forgetFolderNames(ht);
    if (fd >= 0) ::close(fd);
    errno = e;
    return ok;
}

bool commitTemporaryImpl(std::string_view tempPath, std::string_view path, bool flush) {
    std::string ht = hostPath(tempPath);
    std::string hp = hostPath(path);
    if (ht.empty() || hp.empty()) {
        errno = ENOENT;
        return false;
    }
    return commitHost(ht, finalTarget(hp), flush);
}

} // namespace

bool commitTemporary(std::string_view tempPath, std::string_view path) {
    return commitTemporaryImpl(tempPath, path, true);
}

namespace {

// The file rewritten where it lies, for a folder that takes no file beside
// it. It never holds less than its old content: the new length is reserved
// first (a full disk refuses here and the file stays as it was), then the
// bytes are written over the old ones, put on the disk, and only then is an
// old tail cut off. Where no reservation can be made at all, the bytes are
// written without one.
bool rewriteInPlace(std::string_view path, std::string_view data, bool flush) {
    std::string host;
    // Open for reading too: where the file system cannot reserve, the C
    // library's stand-in reads the old blocks so that it writes into none
    // that hold data. A file the user may write but not read still takes
    // the write.
    bool readable = true;
    int fd = openHost(path, O_RDWR | O_CREAT, 0666, &host);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = openHost(path, O_WRONLY | O_CREAT, 0666, &host);
    }
    if (fd < 0) return false;
    auto fail = [fd] {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail();
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return fail();
    }
    const off_t oldSize = st.st_size;
    const off_t newSize = static_cast<off_t>(data.size());
    if (newSize > 0) {
        // Reserved without growing the file, so that an end right here
        // leaves it as it was; where the file system cannot, the portable
        // reservation grows it, and a refusal takes that back.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0) {
            if (errno != EOPNOTSUPP && errno != ENOSYS) return fail();
            const int r = readable ? ::posix_fallocate(fd, 0, newSize) : EBADF;
            if (r != 0) {
                if (::ftruncate(fd, oldSize) != 0) { /* the error below is the one to report */ }
                // A refusal for want of room fails the save. Where even the
                // stand-in cannot work, the bytes are written without a
                // reservation, as before there was one: a disk that runs
                // full during the write then leaves the file cut there.
                const bool nothingToReserve =
                    r == EBADF || r == EOPNOTSUPP || r == ENOSYS || r == EINVAL || r == ENODEV;
                if (!nothingToReserve) {
                    errno = r;
                    return fail();
                }
            }
        }
    }
    if (!writeAll(fd, data.data(), data.size(), host)) return fail();
    // Durable before the old tail goes, so that no crash can leave the file
    // shorter than either content.
    if ((flush || newSize < oldSize) && (injected(FileOp::Sync, host) || ::fsync(fd) != 0)) return fail();
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0) return fail();
    if (::close(fd) != 0) return false;
    return true;
}

} // namespace

bool replaceFile(std::string_view path, std::string_view data, bool flush) {
    const std::string hp = hostPath(path);
    if (hp.empty()) {
        errno = ENOENT;
        return false;
    }
    if (readOnlyTarget(finalTarget(hp))) return false;
    FileHandle fh;
    std::string tmp = createTemporaryBeside(path, fh);
    if (tmp.empty()) {
        // A folder we cannot write beside: write in place.
        if (errno == EACCES || errno == EPERM || errno == EROFS) return rewriteInPlace(path, data, flush);
        return false;
    }
    bool ok = fh.writeAt(0, data.data(), data.size());
    fh.close();
    if (!ok || !commitTemporaryImpl(tmp, path, flush)) {
        int e = errno;
        std::string ht = hostPath(tmp);
        if (!ht.empty()) ::unlink(ht.c_str());
        errno = e;
        return false;
    }
    return true;
}

namespace {

bool deleteHost(const std::string& h) {
    struct stat st;
    if (h.empty() || ::lstat(h.c_str(), &st) != 0) {
        errno = ENOENT;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Windows refuses to delete a read-only file; its callers clear the
    // attribute first when they mean it.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return false;
    }
    if (injected(FileOp::Delete, h)) return false;
    const bool ok = ::unlink(h.c_str()) == 0;
    const int e = errno;
    forgetFolderNames(h);
    errno = e;
    return ok;
}

bool renameHost(const std::string& hf, const std::string& ht, std::string_view to) {
    if (hf.empty() || ht.empty()) {
        errno = ENOENT;
        return false;
    }
    if (injected(FileOp::Rename, hf) || injected(FileOp::Rename, ht)) return false;
    // Renaming only the letter case of a name is allowed on Windows.
    struct stat a, b;
    if (::lstat(hf.c_str(), &a) == 0 && ::lstat(ht.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino) {
        std::string_view toName = to.substr(to.find_last_of("\\/") == std::string_view::npos ? 0 : to.find_last_of("\\/") + 1);
        std::string target = hf.substr(0, hf.rfind('/') + 1) + cp1252ToUtf8(toName);
        if (target == hf) return true;
        return renameHostKeepingNames(hf, target, [](const std::string& a, const std::string& b) {
            return ::rename(a.c_str(), b.c_str()) == 0;
        });
    }
    return renameHostKeepingNames(hf, ht, renameNoReplace);
}

} // namespace

bool deleteFile(std::string_view path) { return deleteHost(hostPath(path)); }
bool deleteFileExact(std::string_view path) { return deleteHost(hostPathExact(path)); }

bool renameFile(std::string_view from, std::string_view to) { return renameHost(hostPath(from), hostPath(to), to); }
bool renameFileExact(std::string_view from, std::string_view to) {
    return renameHost(hostPathExact(from), hostPathExact(to), to);
}

bool isSymbolicLink(std::string_view path) {
    const std::string h = hostPath(path);
    struct stat st;
    return !h.empty() && ::lstat(h.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

// A link's relative target as an absolute path from `folder`, the link's
// folder with every link in it resolved: a ".." of the target then leads
// where the kernel takes it now, and the path holds no ".." through the
// link's folder, which may be renamed later. A ".." after a component of
// the target itself resolves that component first (it may be a link);
// where it cannot be resolved, the rest stays as written.
std::string targetFrom(const std::string& folder, const std::string& relative) {
    std::string cur = folder;
    bool resolved = true;  // cur holds no link
    for (size_t from = 0; from <= relative.size();) {
        size_t end = relative.find('/', from);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(from, end - from);
        const size_t at = from;
        from = end + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            cur += (cur == "/" ? "" : "/") + part;
            resolved = false;
            continue;
        }
        if (!resolved) {
            char* r = ::realpath(cur.c_str(), nullptr);
            if (!r) return cur + "/" + relative.substr(at);
            cur = r;
            std::free(r);
            resolved = true;
        }
        const size_t cut = cur.rfind('/');
        cur = cut == 0 || cut == std::string::npos ? "/" : cur.substr(0, cut);
    }
    if (!relative.empty() && relative.back() == '/' && cur != "/") cur += '/';
    return cur;
}

} // namespace

bool moveSymbolicLink(std::string_view from, std::string_view to) {
    const std::string hf = hostPath(from), ht = hostPath(to);
    if (hf.empty() || ht.empty()) {
        errno = ENOENT;
        return false;
    }
    if (injected(FileOp::Rename, hf) || injected(FileOp::Rename, ht)) return false;
    std::string ziel(4096, '\0');
    const ssize_t n = ::readlink(hf.c_str(), ziel.data(), ziel.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= ziel.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    ziel.resize(static_cast<size_t>(n));
    // Relative to the folder the link leaves: from the new one it would
    // lead elsewhere, or nowhere.
    if (ziel.empty() || ziel[0] != '/') {
        const std::string ordner = hf.substr(0, hf.rfind('/') == 0 ? 1 : hf.rfind('/'));
        char* echt = ::realpath(ordner.c_str(), nullptr);
        if (!echt) return false;
        const std::string aufgeloest = echt;
        std::free(echt);
        ziel = targetFrom(aufgeloest, ziel);
    }
    // symlink never replaces an existing name.
    if (::symlink(ziel.c_str(), ht.c_str()) != 0) return false;
    forgetFolderNames(ht);
    if (injected(FileOp::Delete, hf) || ::unlink(hf.c_str()) != 0) {
        const int e = errno;
        ::unlink(ht.c_str());
        forgetFolderNames(ht);
        errno = e;
        return false;
    }
    forgetFolderNames(hf);
    return true;
}

bool copyFile(std::string_view from, std::string_view to, bool failIfExists) {
    std::string hf = hostPath(from);
    std::string hto = hostPath(to);
    if (hf.empty() || hto.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat sa, sb;
    if (::stat(hf.c_str(), &sa) != 0) return false;
    if (S_ISDIR(sa.st_mode)) {
        errno = EISDIR;
        return false;
    }
    const std::string ht = finalTarget(hto);
    if (::stat(ht.c_str(), &sb) == 0) {
        if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) {
            errno = EINVAL; // would truncate the source
            return false;
        }
        if (failIfExists) {
            errno = EEXIST;
            return false;
        }
        if (S_ISDIR(sb.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (readOnlyTarget(ht)) return false;
    } else if (failIfExists && ::lstat(hto.c_str(), &sb) == 0) {
        errno = EEXIST; // a link that leads nowhere is a name all the same
        return false;
    }
    if (injected(FileOp::Open, hf)) return false;
    int in = ::open(hf.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    FileHandle out;
    const std::string tmpWin = createTemporaryBeside(to, out);
    if (tmpWin.empty()) {
        int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    const std::string tmp = hostPath(tmpWin);
    const int ofd = out.nativeHandle();
    static constexpr size_t kBlock = 1 << 20;
    std::unique_ptr<char[]> buf(new char[kBlock]);
    bool ok = true;
    for (;;) {
        ssize_t n = injected(FileOp::Read, hf) ? -1 : ::read(in, buf.get(), kBlock);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!writeAll(ofd, buf.get(), static_cast<size_t>(n), tmp)) {
            ok = false;
            break;
        }
    }
    int e = errno;
    ::close(in);
    if (ok) {
        // The copy reaches the disk before its name appears.
        struct timespec ts[2] = {sa.st_atim, sa.st_mtim};
        ok = ::fchmod(ofd, sa.st_mode & 0777) == 0 && ::futimens(ofd, ts) == 0 && ::fsync(ofd) == 0;
        e = errno;
    }
    if (ok) {
        // Renamed while the handle still holds its lock.
        ok = !injected(FileOp::Rename, ht) &&
             (failIfExists ? renameNoReplace(tmp, ht) : ::rename(tmp.c_str(), ht.c_str()) == 0);
        e = errno;
    }
    if (!ok) ::unlink(tmp.c_str());
    forgetFolderNames(ht);
    forgetFolderNames(tmp);
    out.close();
    errno = e;
    return ok;
}

bool createDirectory(std::string_view path) {
    std::string h = hostPath(path);
    if (h.empty()) {
        errno = ENOENT;
        return false;
    }
    const bool ok = ::mkdir(h.c_str(), 0777) == 0;
    const int e = errno;
    forgetFolderNames(h);
    errno = e;
    return ok;
}

bool removeDirectory(std::string_view path) {
    std::string h = hostPath(path);
    if (h.empty()) {
        errno = ENOENT;
        return false;
    }
    const bool ok = ::rmdir(h.c_str()) == 0;
    const int e = errno;
    forgetFolderNames(h);
    errno = e;
    return ok;
}

std::vector<DirEntry> listDirectory(std::string_view path, std::string_view mask) {
    std::vector<DirEntry> out;
    std::string h = hostPath(path);
    if (h.empty()) return out;
    DIR* d = ::opendir(h.c_str());
    if (!d) return out;
    int dfd = ::dirfd(d);
    while (struct dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        DirEntry de;
        de.name = winName(n);
        bool lossless = true;
        utf8ToCp1252(n, '?', &lossless);
        de.openable = lossless && de.name.find('?') == std::string::npos;
        if (!maskMatches(mask, de.name)) continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, 0) == 0) {
            de.isDirectory = S_ISDIR(st.st_mode);
            de.size = de.isDirectory ? 0 : static_cast<int64_t>(st.st_size);
            de.mtime = st.st_mtime;
        }
        out.push_back(std::move(de));
    }
    ::closedir(d);
    return out;
}

std::vector<std::string> splitLines(std::string_view data) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n') {
            lines.emplace_back(data.substr(start, i - start));
            if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < data.size()) lines.emplace_back(data.substr(start));
    return lines;
}

std::string lastErrorText() { return errorText(errno); }

void failFileOperation(FileOp op, int nth, std::string_view path, int error) {
    std::string host;
    if (!path.empty()) {
        host = hostPath(path);
        if (host.empty()) return;
        while (host.size() > 1 && host.back() == '/') host.pop_back();
    }
    Faults& f = faults();
    std::lock_guard<std::mutex> l(f.m);
    f.rules.push_back({op, nth, std::move(host), error});
    faultsArmed = true;
}

void clearFileFaults() {
    Faults& f = faults();
    std::lock_guard<std::mutex> l(f.m);
    f.rules.clear();
    faultsArmed = false;
}

// ---------------------------------------------------------------- FileHandle

FileHandle::~FileHandle() { close(); }

FileHandle::FileHandle(FileHandle&& o) noexcept : fd_(o.fd_), nolock_(o.nolock_), host_(std::move(o.host_)) {
    o.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        nolock_ = o.nolock_;
        host_ = std::move(o.host_);
        o.fd_ = -1;
    }
    return *this;
}

bool FileHandle::open(std::string_view winPath, Mode mode) {
    close();
    int flags = mode == Read ? O_RDONLY : mode == ReadWrite ? O_RDWR : (O_RDWR | O_CREAT | O_TRUNC);
    if (mode == ReadRegular) flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
    struct stat st;
    bool found = false;
    std::string h = hostPathStat(winPath, &st, &found);
    if (h.empty()) {
        errno = ENOENT;
        return false;
    }
    if (found && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (injected(FileOp::Open, h)) return false;
    fd_ = ::open(h.c_str(), flags | O_CLOEXEC, 0666);
    if (fd_ >= 0 && (flags & O_CREAT)) forgetFolderNames(h);
    if (fd_ >= 0) host_ = h;
    if (fd_ >= 0 && !found) {
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            errno = EISDIR;
        }
    }
    if (fd_ >= 0 && mode == ReadRegular) {
        // The name may have changed since it was looked at: only what the
        // descriptor itself shows counts.
        const int fl = ::fcntl(fd_, F_GETFL);
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || fl < 0 || ::fcntl(fd_, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            close();
            errno = EINVAL;
        }
    }
    return fd_ >= 0;
}

void FileHandle::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    nolock_ = 0;
    host_.clear();
}

int64_t FileHandle::size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

long FileHandle::readAt(int64_t offset, void* buf, size_t len) const {
    if (fd_ < 0 || injected(FileOp::Read, host_)) return -1;
    size_t got = 0;
    while (got < len) {
        ssize_t n = ::pread(fd_, static_cast<char*>(buf) + got, len - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
}

bool FileHandle::writeAt(int64_t offset, const void* buf, size_t len) {
    if (fd_ < 0 || injected(FileOp::Write, host_)) return false;
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::pwrite(fd_, static_cast<const char*>(buf) + done, len - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

std::atomic<int64_t> lockBound{30000};

bool noLockOffered(int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS; }

void wakeHandler(int) {}

// The signal that ends a slice of a blocking flock: installed without
// SA_RESTART, so that the call returns EINTR.
int wakeSignal() {
    static const int sig = [] {
        const int s = SIGRTMAX - 3;
        struct sigaction sa {};
        sa.sa_handler = wakeHandler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        ::sigaction(s, &sa, nullptr);
        return s;
    }();
    return sig;
}

// A one-shot timer that interrupts a blocking call of this thread.
class SliceTimer {
public:
    SliceTimer() {
        struct sigevent ev {};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = wakeSignal();
#ifdef sigev_notify_thread_id
        ev.sigev_notify_thread_id = static_cast<pid_t>(::syscall(SYS_gettid));
#else
        ev._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
#endif
        ok_ = ::timer_create(CLOCK_MONOTONIC, &ev, &timer_) == 0;
        if (!ok_) return;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, wakeSignal());
        ::pthread_sigmask(SIG_UNBLOCK, &set, &old_);
    }
    ~SliceTimer() {
        if (!ok_) return;
        ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SliceTimer(const SliceTimer&) = delete;
    SliceTimer& operator=(const SliceTimer&) = delete;
    bool ok() const { return ok_; }
    void arm(int64_t ms) {
        struct itimerspec its {};
        its.it_value.tv_sec = static_cast<time_t>(ms / 1000);
        its.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
        ::timer_settime(timer_, 0, &its, nullptr);
    }
    void disarm() {
        struct itimerspec its {};
        ::timer_settime(timer_, 0, &its, nullptr);
    }

private:
    timer_t timer_{};
    sigset_t old_{};
    bool ok_ = false;
};

// 0 once `fd` holds its exclusive lock, else the error: ETIMEDOUT when
// another process held it beyond the bound or `waiting` gave up. The wait
// blocks in flock in short slices rather than polling: a waiter that only
// tried now and then would seldom find the lock free while another process
// takes it again and again.
// `start` is when this call began to wait, kept across the rounds of one
// openLocked so that the bound holds for the whole call.
int lockExclusive(int fd, const std::string& host, const std::function<bool(int64_t)>& waiting,
                  std::optional<std::chrono::steady_clock::time_point>& start) {
    if (injected(FileOp::Lock, host)) return errno;
    const auto attempt = [fd] {
        int r;
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        return r == 0 ? 0 : errno;
    };
    int e = attempt();
    if (e != EWOULDBLOCK) return e;
    if (!start) start = std::chrono::steady_clock::now();
    const int64_t bound = lockBound.load();
    SliceTimer slice;
    for (;;) {
        const int64_t waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *start).count();
        if (waited >= bound || (waiting && !waiting(waited))) return ETIMEDOUT;
        const int64_t pause = std::max<int64_t>(1, std::min<int64_t>(20, bound - waited));
        if (slice.ok()) {
            slice.arm(pause);
            const int r = ::flock(fd, LOCK_EX);
            e = r == 0 ? 0 : errno;
            slice.disarm();
            if (e != EINTR) return e;
        } else {
            ::usleep(static_cast<useconds_t>(pause * 1000));
            if ((e = attempt()) != EWOULDBLOCK) return e;
        }
    }
}

} // namespace

void setLockWaitBound(int64_t ms) { lockBound = ms < 0 ? 0 : ms; }
int64_t lockWaitBound() { return lockBound.load(); }

bool FileHandle::openLocked(std::string_view winPath, bool create, bool* created,
                            const std::function<bool(int64_t)>& waiting) {
    close();
    if (created) *created = false;
    // Each round opens what the name holds now; a file replaced or removed
    // while this one waited for its lock sends it round again.
    std::optional<std::chrono::steady_clock::time_point> waitStart;
    for (int runde = 0; runde < 10000; ++runde) {
        struct stat st;
        bool found = false;
        const std::string h = hostPathStat(winPath, &st, &found);
        if (h.empty()) {
            errno = ENOENT;
            return false;
        }
        if (found && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (injected(FileOp::Open, h)) return false;
        bool neu = false;
        int fd = -1;
        if (create) {
            fd = ::open(h.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                neu = true;
                forgetFolderNames(h);
            } else if (errno == EEXIST) {
                fd = ::open(h.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
            }
        } else {
            // Neither made nor truncated: the opening leaves the file as it is.
            fd = ::open(h.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
                fd = ::open(h.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            // Removed between the two opens: look again.
            if (create && errno == ENOENT) continue;
            return false;
        }
        const int r = lockExclusive(fd, h, waiting, waitStart);
        struct stat mine, now;
        if ((r != 0 && !noLockOffered(r)) || ::fstat(fd, &mine) != 0) {
            const int e = r != 0 ? r : errno;
            ::close(fd);
            errno = e;
            return false;
        }
        if (S_ISDIR(mine.st_mode)) {
            ::close(fd);
            errno = EISDIR;
            return false;
        }
        if (::stat(h.c_str(), &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino) {
            fd_ = fd;
            nolock_ = r;
            host_ = h;
            if (created) *created = neu;
            return true;
        }
        ::close(fd);
        if (!create && ::stat(h.c_str(), &now) != 0) {
            errno = ENOENT;
            return false;
        }
    }
    errno = EAGAIN;
    return false;
}

bool FileHandle::append(const void* buf, size_t len) {
    return fd_ >= 0 && writeAll(fd_, static_cast<const char*>(buf), len, host_);
}

bool FileHandle::truncate(int64_t size) { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool FileHandle::sync() { return fd_ >= 0 && !injected(FileOp::Sync, host_) && ::fsync(fd_) == 0; }

} // namespace plat
