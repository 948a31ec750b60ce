#pragma once
// The Windows path space. The programs keep Windows path syntax everywhere
// (drive letter, colon, backslashes, \\host\share); only here does a path turn
// into a host path, at the moment of a file-system call.
//
//   Z: is the host root. SONBRIX_DRIVES adds letters and shares:
//   "D=/media/cdrom;M=/srv/music;\\nas\mp3=/mnt/nas".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace plat {

struct DriveMapping {
    std::string name;   // "Z:", "D:" or "\\nas\mp3" (CP1252, as configured)
    std::string host;   // host folder, no trailing slash ("" for the root)
};

// Z: first, then the entries of SONBRIX_DRIVES in their order.
std::vector<DriveMapping> driveTable();

// Case folding used for Windows name comparison (letters of CP1252 only).
unsigned char foldNameChar(unsigned char c);
bool namesEqualNoCase(std::string_view a, std::string_view b);
// "*" and "?" wildcard match, case ignored ("*.mp3" matches "A.MP3").
bool maskMatches(std::string_view mask, std::string_view name);

// A name component that Windows would refuse ("?*<>|\":", backslash, control
// characters). Host names with such characters cannot be opened from here.
bool isForbiddenNameChar(unsigned char c);

// Host path (UTF-8) of a Windows path; "" when the path reaches no mapped
// drive or holds a character that no Windows name can hold. Every existing
// component is found without regard to case; missing ones stay as written.
std::string hostPath(std::string_view winPath);
// The same, and when the path exists as written, its stat result in `st`
// (`found` true), which saves the caller a second query.
std::string hostPathStat(std::string_view winPath, struct stat* st, bool* found);
// The same for a name that the programs found or recorded themselves: the
// folders on the way are found as above, the last component only as
// written. On Linux two files can differ only in case; a delete, a marking
// or an undo must never reach the twin of a name that has vanished.
std::string hostPathExact(std::string_view winPath);

// Runs `rename` (host paths, as given) and, when it succeeds, keeps the
// names this layer holds of the two folders in step with it, so that the
// next case-insensitive lookup in them need not read the folder again.
bool renameHostKeepingNames(const std::string& from, const std::string& to,
                            const std::function<bool(const std::string&, const std::string&)>& rename);
// Drops what this layer holds of the names of the folder that holds `host`
// (and of `host` itself): every other change of names through this layer
// calls it, so that a change within one tick of the folder's clock is never
// missed by this process.
void forgetFolderNames(const std::string& host);

// The path on its own drive with every existing component spelled as it lies
// on disk ("z:\MUSIK\." gives "Z:\Musik"); a missing component stays as
// written. No trailing backslash except on a root ("Z:\", "\\nas\mp3\").
// "" when the path reaches no mapped drive.
std::string canonicalWinPath(std::string_view winPath);

// Windows path of a host path: the drive whose mapping is the longest prefix.
// Characters outside CP1252 or forbidden in Windows names show as '?'.
std::string winPath(std::string_view hostPath);

// A host file name (one component) as the programs see it.
std::string winName(std::string_view hostName);

// Folder of the running binary, as a Windows path without trailing backslash.
std::string programFolder();

// The per-user runtime folder ($XDG_RUNTIME_DIR/sonbrix, else
// /tmp/sonbrix-<uid>), created with mode 0700 when missing; a host path.
// It is used only while it is a real folder (no link) of this user's that
// nobody else may enter: one in /tmp that another user made, or linked to
// a folder of theirs, would hand them the programs' locks, window
// registrations and held files. Then the private folder
// <home>/.cache/sonbrix-<host name>, checked the same way, stands in: every
// program of this user that meets the same folder there finds the same
// stand-in. "" when neither can be used.
std::string runtimeFolder();
// Why the runtime folder is not the usual one, or cannot be had at all, for
// a message (CP1252, lines broken LF CR); "" when all is as usual.
std::string runtimeFolderNote();
// The note, when there is one, also on standard error as "<program>: ..."
// (UTF-8, a line each); answers it as runtimeFolderNote does.
std::string printRuntimeFolderNote(const char* program);

} // namespace plat
