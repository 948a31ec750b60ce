// The INI form of the special-functions option files, free of the window.
#include "maintenance/spezialkonfig.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace txt = plat::text;

namespace spezialkonfig {

// Each section header ends in CR LF, so the text comes out with Windows line ends.
void Schreiber::abschnitt(std::string_view name) {
    text += "[";
    text += name;
    text += "]\r\n";
}
// The key and value are written exactly as given, with no quoting. The reader takes everything
// after the first '=' back as the value.
void Schreiber::wert(std::string_view key, std::string_view value) {
    text += key;
    text += "=";
    text += value;
    text += "\r\n";
}
// Switches are written as "1" or "0". `schalter` reads any nonzero number back as true.
void Schreiber::wert(std::string_view key, bool value) { wert(key, std::string_view(value ? "1" : "0")); }
void Schreiber::wert(std::string_view key, int value) { wert(key, std::string_view(std::to_string(value))); }

// Lines before the first section header are ignored, and so are blank lines, lines starting with
// ';' and lines without '='. Section and key are stored upper-cased, so lookups ignore ASCII case.
// The value is not trimmed: " verz1 = C:\a" under "[spezial1]" is stored as " C:\a" under SPEZIAL1
// and VERZ1.
Leser::Leser(std::string_view data) {
    std::string abschnitt;
    bool imAbschnitt = false;
    for (const std::string& zeile : plat::splitLines(data)) {
        const std::string_view t = txt::trimView(zeile);
        // A line that starts with '[' but has no ']' falls through and is treated as an ordinary
        // key line.
        if (!t.empty() && t[0] == '[') {
            const size_t zu = t.find(']');
            if (zu != std::string_view::npos) {
                // The name between the brackets is trimmed, so "[ Spezial3 ]" opens SPEZIAL3.
                // Anything after ']' is ignored.
                abschnitt = txt::upperAscii(txt::trimView(t.substr(1, zu - 1)));
                imAbschnitt = true;
                continue;
            }
        }
        if (!imAbschnitt || t.empty() || t[0] == ';') continue;
        const size_t gleich = zeile.find('=');
        if (gleich == std::string::npos) continue;
        const std::string key = txt::upperAscii(txt::trimView(std::string_view(zeile).substr(0, gleich)));
        if (key.empty()) continue;
        // The first of two equal keys counts, as with the profile reader.
        werte_.emplace(abschnitt + "\x01" + key, zeile.substr(gleich + 1));
    }
}

// The \x01 between section and key keeps "A" plus "BC" apart from "AB" plus "C". The returned
// pointer stays valid only while this reader lives.
const std::string* Leser::finde(std::string_view section, std::string_view key) const {
    auto it = werte_.find(txt::upperAscii(section) + "\x01" + txt::upperAscii(key));
    return it == werte_.end() ? nullptr : &it->second;
}

std::string Leser::text(std::string_view section, std::string_view key, std::string_view def) const {
    const std::string* v = finde(section, key);
    return v ? *v : std::string(def);
}

// Numbers are read as the profile reader reads them: without the blanks
// around them, and one beyond the range of an Integer is none.
int Leser::zahl(std::string_view section, std::string_view key, int def) const {
    // A missing key, a non-number or an out-of-range value gives `def`.
    const std::string* v = finde(section, key);
    int n = 0;
    if (!v || !plat::iniParseInt(txt::trimView(*v), n)) return def;
    return n;
}

// "2" reads as true, while "yes" is no number and gives `def`.
bool Leser::schalter(std::string_view section, std::string_view key, bool def) const {
    const std::string* v = finde(section, key);
    int n = 0;
    if (!v || !plat::iniParseInt(txt::trimView(*v), n)) return def;
    return n != 0;
}

// Every missing or unreadable key gets the default named in its call. The ignore and Trenn entries
// fall back to the values the fresh `Satz` already holds.
Satz lesen(std::string_view data) {
    const Leser ini(data);
    Satz z;
    // A folder list ends at the first key that is missing or blank, or
    // after the last key read.
    auto liste = [&ini](std::string_view key, auto&& nimm) {
        // With Verz1 and Verz2 set and Verz3 blank, Verz4 and later keys are never read.
        for (int k = 1; k <= kHoechstzahlListe; ++k) {
            std::string v = ini.text("Spezial1", std::string(key) + std::to_string(k), "");
            if (txt::blankOnly(v)) break;
            // `v` is not blank here, so it is not empty. "C:\Musik" becomes "C:\Musik\".
            if (v.back() != '\\') v += '\\';
            nimm(std::move(v));
        }
    };
    liste("Verz", [&z](std::string&& v) {
        // A leading '!' marks the folder as `unter`; the rest is trimmed. "!D:\a\" gives "D:\a\"
        // with `unter` true.
        const bool unter = v[0] == '!';
        if (unter) v = txt::trim(v.substr(1));
        z.verzeichnisse.push_back({std::move(v), unter});
    });
    liste("bevVerz", [&z](std::string&& v) { z.bevorzugt.push_back(std::move(v)); });

    z.automatik = ini.schalter("Spezial1", "automatik", false);
    z.bevorzugen = ini.schalter("Spezial1", "bevorzugen", false);
    z.tagsueberschreiben = ini.schalter("Spezial1", "Tagsueberschreiben", false);
    z.ignorieren = ini.schalter("Spezial1", "ignorieren", true);
    for (int i = 0; i < 6; ++i)
        z.ignore[static_cast<size_t>(i)] =
            ini.text("Spezial1", "ignore" + std::to_string(i + 1), z.ignore[static_cast<size_t>(i)]);
    z.proz = ini.text("Spezial1", "proz", "");
    z.mingroe = ini.text("Spezial1", "mingroe", "");
    z.reihenfolge = ini.schalter("Spezial1", "Reihenfolge", false);
    z.plausibel = ini.schalter("Spezial1", "Plausibel", true);
    z.plausibel2 = ini.schalter("Spezial1", "Plausibel2", true);

    for (int i = 0; i < 4; ++i)
        z.trenn[static_cast<size_t>(i)] =
            ini.text("Spezial2", "Trenn" + std::to_string(i + 1), z.trenn[static_cast<size_t>(i)]);
    z.minzeichen = ini.text("Spezial2", "Minzeichen", "3");
    z.zielverzeingabe2 = ini.text("Spezial2", "zielverzeingabe2", "");
    z.usequell2 = ini.schalter("Spezial2", "usequell2", true);

    // A position outside its list keeps the default.
    auto position = [&ini](std::string_view section, std::string_view key, int def, int eintraege) {
        // Accepted positions run from -1 to `eintraege` - 1. With 5 entries, a stored 5 or -2
        // falls back to `def`.
        const int p = ini.zahl(section, key, def);
        return p < -1 || p >= eintraege ? def : p;
    };
    auto reihe = [&](std::string_view section, std::array<int, 4>& w) {
        // Each Wahl key's fallback is the value already in `w`. It is bounded by the entry count
        // of its own list.
        for (int i = 0; i < 4; ++i)
            w[static_cast<size_t>(i)] = position(section, "Wahl" + std::to_string(i + 1), w[static_cast<size_t>(i)],
                                                 kWahlEintraege[i]);
    };
    reihe("Spezial3", z.wahl);
    // A missing separator becomes "-".
    for (int i = 0; i < 3; ++i) z.sep[static_cast<size_t>(i)] = ini.text("Spezial3", "Sep" + std::to_string(i + 1), "-");
    z.wahlsonst = position("Spezial3", "Wahlsonst", 0, kWahlsonstEintraege);
    z.ueberschreiben = ini.schalter("Spezial3", "ueberschreiben", false);
    z.id3v2erstellen = ini.schalter("Spezial3", "id3v2erstellen", true);
    z.id3v2loeschen = ini.schalter("Spezial3", "id3v2loeschen", false);

    reihe("Spezial4", z.nwahl);
    z.pretext = ini.text("Spezial4", "Pretext", "");
    for (int i = 0; i < 3; ++i)
        z.nsep[static_cast<size_t>(i)] = ini.text("Spezial4", "Sep" + std::to_string(i + 1), "-");
    z.auchwennnichtalle = ini.schalter("Spezial4", "auch_wenn_nicht_alle", true);
    z.nurdateinamensrep = ini.schalter("Spezial4", "nur_dateinamensrep", false);
    z.nurdateinamensrepzeichen = ini.text("Sepezial4", "nur_dateinamensrep_zeichen", "~");

    z.sort = position("Spezial5", "Sort", 0, kSortEintraege);
    z.zielverzeingabe1 = ini.text("Spezial5", "zielverzeingabe1", "");
    z.usequell1 = ini.schalter("Spezial5", "usequell1", true);
    z.inhaltpruefen = ini.schalter("Spezial6", "inhaltpruefen", true);
    return z;
}

// The content goes into a temporary file beside the target and is synced before it replaces the
// target. On any failure the temporary file is deleted and the old file is left untouched.
// Schreibfehler means the new content could not be written; Ersetzfehler means it was written but
// could not take the old file's place.
Ergebnis schreiben(const std::string& filename, std::string_view inhalt) {
    plat::FileHandle h;
    const std::string temp = plat::createTemporaryBeside(filename, h);
    if (temp.empty()) return Ergebnis::Schreibfehler;
    const bool geschrieben = h.writeAt(0, inhalt.data(), inhalt.size()) && h.sync();
    h.close();
    if (!geschrieben) {
        plat::deleteFile(temp);
        return Ergebnis::Schreibfehler;
    }
    if (!plat::commitTemporary(temp, filename)) {
        plat::deleteFile(temp);
        return Ergebnis::Ersetzfehler;
    }
    return Ergebnis::Ok;
}

} // namespace spezialkonfig

