#pragma once
// The INI form of the special-functions option files. Values read back as
// exactly the text after "=", so a blank separator survives a save and a
// load; section and key names are compared without regard to case.
#include <array>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

namespace spezialkonfig {

// Keys read of each folder list, at most.
inline constexpr int kHoechstzahlListe = 1000;

struct Schreiber {
    std::string text;
    void abschnitt(std::string_view name);
    void wert(std::string_view key, std::string_view value);
    void wert(std::string_view key, const std::string& value) { wert(key, std::string_view(value)); }
    void wert(std::string_view key, const char* value) { wert(key, std::string_view(value)); }
    void wert(std::string_view key, bool value);
    void wert(std::string_view key, int value);
};

class Leser {
public:
    explicit Leser(std::string_view data);
    std::string text(std::string_view section, std::string_view key, std::string_view def) const;
    // A whole number; `def` when missing or none.
    int zahl(std::string_view section, std::string_view key, int def) const;
    // A whole number other than 0 is true; `def` when missing or none.
    bool schalter(std::string_view section, std::string_view key, bool def) const;

private:
    const std::string* finde(std::string_view section, std::string_view key) const;
    std::unordered_map<std::string, std::string> werte_;
};

// The entries of the window's drop-down lists.
inline constexpr int kWahlEintraege[4] = {5, 6, 6, 6}; // wahl1 .. wahl4, n_wahl1 .. n_wahl4
inline constexpr int kWahlsonstEintraege = 4;
inline constexpr int kSortEintraege = 6;

// One option set as a file gives it, every missing or unusable value
// replaced by the loader's default; list positions lie within their lists
// (or are -1, none chosen).
struct Satz {
    struct Ordner {
        std::string pfad;   // ends with a backslash
        bool unterordner;   // "!" in front: read with subfolders
    };
    std::vector<Ordner> verzeichnisse;    // "Verz" 1 .. at most 1000
    std::vector<std::string> bevorzugt;   // "bevVerz", each ending with a backslash
    bool automatik = false, bevorzugen = false, tagsueberschreiben = false, ignorieren = true;
    std::array<std::string, 6> ignore{"Various", "Track", "Audiotrack", "", "", ""};
    std::string proz, mingroe;
    bool reihenfolge = false, plausibel = true, plausibel2 = true;
    std::array<std::string, 4> trenn{"-", "_", "", ""};
    std::string minzeichen = "3", zielverzeingabe2;
    bool usequell2 = true;
    std::array<int, 4> wahl{1, 1, 0, 0};
    std::array<std::string, 3> sep{"-", "-", "-"};
    int wahlsonst = 0;
    bool ueberschreiben = false, id3v2erstellen = true, id3v2loeschen = false;
    std::array<int, 4> nwahl{1, 1, 0, 0};
    std::string pretext;
    std::array<std::string, 3> nsep{"-", "-", "-"};
    bool auchwennnichtalle = true, nurdateinamensrep = false;
    std::string nurdateinamensrepzeichen = "~";
    int sort = 0;
    std::string zielverzeingabe1;
    bool usequell1 = true, inhaltpruefen = true;
};
Satz lesen(std::string_view data);

enum class Ergebnis { Ok, Schreibfehler, Ersetzfehler };
// Writes beside `filename` and renames over it: the old file stays whole
// unless the new one is complete.
Ergebnis schreiben(const std::string& filename, std::string_view inhalt);

} // namespace spezialkonfig
