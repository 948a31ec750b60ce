// The special-functions option-file reader over arbitrary files: whatever
// the bytes, every list position lies within its list (or is -1), the folder
// lists hold at most 1000 entries, each ending with a backslash.
#include "maintenance/spezialkonfig.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void pruefe(const spezialkonfig::Satz& z) {
    auto imBereich = [](int p, int n) { return p >= -1 && p < n; };
    for (int i = 0; i < 4; ++i)
        if (!imBereich(z.wahl[static_cast<size_t>(i)], spezialkonfig::kWahlEintraege[i]) ||
            !imBereich(z.nwahl[static_cast<size_t>(i)], spezialkonfig::kWahlEintraege[i]))
            std::abort();
    if (!imBereich(z.wahlsonst, spezialkonfig::kWahlsonstEintraege) ||
        !imBereich(z.sort, spezialkonfig::kSortEintraege))
        std::abort();
    if (z.verzeichnisse.size() > 1000 || z.bevorzugt.size() > 1000) std::abort();
    for (const auto& o : z.verzeichnisse)
        if (o.pfad.empty() || o.pfad.back() != '\\') std::abort();
    for (const auto& o : z.bevorzugt)
        if (o.empty() || o.back() != '\\') std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const spezialkonfig::Satz z = spezialkonfig::lesen(std::string_view(reinterpret_cast<const char*>(data), size));
    pruefe(z);
    return 0;
}
