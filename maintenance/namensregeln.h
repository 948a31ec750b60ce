#pragma once
// The window-free core of the two tools that carry names and tags into each
// other: the start checks of their rows of four choice lists, the split of a
// file name into tag fields, the name built from tag fields and the choice of
// a free target name. Pure
// functions over Windows-1252 texts, so the windows only bind them and the
// fuzzers reach them alone.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace spezial {

// ---- the choice rows

// A list that reads empty once trimmed is left blank (the blank entries of
// lists 2 to 4 are blanks only, of different lengths).
bool leer(std::string_view listentext);

// The start checks both tools share. `listen` are the four lists' texts,
// `separatoren` the three edits' texts.
// A chosen list 2, 3 or 4 whose separator edit before it is empty.
bool separatorFehlt(const std::array<std::string, 4>& listen, const std::array<std::string, 3>& separatoren);
// Two chosen lists showing the same entry (lists left blank never match).
bool doppeltGewaehlt(const std::array<std::string, 4>& listen);

// ---- the tag fields

struct Tagfelder {
    std::string titel, artist, album, kommentar, tracknr;
};
// The field an entry names ("Titel", "Artist", "Album", "Kommentar",
// "TrackNr", compared folded); null for a blank entry or any other text.
std::string* feld(Tagfelder& f, std::string_view eintrag);
const std::string* feld(const Tagfelder& f, std::string_view eintrag);

// ---- tags from a file name

struct Zerlegung {
    std::array<std::string, 4> wahl;       // texts of wahl1 to wahl4
    std::array<std::string, 3> separator;  // texts of Separator1 to separator3
    std::array<bool, 3> separatorAn{};     // whether each edit is enabled
    std::string wahlsonst;                 // text of wahlsonst
};
// Splits `name` (the file name without folder and extension) at the chosen
// separators into the fields of `z`; every field is emptied first and
// trimmed at the end.
Tagfelder dateinamezerlegen(std::string_view name, const Zerlegung& z);

// ---- a file name from tags

struct Namensaufbau {
    std::string pretext;                   // n_pretext
    std::array<std::string, 4> wahl;       // texts of n_wahl1 to n_wahl4
    std::array<std::string, 3> separator;  // texts of n_separator1 to n_separator3
    std::array<bool, 3> separatorAn{};     // whether each edit is enabled
};
struct Neuername {
    std::string name;          // cleaned (str2verzeichnis), without extension
    bool vollstaendig = true;  // every chosen field was there
    bool ungeeignet = false;   // a chosen field held only what no name can hold
};
// The name from the prefix and the chosen fields (trimmed), cleaned. A
// field of which cleaning leaves nothing (a tag in letters that Windows-1252
// lacks reads as question marks) counts as missing, so that it never leaves
// a bare separator behind.
Neuername dateinamebauen(const Namensaufbau& a, const Tagfelder& f);

// Candidate n of a new name in `ordner`: n 0 is ordner\name.mp3, n >= 1
// ordner\name(n).mp3.
std::string kandidat(std::string_view ordner, std::string_view name, unsigned long long n);
// The same path when the letters a to z are compared without regard to case.
bool dieselbe(std::string_view a, std::string_view b);
// The first candidate that does not exist or that is `pfad` itself.
std::string zielwaehlen(std::string_view ordner, std::string_view pfad, std::string_view name,
                        const std::function<bool(std::string_view)>& existiert);

} // namespace spezial
