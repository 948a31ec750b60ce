#pragma once
// Playlists that programs of this system write: UTF-8 text (always for
// ".m3u8", with a byte-order mark, or whenever the bytes are valid UTF-8
// holding any non-ASCII byte) naming files by POSIX paths, relative paths
// with slashes or "file://" addresses with percent escapes. The load button
// turns such a list into an index pair of the program's own (Windows-1252,
// Windows paths); a list in Windows-1252 with Windows paths is none of them
// and is read as it stands. Plain byte strings, no window.
#include <string>
#include <string_view>

namespace mp3index {

inline constexpr std::string_view kBOM = "\xEF\xBB\xBF";

struct Listenart {
    bool utf8 = false;      // its text is UTF-8
    bool plattform = false; // it must be converted: UTF-8, or an entry in this system's form
};

// True for a name ending in ".m3u8" (any letter case).
bool istM3U8(std::string_view name);

// What the list `datei` is; false when it cannot be read.
bool listenart(std::string_view datei, Listenart& art);

// The program's path of one entry line of a platform playlist (trimmed;
// UTF-8 when `utf8`, else Windows-1252). `ordnerHost` is the host folder
// that relative entries start from. Empty when the entry names no file the
// program can hold: another kind of address, an escape that decodes to no
// name, a folder, or a name with characters that Windows-1252 lacks or that
// a Windows name cannot hold.
std::string eintragspfad(std::string_view zeile, bool utf8, std::string_view ordnerHost);

// An entry as the end message names it: a "file://" address as the path it
// stands for, every character the program cannot show as "?".
std::string eintragsname(std::string_view zeile, bool utf8);

// A text line of such a list (a title) in the program's text: UTF-8
// decoded, what Windows-1252 lacks as "?".
std::string listentext(std::string_view zeile, bool utf8);

} // namespace mp3index
