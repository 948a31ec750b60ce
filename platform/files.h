#pragma once
// File operations on Windows paths with Windows' meaning (see winpath.h).
// Every descriptor opened here is close-on-exec.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum FileAttr : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
};

// GetFileAttributes: true for a file or a folder that can be queried.
bool fileExists(std::string_view path);
// The same for a name the programs found or recorded themselves: the last
// component counts only as written, never a name that differs from it only
// in case (see hostPathExact). Deletes, markings and undos use these.
bool fileExistsExact(std::string_view path);
enum class NamePresence {
    Present,      // as fileExistsExact
    Absent,       // its folder is there and can be searched, and the name is not in it
                  // (which proves no file gone: an unmounted disk leaves its mount point
                  // as an empty folder)
    Unreachable,  // its folder or drive is gone (an unmounted disk) or cannot be read, or the file cannot be queried
    Unnamable,    // no file can bear the name (a character Windows forbids in names)
};
NamePresence namePresence(std::string_view path);
bool directoryExists(std::string_view path);
bool isRegularFile(std::string_view path);
// -1 when missing.
int64_t fileSize(std::string_view path);
// Attributes as Windows reports them, -1 when missing.
int fileGetAttr(std::string_view path);
// Only read-only has a host meaning (the owner's write bit).
bool fileSetAttr(std::string_view path, int attr);

// Last write time as a packed DOS value (local time); before 1980 reads as
// 1980-01-01 00:00:00. False when the file cannot be queried.
bool fileAgeDos(std::string_view path, uint32_t& dos);
uint32_t dosDateTime(std::time_t t);
constexpr uint32_t kDos1980 = (1u << 5 | 1u) << 16; // 1980-01-01 00:00:00
// Formats of a packed DOS value.
std::string dosToDdMmYyyy(uint32_t dos);
std::string dosToYyyyMmDd(uint32_t dos);

// Whole files of the programs' own: anything but a regular file under the
// name (a FIFO, a device) is refused at once (EINVAL, a folder EISDIR),
// never waited for.
bool readFile(std::string_view path, std::string& data);
// Create or truncate, then write; refused as readFile.
bool writeFile(std::string_view path, std::string_view data);
// Write beside, then rename over: either the old or the new content survives.
// A read-only target is refused, as on Windows. Through a symbolic link the
// link's final target is replaced and the link stays.
bool replaceFile(std::string_view path, std::string_view data, bool flush = true);
bool appendFile(std::string_view path, std::string_view data);

// Never removes a folder; refuses a read-only file, as Windows does.
bool deleteFile(std::string_view path);
// Never replaces an existing target.
bool renameFile(std::string_view from, std::string_view to);
// Both with names taken as written in their last component (fileExistsExact).
bool deleteFileExact(std::string_view path);
bool renameFileExact(std::string_view from, std::string_view to);
// Keeps the source's mtime; refuses a target that is the source itself. The
// copy is written into a temporary file beside the target, flushed and then
// renamed into place (never over an existing file with failIfExists), so
// the target name holds either nothing (or its old content) or the whole
// copy. Without failIfExists a read-only target is refused, as on Windows.
bool copyFile(std::string_view from, std::string_view to, bool failIfExists);
// A symbolic link itself, not what it leads to.
bool isSymbolicLink(std::string_view path);
// Puts a symbolic link under a new name, never over an existing one, so that
// it still leads to the same file: a relative target is made absolute from
// the link's old folder as it really is (its links resolved), with no ".."
// through it, so that renaming that folder later breaks nothing. On any
// file system (a link holds no content to copy); on failure the link stays
// where it was.
bool moveSymbolicLink(std::string_view from, std::string_view to);
bool createDirectory(std::string_view path);
bool removeDirectory(std::string_view path);

struct DirEntry {
    std::string name;      // as the programs see it (CP1252)
    bool isDirectory = false;
    int64_t size = 0;
    std::time_t mtime = 0;
    bool openable = true;  // false when the host name has no Windows form
};
// Entries of a folder whose names match `mask` (without "." and "..").
std::vector<DirEntry> listDirectory(std::string_view path, std::string_view mask = "*");

// An open file for byte-level codecs (tags, headers). Close-on-exec; shared
// for reading with other programs, as Windows' deny-none mode.
class FileHandle {
public:
    // ReadRegular: for a name that someone else may have put anything under.
    // The open never waits (a FIFO or a device answers at once) and takes
    // no controlling terminal; anything but a regular file, as that
    // descriptor shows it, is closed again and refused (EINVAL).
    enum Mode { Read, ReadWrite, CreateTruncate, ReadRegular };
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& o) noexcept;
    FileHandle& operator=(FileHandle&& o) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool open(std::string_view winPath, Mode mode);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int64_t size() const;                                  // -1 on error
    // Bytes read at `offset` (fewer at the end of the file), -1 on error.
    long readAt(int64_t offset, void* buf, size_t len) const;
    bool writeAt(int64_t offset, const void* buf, size_t len);
    bool truncate(int64_t size);
    bool sync();
    int nativeHandle() const { return fd_; }

    // For a file that several processes change (flock, as LockFileEx
    // across the whole file): opens it and takes an exclusive lock, held
    // until close or the process's end. With `create` the file is opened
    // for appending and made when missing (`created` tells whether this
    // call made it); without, an existing file is opened for reading and
    // writing (for reading alone where writing is not allowed), never made
    // and never changed by the opening. A descriptor open for writing is
    // what NFS needs: it emulates flock with byte-range locks.
    // Should another process replace or remove the file while this one
    // waits, the file that then bears the name is opened and locked
    // instead, so the lock always guards what the name stands for.
    // A lock that another process holds is waited for at most
    // lockWaitBound(); `waiting` hears the milliseconds waited so far, now
    // and then while it waits, and answering false stops the wait. Both
    // fail with ETIMEDOUT. (The wait blocks in flock in slices of 20 ms,
    // each ended by a timer with the signal SIGRTMAX - 3, whose handler this
    // installs.) Where the file system offers no lock at all
    // (ENOLCK, EOPNOTSUPP, ENOSYS) the file is opened without one, and
    // lockMissing() tells that error.
    bool openLocked(std::string_view winPath, bool create, bool* created = nullptr,
                    const std::function<bool(int64_t waitedMs)>& waiting = {});
    // 0 when openLocked holds its lock; else the error of the lock that
    // the file system does not offer.
    int lockMissing() const { return nolock_; }
    // Writes at the end of a file opened with create, whatever its size now.
    bool append(const void* buf, size_t len);

private:
    friend std::string createTemporaryBeside(std::string_view, FileHandle&);
    int fd_ = -1;
    int nolock_ = 0;
    std::string host_; // for the fault hook
};

// How long openLocked waits for a lock that another process holds: 30 s
// unless set otherwise (tests set a short bound).
void setLockWaitBound(int64_t ms);
int64_t lockWaitBound();

// A temporary file "<name>.<16 hex digits>.tmp" beside `path` (beside the
// final target when `path` is a symbolic link), for write-beside-and-rename;
// where that would pass the folder's name limit, <name> is cut to fit and
// ends in "~" and 8 hex digits of a hash of the whole name;
// answers its Windows path, "" on failure. The handle holds a lock on it
// while it is open; temporaries of that name pattern that nobody holds (left
// by a killed write) are removed first. commitTemporary renames it over
// `path` (over the link's final target), keeping the original's mode; a
// read-only original is refused; on failure the original is untouched.
std::string createTemporaryBeside(std::string_view path, FileHandle& out);
bool commitTemporary(std::string_view tempPath, std::string_view path);

// Lines of a text file whose lines end CR LF, LF or CR (a last line without
// an end counts).
std::vector<std::string> splitLines(std::string_view data);

// Text of the last failed call of this thread (errno), for messages.
std::string lastErrorText();

// Fault hook for tests, which run as root where read-only files and folders
// stop nothing. A rule makes the nth matching call of `op` from now on fail
// with `error` (nth 1 is the next one; nth 0 makes every matching call
// fail). With a path, only calls on that file count: the file itself, the
// temporaries beside it, or everything inside it when it is a folder.
// Open covers every opening of a file, Read and Write the reads and writes
// of file contents, Rename every rename (also the one that puts a replaced
// or copied file in place), Delete deleteFile, Lock the lock openLocked
// takes (ENOLCK, EOPNOTSUPP or ENOSYS make a file system without locks),
// Sync the flush of a file's content to the disk (FileHandle::sync, and a
// replaceFile that rewrites the file where it lies).
enum class FileOp { Open, Read, Write, Rename, Delete, Lock, Sync };
void failFileOperation(FileOp op, int nth, std::string_view path = {}, int error = 5 /* EIO */);
void clearFileFaults();

} // namespace plat
