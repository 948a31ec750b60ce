#pragma once
// The MP3 index pair on disk: the ".M3U" file with its "#EXTINF" title lines
// and path lines, and the line-parallel ".ALB" file with one information
// record per entry. Plain byte strings, no window: the main window's loader
// puts what this reads into its grid.
#include "platform/files.h"

#include <cstdint>
#include <deque>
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
    // True once a read failed: the lines handed out so far are not the whole
    // file, so nothing may be written from them as if they were.
    bool failed() const { return failed_; }

private:
    bool fill();
    plat::FileHandle file_;
    std::string name_;
    std::string buf_;
    size_t pos_ = 0;
    int64_t offset_ = 0;
    int64_t size_ = -1; // at the open; a file that grows is read on all the same
    bool exhausted_ = false;
    bool failed_ = false;
};

// Test seam: answers true for a read of `datei` at `offset` that is to fail,
// as a failing disk does.
extern std::function<bool(std::string_view datei, int64_t offset)> lesefehler;

// The field separator of the information record.
inline constexpr char kFeldtrenner = '\xA1';

// The fields of a complete information record in their order; field 8, the
// single blank, is not among them since it never varies.
struct Albfelder {
    std::string album, laenge, version, layer, modus, samplingrate, bitrate;
    std::string wertung, gruppe, datum, track;
};
// A text as it may stand in one line of the pair: a line break would end
// the line early and shift every later line against its partner, so it goes.
std::string zeilentext(std::string_view s);
// The text of one field as it may stand in a record: a 0xA1 would end the
// field early and a line break would end the ".ALB" line, so both go.
std::string feldtext(std::string_view s);
// The complete record: the twelve fields, each ended by 0xA1. Every writer
// of a record builds it here, so no field can shift the ones after it.
std::string albzeile(const Albfelder& f);

// The ".ALB" name of an ".M3U" name: its last four characters replaced by
// ".alb" (the extension itself is not looked at).
std::string albName(std::string_view m3uName);
// A title line: its first seven characters, upper-cased, are "#EXTINF".
bool isTitleLine(std::string_view line);

// What a line of an ".M3U" after its header is to every reader and writer
// of the pair.
enum class M3UArt {
    Titel,    // a title line
    Eintrag,  // an entry line: it pairs with the next ".ALB" line
    Nachlauf, // a blank line after the last entry line: no entry
};

// Reads the lines after the header of an ".M3U" and tells what each is.
// Lists of other programs often end in an empty line, which names no file:
// blank lines after the last entry line are no entries. A blank line before
// a later entry line stays one, so pairs written with it stay parallel. To
// tell the two apart, the lines after a blank line are read ahead up to the
// next entry line.
class M3UZeilen {
public:
    explicit M3UZeilen(LineReader& in) : in_(in) {}
    // The next line and what it is; false when no line is left.
    bool naechste(std::string& line, M3UArt& art);

private:
    LineReader& in_;
    std::deque<std::string> voraus_;
    M3UArt leer_ = M3UArt::Eintrag; // what the blank lines read ahead are
};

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
// be opened or read, a header is wrong or the line counts disagree; the entries
// handed over before such a failure stay handed over. Never writes a file.
bool readPair(std::string_view m3uName, std::string_view albName, const EntrySink& sink, std::string& err);

// Writes `albName` with "#EXTALB" and one dummy album line per line of the
// ".M3U" file that the reader counts as an entry (M3UArt::Eintrag). Written
// beside and renamed over, so a failure leaves no half file. False when the
// ".M3U" file cannot be read or the ".ALB" file cannot be written.
bool writeDummyAlb(std::string_view m3uName, std::string_view albName);

} // namespace mp3index
