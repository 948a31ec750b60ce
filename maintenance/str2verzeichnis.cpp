#include "maintenance/str2verzeichnis.h"

#include "platform/text.h"

namespace spezial {

namespace txt = plat::text;

bool behalten(unsigned char c) {
    if (c == ' ') return true;
    // Control characters, DEL and the five codes Windows-1252 leaves
    // undefined are no characters of a name.
    if (c < 32 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return false;
    // What Windows refuses in a name, the platform layer's set.
    switch (c) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|': return false;
    default: return true;
    }
}

std::string reinigen(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : txt::trimView(s)) {
        if (behalten(static_cast<unsigned char>(c))) r += c;
        else if (!r.empty() && r.back() != ' ') r += ' ';
    }
    // Windows drops dots and blanks at the end of a name, so "Vol." and
    // "Vol" would be one folder there; a dot in front hides a name on this
    // system; and ".." must never be a name at all.
    const size_t anfang = r.find_first_not_of(". ");
    if (anfang == std::string::npos) return {};
    const size_t ende = r.find_last_not_of(". ");
    return r.substr(anfang, ende - anfang + 1);
}

std::string str2verzeichnis(std::string_view s) {
    const std::string_view t = txt::trimView(s);
    if (t.size() < 4) return {};
    const std::string gross = txt::fold(t);
    for (const char* wort : {"HTTP", "WWW", "UPLOAD", "UPPED"})
        if (gross.find(wort) != std::string::npos) return {};
    return reinigen(t);
}

} // namespace spezial
