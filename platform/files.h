#pragma once
// File operations on Windows paths with Windows' meaning (see winpath.h).
// Every descriptor opened here is close-on-exec.
#include <cstdint>
#include <ctime>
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

bool readFile(std::string_view path, std::string& data);
// Create or truncate, then write.
bool writeFile(std::string_view path, std::string_view data);
// Write beside, then rename over: either the old or the new content survives.
bool replaceFile(std::string_view path, std::string_view data);
bool appendFile(std::string_view path, std::string_view data);

// Never removes a folder.
bool deleteFile(std::string_view path);
// Never replaces an existing target.
bool renameFile(std::string_view from, std::string_view to);
// Keeps the source's mtime; refuses a target that is the source itself.
bool copyFile(std::string_view from, std::string_view to, bool failIfExists);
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

// Text of the last failed call of this thread (errno), for messages.
std::string lastErrorText();

} // namespace plat
