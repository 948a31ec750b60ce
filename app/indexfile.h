#pragma once
// The MP3 index pair on disk: the ".M3U" file with its "#EXTINF" title lines
// and path lines, and the line-parallel ".ALB" file with one information
// record per entry. Plain byte strings, no window: the main window's loader
// puts what this reads into its grid.
#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mp3index {

inline constexpr std::string_view kDummyAlbum = "Dummy-Album (by Sonbrix Import)";

// Reads a text file line by line in one pass. CR LF, a lone LF and a lone
// CR each end a line, so files from any system pair up the same way; every
// other byte (a NUL included) stays in the line. No length limit per line.
class LineReader {
public:
    bool open(std::string_view winPath);
    // False when no byte is left.
    bool readLine(std::string& line);
    // True when no byte is left (the text file's Eof).
    bool eof();

private:
    bool fill();
    plat::FileHandle file_;
    std::string buf_;
    size_t pos_ = 0;
    int64_t offset_ = 0;
    bool exhausted_ = false;
};

// The ".ALB" name of an ".M3U" name: its last four characters replaced by
// ".alb" (the extension itself is not looked at).
std::string albName(std::string_view m3uName);
// A title line: its first seven characters, upper-cased, are "#EXTINF".
bool isTitleLine(std::string_view line);
// The display title of a title line: the text after its first comma,
// trimmed; empty without a comma.
std::string titleOfLine(std::string_view line);
// The title of an entry without one: the text after the last backslash less
// its last four characters; empty without a backslash or for four or fewer.
std::string titleOfPath(std::string_view path);
// Field `n` (1-based) of an information record, each field ended by the
// byte 0xA1; a record without that byte is its own field 1; empty beyond
// the fields present. The same reading as TMainform::getfield, as a view.
std::string_view recordField(std::string_view record, int n);
// A header line: equal to `header` after upper-casing, nothing trimmed.
bool isHeader(std::string_view line, std::string_view header);

// Receives one entry: display title, path line as read, record line as read.
using EntrySink = std::function<void(std::string&& title, std::string&& path, std::string&& record)>;

// Reads the pair in step and hands every entry to `sink`, in file order.
// False with the reason in `err` (the program's own text) when a file cannot
// be opened, a header is wrong or the line counts disagree; the entries
// handed over before such a failure stay handed over. Never writes a file.
bool readPair(std::string_view m3uName, std::string_view albName, const EntrySink& sink, std::string& err);

// Writes `albName` with "#EXTALB" and one dummy album line per line of the
// ".M3U" file that the reader counts as an entry (every line after the
// first that is no title line). Written beside and renamed over, so a
// failure leaves no half file. False when the ".M3U" file cannot be read or
// the ".ALB" file cannot be written.
bool writeDummyAlb(std::string_view m3uName, std::string_view albName);

} // namespace mp3index
