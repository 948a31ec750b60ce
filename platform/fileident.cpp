/*
 * Identifies files by device and inode, either from stat on the host path that hostPath gives for
 * a Windows path or from fstat on an open handle without a second look-up. An empty host path
 * counts as failure throughout.
 */
#include "platform/fileident.h"

#include "platform/files.h"
#include "platform/winpath.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool isExecutableFile(std::string_view winPath) {
    const std::string host = hostPath(winPath);
    struct stat st;
    // access checks the real user and group IDs, not the effective ones.
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(host.c_str(), X_OK) == 0;
}

bool sameFile(std::string_view a, std::string_view b) {
    const std::string ha = hostPath(a), hb = hostPath(b);
    struct stat sa, sb;
    if (ha.empty() || hb.empty() || ::stat(ha.c_str(), &sa) != 0 || ::stat(hb.c_str(), &sb) != 0) return false;
    // Inode numbers repeat across file systems, so the device must match too.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool fileIdentity(std::string_view winPath, FileIdentity& id) {
    const std::string host = hostPath(winPath);
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0) return false;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool fileIdentity(const FileHandle& h, FileIdentity& id) {
    struct stat st;
    if (!h.isOpen() || ::fstat(h.nativeHandle(), &st) != 0) return false;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool openFileFacts(const FileHandle& h, OpenFileFacts& facts) {
    struct stat st;
    if (!h.isOpen() || ::fstat(h.nativeHandle(), &st) != 0) return false;
    facts.identity.device = static_cast<uint64_t>(st.st_dev);
    facts.identity.inode = static_cast<uint64_t>(st.st_ino);
    facts.regular = S_ISREG(st.st_mode);
    // Any of the three execute bits counts, whoever the caller is.
    facts.executableByAnyone = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    facts.size = static_cast<int64_t>(st.st_size);
    return true;
}

std::string resolvedWinPath(std::string_view winPath) {
    const std::string host = hostPath(winPath);
    if (host.empty()) return {};
    // With a null buffer realpath allocates its result, which is why it is freed below.
    char* real = ::realpath(host.c_str(), nullptr);
    if (!real) return {};
    const std::string resolved(real);
    std::free(real);
    const std::string w = plat::winPath(resolved);
    // A name without a faithful Windows form fails this round trip and gives an empty string.
    return hostPath(w) == resolved ? w : std::string();
}

} // namespace plat
