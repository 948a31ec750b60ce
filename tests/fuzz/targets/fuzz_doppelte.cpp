// The duplicate search's fast pair pass against the all-pairs pass: the
// first bytes choose the options and the percentage, the rest is a set of
// names, one a line. Both passes must give the same pairs in the same order.
#include "maintenance/doppeltevergleich.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    doppelte::Optionen o;
    const uint8_t schalter = data[0];
    o.reihenfolge = schalter & 1;
    o.plausibel1 = schalter & 2;
    o.plausibel2 = schalter & 4;
    o.ignorieren = schalter & 8;
    // Percentages from -10 to 117.5 in steps of a half, the usual ones often.
    static const double oft[] = {90, 100, 50, 0};
    o.prozent = (schalter & 16) ? oft[(schalter >> 5) & 3] : data[1] / 2.0 - 10;
    o.worte = {"Various", "Audiotrack", "Track", (schalter & 128) ? "a" : "", "", ""};
    std::vector<std::string> namen(1);
    for (size_t i = 2; i < size && namen.size() <= 80; ++i) {
        if (data[i] == '\n') namen.emplace_back();
        else if (namen.back().size() < 120) namen.back() += static_cast<char>(data[i]);
    }
    std::vector<std::pair<int, int>> alle, schnell;
    int ersteA = 0, ersteS = 0;
    doppelte::paareAlle(namen, o, [&](int i) { return ersteA++ == i; }, [&](int i, int j) { alle.emplace_back(i, j); });
    doppelte::paareSchnell(namen, o, [&](int i) { return ersteS++ == i; },
                           [&](int i, int j) { schnell.emplace_back(i, j); });
    if (alle != schnell || ersteA != ersteS) std::abort();
    return 0;
}
