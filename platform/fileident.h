#pragma once
// Which file a Windows path names, for callers that must know it is the one
// they mean (the sound server's list of programs it may start).
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

class FileHandle;

// A regular file (links followed) that this user may run.
bool isExecutableFile(std::string_view winPath);
// Both paths reach the same existing file (device and inode, links followed).
bool sameFile(std::string_view winPathA, std::string_view winPathB);
// Which file a path reaches (device and inode, links followed); false when
// it reaches nothing.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool fileIdentity(std::string_view winPath, FileIdentity& id);
// The same for a file already open, without looking its path up again.
bool fileIdentity(const FileHandle& h, FileIdentity& id);
// What an open file is, read from the handle itself (no second look-up of
// its path): its identity, whether it is a regular file, whether anybody at
// all may run it, and its size. False when the handle tells nothing.
struct OpenFileFacts {
    FileIdentity identity;
    bool regular = false;
    bool executableByAnyone = false;
    int64_t size = 0;
};
bool openFileFacts(const FileHandle& h, OpenFileFacts& facts);
// The Windows path of the file itself, every link resolved; "" when the path
// reaches nothing, or when the file's own name cannot be written as a Windows
// path that leads back to it.
std::string resolvedWinPath(std::string_view winPath);

} // namespace plat
