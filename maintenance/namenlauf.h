#pragma once
// One file's step of the two tools that carry names and tags into each
// other, on the real files: the start handlers run it for every row of the
// working set under the status window.
#include "maintenance/namensregeln.h"

#include <functional>
#include <string>
#include <string_view>

namespace spezial {

// Where a step reports: the status window's action text and log, and the
// crash breadcrumb.
struct Laufmeldungen {
    std::function<void(std::string_view)> aktion;
    std::function<void(std::string_view)> debug;
    std::function<void(std::string_view, std::string_view)> addlog;
};

// Title, artist, album, comment and track of one file (the program's tag
// reader).
using Tagleser = std::function<Tagfelder(const std::string&)>;

// The program's own: the status window `statusframe`, the breadcrumb of
// `Mainform`, and `TMainform::ReadHeaderall`.
Laufmeldungen statusmeldungen();
Tagleser headerleser();

struct Umbenennoptionen {
    Namensaufbau aufbau;
    bool auchwennnichtalle = true;
    bool nurdateinamensrep = false;
    std::string repzeichen = "~";
};
// Renames the file `pfad` after its tags within its folder, never over an
// existing file; a taken name gets "(n)".
void dateinamennachtragen_datei(const std::string& pfad, const Umbenennoptionen& o, const Tagleser& lesen,
                                const Laufmeldungen& m);

// For tests: runs after the test that the target is free and before the
// rename, with the target's path.
extern std::function<void(const std::string&)> vorUmbenennen;

struct Nachtragoptionen {
    Zerlegung zerlegung;
    bool ueberschreiben = false;
    bool id3v2erstellen = true;
    bool id3v2loeschen = false;
};
// Writes the fields split from the file name of `pfad` into its ID3v1 tag
// and, as chosen, its ID3v2 tag, through fresh process-wide tag objects.
void id3nachtragen_datei(const std::string& pfad, const Nachtragoptionen& o, const Tagleser& lesen,
                         const Laufmeldungen& m);

} // namespace spezial
