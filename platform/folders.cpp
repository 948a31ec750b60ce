/*
 * Lists what the programs see of the host file system through Windows paths. readFolder resolves a
 * path with hostPath, reads the folder with readdir, converts each name to CP1252, filters by kind
 * and mask, and flags subfolders that a walk over a whole tree must skip. Every failure is turned
 * into a Windows error code through windowsCode. folderIdentity reports a folder's device, inode
 * and whether it lies on a kernel file system, optionally caching that answer per device.
 * existingDrives builds the drive letters from driveTable.
 */
#include "platform/folders.h"

#include "platform/cp1252.h"
#include "platform/errortext.h"
#include "platform/winpath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace plat {
namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// The drive part of a Windows path ("D:", "\\nas\mp3") and where its
// components begin; the root "Z:" for a path that begins with one backslash.
std::string driveOf(std::string_view p, size_t& rest) {
    // A UNC path: for "\\nas\mp3\x", h stops at the backslash after "nas" (5) and e at the next
    // one (9), so the drive is "\\nas\mp3" and components begin at 9; min keeps rest within the
    // path when the share part is missing.
    if (p.size() >= 2 && isSep(p[0]) && isSep(p[1])) {
        size_t h = 2;
        while (h < p.size() && !isSep(p[h])) ++h;
        size_t e = h + 1;
        while (e < p.size() && !isSep(p[e])) ++e;
        rest = std::min(e, p.size());
        return std::string(p.substr(0, rest));
    }
    // "d:\x" gives "d:" with its case kept; readFolder compares drive names ignoring case.
    if (p.size() >= 2 && p[1] == ':') {
        rest = 2;
        return std::string(p.substr(0, 2));
    }
    rest = 0;
    return "Z:";
}

// Only the listed errno values have their own Windows code; any other becomes kGeneralFailure.
int windowsCode(int e) {
    switch (e) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case EACCES: case EPERM: return kAccessDenied;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case ENOMEDIUM: case ENXIO: case ENODEV: return kNotReady;
    case EIO: return kDataError;
    default: return kGeneralFailure;
    }
}

// Host folders that a walk over a whole drive never enters.
bool isPseudoFileSystem(std::string_view host) {
    return host == "/proc" || host == "/sys" || host == "/dev" || host == "/run";
}

} // namespace

// Folded bytes decide first, then a shorter name sorts first; names equal when folded fall back to
// raw bytes, so "ABC" sorts before "abc" and the order stays strict.
bool nameLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = foldNameChar(static_cast<unsigned char>(a[i]));
        unsigned char y = foldNameChar(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

FolderRead readFolder(std::string_view path, EntryKind kind, std::string_view mask) {
    FolderRead r;
    size_t restAt = 0;
    const std::string drive = driveOf(path, restAt);
    // Only a UNC drive is longer than "X:".
    const bool share = drive.size() > 2;
    const std::vector<DriveMapping> table = driveTable();
    const DriveMapping* mapping = nullptr;
    // Without a break, the last table entry matching the drive wins.
    for (const DriveMapping& d : table)
        if (namesEqualNoCase(d.name, drive)) mapping = &d;

    const std::string host = hostPath(path);
    // No host form exists: a forbidden character in the components (scanned from restAt, past the
    // drive part) makes it an invalid name, otherwise the share or drive is unknown.
    if (host.empty()) {
        bool forbidden = false;
        for (size_t i = restAt; i < path.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(path[i]);
            if (!isSep(path[i]) && isForbiddenNameChar(c)) forbidden = true;
        }
        r.error = forbidden ? kInvalidName : share ? kBadNetPath : kInvalidDrive;
        r.errorText = forbidden ? "invalid name" : share ? "network path not found" : "no such drive";
        return r;
    }

    DIR* dir = ::opendir(host.c_str());
    if (!dir) {
        const int e = errno;
        struct stat st;
        // The folder of a mapped drive is gone: the drive is not ready, as an
        // empty CD drive.
        if (mapping && !mapping->host.empty() && ::stat(mapping->host.c_str(), &st) != 0) {
            // The mapping's own folder cannot be stat'd, so the drive's code is reported whatever
            // errno opendir gave; the text still describes opendir's error.
            r.error = share ? kBadNetPath : kNotReady;
        } else {
            r.error = windowsCode(e);
        }
        r.errorText = errorText(e);
        return r;
    }
    const int dfd = ::dirfd(dir);
    // For the root, "/proc" is built rather than "//proc", so isPseudoFileSystem and the drive
    // table can match.
    const std::string prefix = host == "/" ? std::string() : host;
    for (;;) {
        // Cleared so that a null from readdir tells the end of the folder from an error; entries
        // read before an error stay in the result.
        errno = 0;
        struct dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) {
                r.error = windowsCode(errno);
                r.errorText = errorText(errno);
            }
            break;
        }
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        FolderEntry fe;
        // winName's conversion, done once for the name and the test.
        bool lossless = true;
        fe.name = utf8ToCp1252(n, '?', &lossless);
        for (char& c : fe.name)
            if (isForbiddenNameChar(static_cast<unsigned char>(c))) {
                c = '?';
                lossless = false;
            }
        // A '?' marks a lost or forbidden character, so such a name cannot be opened again under
        // its Windows form.
        fe.openable = lossless && fe.name.find('?') == std::string::npos;
        // Both kinds: the mask names the files only, so it waits for the kind.
        if (kind != EntryKind::Both && !maskMatches(mask, fe.name)) continue;

        bool isDir = false, isReg = false, isLink = false;
        // A known d_type spares a stat; an unknown type or a link is looked up.
        if (e->d_type == DT_DIR) {
            isDir = true;
        } else if (e->d_type == DT_REG) {
            isReg = true;
        } else {
            struct stat st;
            // An entry removed since readdir is skipped.
            if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            isLink = S_ISLNK(st.st_mode);
            if (isLink && ::fstatat(dfd, e->d_name, &st, 0) != 0) continue; // leads nowhere
            isDir = S_ISDIR(st.st_mode);
            isReg = S_ISREG(st.st_mode);
        }
        if (isReg && kind != EntryKind::Folders) {
            // Only plain files: a pipe or a device named "*.mp3" would hang
            // or harm whatever reads it.
            if (kind == EntryKind::Both && !maskMatches(mask, fe.name)) continue;
        } else {
            // Anything neither regular nor a folder (pipe, device, socket) is dropped here, as are
            // folders when only files are wanted.
            if (!isDir || kind == EntryKind::Files) continue;
            fe.folder = true;
            if (isLink) {
                fe.outsideTree = true;
            } else {
                // The child's host path is compared with the pseudo file systems and with every
                // mapped drive's folder.
                const std::string child = prefix + "/" + std::string(n);
                if (isPseudoFileSystem(child)) fe.outsideTree = true;
                for (const DriveMapping& d : table)
                    if (!d.host.empty() && d.host == child) fe.outsideTree = true;
            }
        }
        r.entries.push_back(std::move(fe));
    }
    ::closedir(dir);
    return r;
}

namespace {

bool isKernelFileSystem(const std::string& host) {
    struct statfs fs;
    // A failing statfs counts as no kernel file system.
    if (::statfs(host.c_str(), &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x9fa0UL:      // proc
        case 0x62656572UL:  // sysfs
        case 0x27e0ebUL:    // cgroup
        case 0x63677270UL:  // cgroup2
        case 0x64626720UL:  // debugfs
        case 0x74726163UL:  // tracefs
        case 0x73636673UL:  // securityfs
        case 0xcafe4a11UL:  // bpf
        case 0x1cd1UL:      // devpts
            return true;
        default:
            break;
        }
    }
    return false;
}

bool identityOf(std::string_view path, FolderIdentity& id, std::map<uint64_t, bool>* kernelByDevice) {
    struct stat st;
    bool found = false;
    // Finding the host path already asks for the folder's status.
    const std::string host = hostPathStat(path, &st, &found);
    // hostPathStat may have stat'd the folder already; only when it did not is stat asked again. A
    // non-folder is refused.
    if (host.empty() || (!found && ::stat(host.c_str(), &st) != 0) || !S_ISDIR(st.st_mode)) return false;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    if (!kernelByDevice) {
        id.kernel = isKernelFileSystem(host);
    } else {
        auto it = kernelByDevice->find(id.device);
        if (it == kernelByDevice->end()) it = kernelByDevice->emplace(id.device, isKernelFileSystem(host)).first;
        id.kernel = it->second;
    }
    return true;
}

} // namespace

int windowsErrorCode(int e) { return windowsCode(e); }

bool folderIdentity(std::string_view path, FolderIdentity& id) { return identityOf(path, id, nullptr); }

bool folderIdentity(std::string_view path, FolderIdentity& id, std::map<uint64_t, bool>& kernelByDevice) {
    return identityOf(path, id, &kernelByDevice);
}

std::vector<DriveInfo> existingDrives() {
    std::map<char, std::string> letters;
    for (const DriveMapping& d : driveTable())
        if (d.name.size() == 2 && d.name[1] == ':') letters[d.name[0]] = d.host;
    std::vector<DriveInfo> out;
    for (const auto& [letter, host] : letters) {
        struct stat st;
        // 'Z' is kept without a look at its host folder; any other letter only when its host is an
        // existing folder.
        if (letter == 'Z' || (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            out.push_back({letter, host});
    }
    return out;
}

} // namespace plat
