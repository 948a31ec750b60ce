#include "platform/files.h"

#include "platform/cp1252.h"
#include "platform/winpath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace plat {
namespace {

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

bool writeAll(int fd, const char* p, size_t n) {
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

int openHost(std::string_view win, int flags, mode_t mode = 0666) {
    std::string h = hostPath(win);
    if (h.empty()) {
        errno = ENOENT;
        return -1;
    }
    return ::open(h.c_str(), flags | O_CLOEXEC, mode);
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

bool readFile(std::string_view path, std::string& data) {
    data.clear();
    int fd = openHost(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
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
    int fd = openHost(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data.data(), data.size());
    int e = errno;
    if (::close(fd) != 0) ok = false;
    else errno = e;
    return ok;
}

bool appendFile(std::string_view path, std::string_view data) {
    int fd = openHost(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data.data(), data.size());
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::string createTemporaryBeside(std::string_view path, FileHandle& out) {
    std::string win(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string tmp = win + "." + randomSuffix() + ".tmp";
        std::string h = hostPath(tmp);
        if (h.empty()) return {};
        int fd = ::open(h.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            out.close();
            FileHandle fh;
            ::close(fd);
            if (!fh.open(tmp, FileHandle::ReadWrite)) return {};
            out = std::move(fh);
            return tmp;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

static bool commitTemporaryImpl(std::string_view tempPath, std::string_view path, bool flush);

bool commitTemporary(std::string_view tempPath, std::string_view path) {
    return commitTemporaryImpl(tempPath, path, true);
}

static bool commitTemporaryImpl(std::string_view tempPath, std::string_view path, bool flush) {
    std::string ht = hostPath(tempPath);
    std::string hp = hostPath(path);
    if (ht.empty() || hp.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat st;
    if (::stat(hp.c_str(), &st) == 0) {
        ::chmod(ht.c_str(), st.st_mode & 07777);
        if (::geteuid() == 0) {
            if (::chown(ht.c_str(), st.st_uid, st.st_gid) != 0) { /* keep our owner */ }
        }
    } else {
        ::chmod(ht.c_str(), 0644);
    }
    int fd = flush ? ::open(ht.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(ht.c_str(), hp.c_str()) != 0) return false;
    return true;
}

bool replaceFile(std::string_view path, std::string_view data, bool flush) {
    FileHandle fh;
    std::string tmp = createTemporaryBeside(path, fh);
    if (tmp.empty()) return writeFile(path, data); // a folder we cannot write beside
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

bool deleteFile(std::string_view path) {
    struct stat st;
    std::string h = hostPath(path);
    if (h.empty() || ::lstat(h.c_str(), &st) != 0) {
        errno = ENOENT;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(h.c_str()) == 0;
}

bool renameFile(std::string_view from, std::string_view to) {
    std::string hf = hostPath(from);
    std::string ht = hostPath(to);
    if (hf.empty() || ht.empty()) {
        errno = ENOENT;
        return false;
    }
    // Renaming only the letter case of a name is allowed on Windows.
    struct stat a, b;
    if (::lstat(hf.c_str(), &a) == 0 && ::lstat(ht.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino) {
        std::string_view toName = to.substr(to.find_last_of("\\/") == std::string_view::npos ? 0 : to.find_last_of("\\/") + 1);
        std::string target = hf.substr(0, hf.rfind('/') + 1) + cp1252ToUtf8(toName);
        if (target == hf) return true;
        return ::rename(hf.c_str(), target.c_str()) == 0;
    }
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, hf.c_str(), AT_FDCWD, ht.c_str(), 1 /*RENAME_NOREPLACE*/) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // File systems without renameat2: link + unlink never replaces either.
    if (::lstat(ht.c_str(), &b) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(hf.c_str(), ht.c_str()) == 0;
}

bool copyFile(std::string_view from, std::string_view to, bool failIfExists) {
    std::string hf = hostPath(from);
    std::string ht = hostPath(to);
    if (hf.empty() || ht.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat sa, sb;
    if (::stat(hf.c_str(), &sa) != 0) return false;
    if (S_ISDIR(sa.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (::stat(ht.c_str(), &sb) == 0) {
        if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) {
            errno = EINVAL; // would truncate the source
            return false;
        }
        if (failIfExists) {
            errno = EEXIST;
            return false;
        }
    }
    int in = ::open(hf.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(ht.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                     sa.st_mode & 0777);
    if (out < 0) {
        int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    char buf[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, buf, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    int e = errno;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (ok) {
        struct timespec ts[2] = {sa.st_atim, sa.st_mtim};
        ::utimensat(AT_FDCWD, ht.c_str(), ts, 0);
    } else {
        // A half-written copy that this call created must not pass for one.
        if (failIfExists) ::unlink(ht.c_str());
        errno = e;
    }
    return ok;
}

bool createDirectory(std::string_view path) {
    std::string h = hostPath(path);
    if (h.empty()) {
        errno = ENOENT;
        return false;
    }
    return ::mkdir(h.c_str(), 0777) == 0;
}

bool removeDirectory(std::string_view path) {
    std::string h = hostPath(path);
    if (h.empty()) {
        errno = ENOENT;
        return false;
    }
    return ::rmdir(h.c_str()) == 0;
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

std::string lastErrorText() {
    char buf[256];
    const char* s = ::strerror_r(errno, buf, sizeof buf);
    return utf8ToCp1252(s);
}

// ---------------------------------------------------------------- FileHandle

FileHandle::~FileHandle() { close(); }

FileHandle::FileHandle(FileHandle&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

bool FileHandle::open(std::string_view winPath, Mode mode) {
    close();
    int flags = mode == Read ? O_RDONLY : mode == ReadWrite ? O_RDWR : (O_RDWR | O_CREAT | O_TRUNC);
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
    fd_ = ::open(h.c_str(), flags | O_CLOEXEC, 0666);
    if (fd_ >= 0 && !found) {
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            errno = EISDIR;
        }
    }
    return fd_ >= 0;
}

void FileHandle::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int64_t FileHandle::size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

long FileHandle::readAt(int64_t offset, void* buf, size_t len) const {
    if (fd_ < 0) return -1;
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
    if (fd_ < 0) return false;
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

bool FileHandle::truncate(int64_t size) { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool FileHandle::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

} // namespace plat
