/*
 * Implements the rules of the name and tag tools: the checks of a row of four choice lists, the
 * lookup of a tag field by its list entry, the byte-by-byte split of a file name at the enabled
 * separators, a name joined from tag fields and the search for a free target path. The split and
 * the build both resolve entries through feld, so an entry it does not know leaves its value
 * unused.
 */
#include "maintenance/namensregeln.h"

#include "maintenance/str2verzeichnis.h"
#include "platform/text.h"

namespace spezial {

namespace txt = plat::text;

namespace {

constexpr int kein = -1; // no character

// Goes through unsigned char, so bytes above 127 give 128 to 255 and never equal kein.
int zeichen(char c) { return static_cast<unsigned char>(c); }

// The separator of part k (1..3) while its edit is enabled and holds one.
int trenner(const Zerlegung& z, int k) {
    // Part 4 and later have no separator and run to the end of the name.
    if (k < 1 || k > 3) return kein;
    const std::string& s = z.separator[static_cast<size_t>(k - 1)];
    if (!z.separatorAn[static_cast<size_t>(k - 1)] || s.empty()) return kein;
    return zeichen(s[0]);
}

const std::string& teilwahl(const Zerlegung& z, int k) { return z.wahl[static_cast<size_t>(k < 4 ? k - 1 : 3)]; }

void setze(Tagfelder& f, std::string_view eintrag, std::string wert) {
    if (std::string* ziel = feld(f, eintrag)) *ziel = std::move(wert);
}

} // namespace

bool leer(std::string_view listentext) { return txt::blankOnly(listentext); }

bool separatorFehlt(const std::array<std::string, 4>& listen, const std::array<std::string, 3>& separatoren) {
    // List k+1 needs separator k; list 1 is never checked.
    for (size_t k = 1; k < 4; ++k)
        if (!leer(listen[k]) && separatoren[k - 1].empty()) return true;
    return false;
}

bool doppeltGewaehlt(const std::array<std::string, 4>& listen) {
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
            if (!leer(listen[a]) && listen[a] == listen[b]) return true;
    return false;
}

// ' Titel ' and 'TITEL' pick the same field, because the entry is trimmed and folded first.
std::string* feld(Tagfelder& f, std::string_view eintrag) {
    const std::string name = txt::fold(txt::trimView(eintrag));
    if (name == "TITEL") return &f.titel;
    if (name == "ARTIST") return &f.artist;
    if (name == "ALBUM") return &f.album;
    if (name == "KOMMENTAR") return &f.kommentar;
    if (name == "TRACKNR") return &f.tracknr;
    return nullptr;
}

const std::string* feld(const Tagfelder& f, std::string_view eintrag) {
    return feld(const_cast<Tagfelder&>(f), eintrag);
}

Tagfelder dateinamezerlegen(std::string_view name, const Zerlegung& z) {
    Tagfelder f;
    if (txt::blankOnly(name)) return f;
    int k = 1;
    std::string cur;
    // The separator that ended the previous part, or none once the current
    // part has taken a character: repeated separators right after a split
    // are skipped.
    int prev = z.separator[0].empty() ? kein : zeichen(z.separator[0][0]);
    const size_t L = name.size();
    // With separator 1 '-' enabled, lists Artist and Titel, and separator 2 empty, 'A-B' ends part
    // 1 at i = 2 with artist 'A', and the last byte gives titel 'B'. 'A--B' gives the same,
    // because the repeated '-' equals prev and is skipped.
    for (size_t i = 1; i <= L; ++i) {
        const int c = zeichen(name[i - 1]);
        const int sep = trenner(z, k);
        if (c != sep && i < L) {
            if (c != prev) {
                cur += name[i - 1];
                prev = kein;
            }
            continue;
        }
        // If part 1 never ended, the whole name, last byte included, goes to the wahlsonst field:
        // 'Song' without a '-' sets that field to 'Song'.
        if (k == 1 && i == L) {
            setze(f, z.wahlsonst, cur + name[i - 1]);
        } else if (i < L) {
            setze(f, teilwahl(z, k), cur);
        } else {
            // A last byte that repeats the separator just split at becomes a space, which the
            // final trim removes: 'A--' leaves the second field empty.
            setze(f, teilwahl(z, k), cur + (c == prev ? ' ' : name[i - 1]));
        }
        // A separator right after a separator, or at the very start, starts
        // no new part.
        if (i > 1 && zeichen(name[i - 2]) != prev) {
            prev = sep;
            cur.clear();
            ++k;
        }
    }
    for (std::string* s : {&f.titel, &f.artist, &f.album, &f.kommentar, &f.tracknr}) *s = txt::trim(*s);
    return f;
}

Neuername dateinamebauen(const Namensaufbau& a, const Tagfelder& f) {
    Neuername n;
    const auto wert = [&](const std::string& wahl) {
        const std::string* p = feld(f, wahl);
        std::string w = p ? txt::trim(*p) : std::string();
        if (!w.empty() && reinigen(w).empty()) {
            n.ungeeignet = true;
            w.clear();
        }
        return w;
    };
    std::string name = txt::trim(a.pretext);
    const std::string erstes = wert(a.wahl[0]);
    if (!erstes.empty()) name += erstes;
    else n.vollstaendig = false;
    name = txt::trim(name);
    for (size_t k = 1; k < 4; ++k) {
        if (leer(a.wahl[k])) continue;
        const std::string w = wert(a.wahl[k]);
        if (w.empty()) {
            n.vollstaendig = false;
        } else {
            // The separator's whole text, with a space on each side, is added only when the name
            // already holds something. Artist 'Abba', titel 'SOS' and separator '-' give 'Abba -
            // SOS'; without the artist the name is just 'SOS'.
            if (a.separatorAn[k - 1] && !name.empty()) name += " " + a.separator[k - 1] + " ";
            name += w;
        }
        name = txt::trim(name);
    }
    n.name = str2verzeichnis(name);
    return n;
}

std::string kandidat(std::string_view ordner, std::string_view name, unsigned long long n) {
    std::string k(ordner);
    k += '\\';
    k += name;
    // n = 2 in C:\Musik for Abba gives C:\Musik\Abba(2).mp3.
    if (n > 0) k += "(" + std::to_string(n) + ")";
    k += ".mp3";
    return k;
}

bool dieselbe(std::string_view a, std::string_view b) { return txt::equalsNoCaseAscii(a, b); }

std::string zielwaehlen(std::string_view ordner, std::string_view pfad, std::string_view name,
                        const std::function<bool(std::string_view)>& existiert) {
    // n counts up from 0 with no bound. A candidate equal to pfad is taken even though it exists,
    // so a file that already bears the name keeps it.
    for (unsigned long long n = 0;; ++n) {
        std::string k = kandidat(ordner, name, n);
        if (dieselbe(k, pfad) || !existiert(k)) return k;
    }
}

} // namespace spezial
