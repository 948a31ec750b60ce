#include "maintenance/str2verzeichnis.h"

#include "platform/text.h"

namespace spezial {

namespace txt = plat::text;

bool behalten(unsigned char c) {
    if (c == ' ' || c == '-' || c == '_') return true;
    if (c >= '0' && c <= '9') return true;
    if (c >= 64 && c <= 90) return true;
    if (c >= 'a' && c <= 'z') return true;
    switch (c) {
    case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC: case 0xDF: return true;
    default: return false;
    }
}

std::string str2verzeichnis(std::string_view s) {
    const std::string_view t = txt::trimView(s);
    if (t.size() < 4) return {};
    const std::string gross = txt::fold(t);
    for (const char* wort : {"HTTP", "WWW", "UPLOAD", "UPPED"})
        if (gross.find(wort) != std::string::npos) return {};
    std::string r;
    r.reserve(t.size());
    for (char c : t) {
        if (behalten(static_cast<unsigned char>(c))) r += c;
        else if (!r.empty() && r.back() != ' ') r += ' ';
    }
    return txt::trim(r);
}

} // namespace spezial
