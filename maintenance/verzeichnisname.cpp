/*
 * Cleans a text into a folder or file name by keeping only the characters imNamenErlaubt allows
 * and turning each run of other characters into one blank. A text shorter than 4 characters after
 * trimming, or one containing a download-site word, gives an empty string.
 */
#include "maintenance/verzeichnisname.h"

#include "platform/text.h"

namespace sortierung {

namespace txt = plat::text;

bool imNamenErlaubt(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '-' || c == '_') return true;
    if (c >= '0' && c <= '9') return true;
    if (u >= 64 && u <= 90) return true; // "@" and A to Z
    if (c >= 'a' && c <= 'z') return true;
    switch (u) {
    case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC: case 0xDF:
        return true;
    default:
        return false;
    }
}

std::string str2verzeichnis(std::string_view s) {
    const std::string_view t = txt::trimView(s);
    if (t.size() < 4) return {};
    // Release names of download sites make no folder.
    for (std::string_view wort : {"HTTP", "WWW", "UPLOAD", "UPPED"})
        if (txt::containsFolded(t, wort)) return {};
    std::string r;
    r.reserve(t.size());
    for (char c : t) {
        if (imNamenErlaubt(c)) r += c;
        else if (!r.empty() && r.back() != ' ') r += ' ';
    }
    // Example: "AC/DC Live!" becomes "AC DC Live " in the loop, and the trim drops the blank left
    // by the final "!". Blanks in the text itself are kept as they are, so two blanks stay two.
    return txt::trim(r);
}

} // namespace sortierung
