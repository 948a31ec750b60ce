// The split of a file name into tag fields over arbitrary names and
// settings. The first bytes choose the four lists' entries, the three
// separators, which edits are enabled and the field for an unsplit name; the
// rest is the name. Every field must come out trimmed and made only of the
// name's own characters (a blank may stand for a dropped separator).
#include "maintenance/namensregeln.h"
#include "namen/wahllisten.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void pruefe(bool ok) {
    if (!ok) std::abort();
}
bool getrimmt(const std::string& s) {
    return s.empty() || (static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    using namespace spezial;
    Zerlegung z;
    for (int k = 1; k <= 4; ++k) {
        const auto& e = wahleintraege(k);
        z.wahl[static_cast<size_t>(k - 1)] = e[data[k - 1] % e.size()];
    }
    for (size_t s = 0; s < 3; ++s) {
        // Some edits empty, some with text set by an option file (longer).
        const uint8_t b = data[4 + s];
        z.separator[s] = b == 0 ? std::string() : b == 1 ? std::string("--") : std::string(1, static_cast<char>(b));
        z.separatorAn[s] = (data[7] >> s) & 1;
    }
    z.wahlsonst = wahleintraege(1)[data[8] % 4];
    const std::string name(reinterpret_cast<const char*>(data) + 9, size - 9);

    const Tagfelder f = dateinamezerlegen(name, z);
    for (const std::string* s : {&f.titel, &f.artist, &f.album, &f.kommentar, &f.tracknr}) {
        pruefe(getrimmt(*s));
        pruefe(s->size() <= name.size());
        for (char c : *s) pruefe(c == ' ' || name.find(c) != std::string::npos);
    }
    return 0;
}
