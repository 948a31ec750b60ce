/*
 * Decides whether a playlist must be converted and turns its entry lines into paths the program
 * can hold. `listenart` reads the whole list once: it strips a byte-order mark from the first
 * line, checks every line as strict UTF-8 and notes any POSIX-style entry. `eintragspfad` sorts
 * each trimmed line with `form`. It then sends "file:" addresses through `urlPfad`, and absolute
 * and relative paths into `programmpfad`, which normalizes them and maps them to a Windows path.
 * `eintragsname` and `listentext` only convert text for display.
 */
#include "app/index/plattformliste.h"

#include "app/index/indexfile.h"
#include "platform/cp1252.h"
#include "platform/text.h"
#include "platform/winpath.h"

#include <vector>

namespace mp3index {

namespace txt = plat::text;

namespace {

// The kinds of a trimmed line; `form` tests them in a fixed order, so a line that starts with
// "file:" is a `DateiURL` before any scheme or drive test.
enum class Form { Leer, Kommentar, DateiURL, AndereURL, Windows, Absolut, Relativ };

bool buchstabe(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a trimmed line of a list is.
Form form(std::string_view t) {
    if (t.empty()) return Form::Leer;
    if (t[0] == '#') return Form::Kommentar;
    if (txt::startsWithNoCaseAscii(t, "file:")) return Form::DateiURL;
    if (buchstabe(t[0])) {
        size_t j = 1;
        while (j < t.size() && (buchstabe(t[j]) || (t[j] >= '0' && t[j] <= '9') || t[j] == '+' || t[j] == '-' ||
                                t[j] == '.'))
            ++j;
        // "C:" is a drive, "http://" an address.
        if (j >= 2 && t.substr(j, 3) == "://") return Form::AndereURL;
        if (t.size() >= 2 && t[1] == ':') return Form::Windows;
    }
    // A line starting with a backslash (a rooted or "\\" path) counts as Windows, not POSIX.
    if (t[0] == '\\') return Form::Windows;
    if (t[0] == '/') return Form::Absolut;
    return Form::Relativ;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool gueltigesUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) { ++i; continue; }
        size_t laenge;
        char32_t cp;
        // These lead-byte ranges leave out continuation bytes, C0 and C1 (always overlong) and F5
        // upward; `cp` starts with the lead byte's payload bits.
        if (b >= 0xC2 && b <= 0xDF) { laenge = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { laenge = 3; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { laenge = 4; cp = b & 0x07; }
        else return false;
        if (i + laenge > n) return false;
        for (size_t k = 1; k < laenge; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        // E0 80 80 decodes to 0 and is rejected as overlong; ED A0 80 gives 0xD800, a surrogate.
        if ((laenge == 3 && cp < 0x800) || (laenge == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += laenge;
    }
    return true;
}

int hexwert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The host path (UTF-8 bytes) of a "file:" address: "file:///p",
// "file://localhost/p" or "file:/p", percent escapes decoded. False for
// another host, a malformed escape or no path.
bool urlPfad(std::string_view t, bool utf8, std::string& host) {
    const std::string roh = utf8 ? std::string(t) : plat::cp1252ToUtf8(t);
    // `form` has already matched "file:" in any case, so dropping five bytes leaves the rest.
    std::string_view rest = std::string_view(roh).substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t schraeg = rest.find('/');
        if (schraeg == std::string_view::npos) return false;
        const std::string_view rechner = rest.substr(0, schraeg);
        if (!rechner.empty() && !txt::equalsNoCaseAscii(rechner, "localhost")) return false;
        rest.remove_prefix(schraeg);
    }
    if (rest.empty() || rest[0] != '/') return false;
    host.clear();
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            host += rest[i];
            continue;
        }
        // Both hex digits must exist: "%20" adds a space, while "%2" at the end or "%zz" fails.
        // Decoded bytes are appended raw.
        const int hoch = i + 2 < rest.size() ? hexwert(rest[i + 1]) : -1;
        const int tief = i + 2 < rest.size() ? hexwert(rest[i + 2]) : -1;
        if (hoch < 0 || tief < 0) return false;
        host += static_cast<char>(hoch << 4 | tief);
        i += 2;
    }
    return true;
}

// The program's path of an absolute host path (UTF-8), "" when it names a
// folder or a name the program cannot hold.
std::string programmpfad(std::string_view host) {
    std::vector<std::string_view> teile;
    size_t anfang = 0;
    std::string_view letzter;
    // The extra pass with i equal to the size closes the last segment. ".." drops the previous
    // segment but never climbs above the root.
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host[i] != '/') continue;
        const std::string_view teil = host.substr(anfang, i - anfang);
        letzter = teil;
        anfang = i + 1;
        if (teil.empty() || teil == ".") continue;
        if (teil == "..") {
            if (!teile.empty()) teile.pop_back();
            continue;
        }
        teile.push_back(teil);
    }
    // A trailing "/", "." or ".." names a folder.
    if (letzter.empty() || letzter == "." || letzter == ".." || teile.empty()) return {};
    std::string normal;
    for (std::string_view t : teile) normal.append("/").append(t);
    // A NUL can only arrive here from a "%00" escape.
    if (normal.find('\0') != std::string::npos) return {};
    std::string w = plat::winPath(normal);
    // The layer shows what no Windows name holds as "?", itself forbidden.
    if (w.empty() || w.find('?') != std::string::npos) return {};
    return w;
}

} // namespace

bool istM3U8(std::string_view name) {
    return name.size() >= 5 && txt::equalsNoCaseAscii(name.substr(name.size() - 5), ".m3u8");
}

bool listenart(std::string_view datei, Listenart& art) {
    art = {};
    LineReader in;
    if (!in.open(datei)) return false;
    bool bom = false, gueltig = true, nichtAscii = false, posix = false, erste = true;
    std::string zeile;
    while (in.readLine(zeile)) {
        std::string_view z = zeile;
        // Only the first line may carry the mark; it is stripped before validation.
        if (erste && z.substr(0, kBOM.size()) == kBOM) {
            bom = true;
            z.remove_prefix(kBOM.size());
        }
        erste = false;
        for (char c : z)
            if (static_cast<unsigned char>(c) >= 0x80) nichtAscii = true;
        // Once one line is invalid, the whole list is not UTF-8 by content.
        if (gueltig && !gueltigesUtf8(z)) gueltig = false;
        const std::string_view t = txt::trimView(z);
        const Form f = form(t);
        // A "/music/a.mp3" entry or "sub/a.mp3" sets `posix`; "sub\a.mp3" does not.
        if (f == Form::Absolut || f == Form::DateiURL || (f == Form::Relativ && t.find('/') != std::string_view::npos))
            posix = true;
    }
    if (in.failed()) return false;
    // An ASCII-only list with "/music/a.mp3" gives `utf8` false but `plattform` true.
    art.utf8 = istM3U8(datei) || bom || (gueltig && nichtAscii);
    art.plattform = art.utf8 || posix;
    return true;
}

std::string eintragspfad(std::string_view zeile, bool utf8, std::string_view ordnerHost) {
    const std::string_view t = txt::trimView(zeile);
    switch (form(t)) {
    case Form::Leer:
    case Form::Kommentar:
    case Form::AndereURL: return {};
    case Form::DateiURL: {
        std::string host;
        if (!urlPfad(t, utf8, host)) return {};
        return programmpfad(host);
    }
    case Form::Windows: {
        if (!utf8) return std::string(t);
        bool ganz = true;
        // `ganz` turns false when a character has no Windows-1252 form; such an entry is dropped
        // rather than written with "?".
        std::string w = plat::utf8ToCp1252(t, '?', &ganz);
        return ganz ? w : std::string();
    }
    case Form::Absolut: return programmpfad(utf8 ? std::string(t) : plat::cp1252ToUtf8(t));
    case Form::Relativ: {
        // Without a base folder, a relative entry has nothing to start from.
        if (ordnerHost.empty()) return {};
        std::string rel = utf8 ? std::string(t) : plat::cp1252ToUtf8(t);
        // Lists of either system are read: a backslash separates here too.
        for (char& c : rel)
            if (c == '\\') c = '/';
        return programmpfad(std::string(ordnerHost) + "/" + rel);
    }
    }
    return {};
}

std::string eintragsname(std::string_view zeile, bool utf8) {
    const std::string_view t = txt::trimView(zeile);
    std::string host;
    std::string name = form(t) == Form::DateiURL && urlPfad(t, utf8, host) ? plat::utf8ToCp1252(host, '?')
                                                                         : listentext(t, utf8);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return name;
}

std::string listentext(std::string_view zeile, bool utf8) {
    return utf8 ? plat::utf8ToCp1252(zeile, '?') : std::string(zeile);
}

} // namespace mp3index
