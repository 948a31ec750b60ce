#pragma once
// Folders as the drive, folder and file lists of the choosers read them: the
// drives that exist, and one folder's subfolders or files with the Windows
// error code of a failure (the lists turn it into an I/O error).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Windows error codes of reading a folder.
enum FolderError : int {
    kFolderOk = 0,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidDrive = 15,
    kNotReady = 21,       // a mapped drive whose medium is gone
    kDataError = 23,
    kGeneralFailure = 31,
    kBadNetPath = 53,
    kInvalidName = 123,
};
// The Windows code of a host error (errno), for the programs' I/O messages.
int windowsErrorCode(int e);

struct FolderEntry {
    std::string name;          // as the programs see it (CP1252, '?' for what it lacks)
    bool openable = true;      // false when the host name has no Windows form
    // A folder that a walk over a whole tree leaves out: a symbolic link to
    // a folder (loops), a kernel pseudo file system, or the folder that
    // another mapped drive stands for (its files would be listed twice).
    bool outsideTree = false;
    bool folder = false;       // a subfolder (EntryKind::Both tells them apart)
};

struct FolderRead {
    int error = kFolderOk;
    std::string errorText;     // the host's description of the failure (CP1252)
    std::vector<FolderEntry> entries;
};

enum class EntryKind { Folders, Files, Both };

// The subfolders, or the files whose names match `mask` (case ignored), or
// both (the mask then names the files only), of one folder, in no particular
// order.
FolderRead readFolder(std::string_view path, EntryKind kind, std::string_view mask = "*");

// Drive letters that exist, in letter order ('Z' among them, always).
struct DriveInfo {
    char letter;
    std::string host;          // host folder ("" for the host root)
};
std::vector<DriveInfo> existingDrives();

// What a walk needs to know of a folder before it enters it: its identity
// (device and inode, links followed), so that no folder is entered twice and
// link loops end, and whether it is a kernel file system (proc, sysfs and
// the like) that no walk enters. False when the folder cannot be queried.
struct FolderIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool kernel = false;
    bool operator<(const FolderIdentity& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};
bool folderIdentity(std::string_view path, FolderIdentity& id);
// The same for a walk: `kernelByDevice` remembers the kind of each device
// met (a device number stands for one mounted file system), so the file
// system is asked once per device, not once per folder.
bool folderIdentity(std::string_view path, FolderIdentity& id, std::map<uint64_t, bool>& kernelByDevice);

// Windows name order: case ignored, then byte order.
bool nameLess(std::string_view a, std::string_view b);

} // namespace plat
