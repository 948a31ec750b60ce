// The name built from tag fields over arbitrary tags and settings. The first
// bytes choose the four lists' entries, the separators and which edits are
// enabled, and the lengths of the prefix and the five fields, which follow.
// No built name may hold a character outside the cleaner's kept set, begin
// or end with a blank or name a web source, so the candidate paths never
// leave their folder.
#include "maintenance/namensregeln.h"
#include "namen/wahllisten.h"
#include "maintenance/str2verzeichnis.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void pruefe(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kopf = 14;
    if (size < kopf) return 0;
    using namespace spezial;
    Namensaufbau a;
    for (int k = 1; k <= 4; ++k) {
        const auto& e = wahleintraege(k);
        a.wahl[static_cast<size_t>(k - 1)] = e[data[k - 1] % e.size()];
    }
    for (size_t s = 0; s < 3; ++s) {
        a.separator[s] = data[4 + s] == 0 ? std::string() : std::string(1, static_cast<char>(data[4 + s]));
        a.separatorAn[s] = (data[7] >> s) & 1;
    }
    std::string_view rest(reinterpret_cast<const char*>(data) + kopf, size - kopf);
    auto nimm = [&rest](uint8_t n) {
        const std::string_view t = rest.substr(0, std::min<size_t>(n, rest.size()));
        rest.remove_prefix(t.size());
        return std::string(t);
    };
    a.pretext = nimm(data[8]);
    Tagfelder f;
    f.titel = nimm(data[9]);
    f.artist = nimm(data[10]);
    f.album = nimm(data[11]);
    f.kommentar = nimm(data[12]);
    f.tracknr = nimm(data[13]);

    const Neuername n = dateinamebauen(a, f);
    if (n.name.empty()) return 0;
    for (char c : n.name) pruefe(behalten(static_cast<unsigned char>(c)));
    pruefe(n.name.front() != ' ' && n.name.back() != ' ');
    const std::string gross = plat::text::fold(n.name);
    for (const char* wort : {"HTTP", "WWW", "UPLOAD", "UPPED"}) pruefe(gross.find(wort) == std::string::npos);
    // The cleaner is settled: cleaning a clean name of 4 or more characters
    // changes nothing.
    if (n.name.size() >= 4) pruefe(str2verzeichnis(n.name) == n.name);
    const std::string ordner = "Z:\\musik";
    const std::string k = kandidat(ordner, n.name, data[0]);
    pruefe(k.compare(0, ordner.size() + 1, ordner + "\\") == 0);
    pruefe(std::count(k.begin(), k.end(), '\\') == 2);
    return 0;
}
