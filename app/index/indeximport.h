#pragma once
// Opening an index file from anywhere: recognising its format by its first
// line, copying a pair into the "\Playlists" folder, and converting the two
// foreign playlist formats (the "[PLAYLIST]" key=value lines and the XML
// playlist) into an index pair. Plain byte strings, no window: the main
// window's load button calls these and shows what they report.
//
// Every file written here is written beside its target and renamed over it,
// so a failure or a crash never leaves an existing file half written. A new
// pair goes through the same copies as the index rewrite (the pair's names
// with ".TMP" appended, ".M3U" copy first, ".M3U" replaced first), so a pair
// cut off between its two renames is finished by the next reader.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mp3index {

// The part of the first line that the format recognition looks at; a line
// longer than this is no format of ours anyway.
inline constexpr size_t kErsteZeileMax = 4096;

// The first line of `datei` (CR LF, LF or CR ended), at most kErsteZeileMax
// bytes of it; empty for an empty file. False when it cannot be opened.
bool ersteZeile(std::string_view datei, std::string& zeile);

enum class Indexformat { Eigenes, Playlist, XML, Unbekannt };

// The format of a first line that is already folded and trimmed.
Indexformat erkenneFormat(std::string_view gefaltet);

// The first seven characters of a file's first line equal `kopf` exactly
// (letter case counts); false also when the file cannot be read.
bool beginntMit(std::string_view datei, std::string_view kopf);

// Milliseconds of an XML Length element as whole seconds: the leading
// digits (blanks before them skipped; none count as 0) divided by 1000,
// rounded to the nearest integer, halves to the even neighbour.
int64_t xmlSekunden(std::string_view laenge);

struct Importergebnis {
    bool ok = false;
    bool quelle = false; // the failure: the source could not be read (else a target not written)
    std::string datei;   // on failure: the file that could not be read or written
    std::vector<std::string> uebergangen; // entries that name no file the program can hold
};

// Converts the "[PLAYLIST]" file `quelle` into the pair `m3u`/`alb`.
Importergebnis importierePlaylist(std::string_view quelle, std::string_view m3u, std::string_view alb);
// Converts the XML playlist `quelle` into the pair `m3u`/`alb`.
Importergebnis importiereXML(std::string_view quelle, std::string_view m3u, std::string_view alb);

struct Listenart;
// Converts the M3U list `quelle` of another program (see plattformliste.h)
// into the pair `m3u`/`alb`: titles decoded, every entry as the program's
// path (relative ones from the host folder `ordnerHost`), with a dummy
// album each. Entries that name no file the program can hold, and the
// list's other directives, are left out; the entries are named in
// `uebergangen`. `quelle` may be `m3u` itself.
Importergebnis importiereM3U(std::string_view quelle, const Listenart& art, std::string_view ordnerHost,
                            std::string_view m3u, std::string_view alb);

// Copies `quelle` to a temporary file beside `ziel` (the source's date kept);
// answers its name, "" when the copy failed (nothing is left behind then).
std::string kopiereBeside(std::string_view quelle, std::string_view ziel);
// Puts copies made by kopiereBeside in place: the pair's copies (either may
// be "") through the rewrite's copy names, ".M3U" first. False with the
// target that could not be replaced in `fehler`; a copy that was not yet
// put in place is removed then, except a ".ALB" copy whose ".M3U" already
// replaced its partner, which the next reader finishes.
bool paarEinsetzen(const std::string& m3uKopie, std::string_view m3u, const std::string& albKopie,
                   std::string_view alb, std::string& fehler);

// Test seam: runs between the steps of a new pair's placing with the step's
// name ("kopien", "m3u-ersetzt").
extern std::function<void(std::string_view schritt)> importschritt;

} // namespace mp3index
