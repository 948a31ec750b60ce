#pragma once
// The equal-size search's second pass as the window first did it, the
// reference of the benchmark and of the tests: every pair of rows, the
// first file read whole once per run of later candidates, the second file
// read whole for every pair.
#include "maintenance/groessenvergleich.h"
#include "platform/files.h"

#include <string>
#include <vector>

namespace gleichegroesse {

inline bool ganzLesen(const std::string& pfad, std::string& puffer, const Rueckmeldung& r) {
    puffer.clear();
    r.debug("gleiche Dateigr\xF6\xDF" "en suchen: (Inhalt pr\xFC" "fen)\n\r" + pfad);
    plat::FileHandle h;
    if (!h.open(pfad, plat::FileHandle::ReadWrite)) {
        r.addlog(pfad, std::string(kLesefehler) + " " + plat::lastErrorText());
        return false;
    }
    const int64_t n = h.size();
    if (n < 0) {
        r.addlog(pfad, std::string(kLesefehler) + " " + plat::lastErrorText());
        return false;
    }
    puffer.resize(static_cast<size_t>(n));
    const long k = n ? h.readAt(0, puffer.data(), puffer.size()) : 0;
    if (k < 0) {
        r.addlog(pfad, std::string(kLesefehler) + " " + plat::lastErrorText());
        puffer.clear();
        return false;
    }
    puffer.resize(static_cast<size_t>(k));
    return true;
}

inline bool paareWoertlich(const std::vector<std::string>& pfade, const std::vector<int64_t>& groessen,
                           bool inhaltpruefen, const Rueckmeldung& r, std::vector<Paar>& paare) {
    paare.clear();
    const int n = static_cast<int>(pfade.size());
    std::string a, b;
    for (int i = 0; i < n; ++i) {
        if (!r.pos(i, n, pfade[static_cast<size_t>(i)], true)) return false;
        const int64_t gi = groessen[static_cast<size_t>(i)];
        r.aktion("Dateig\xF6\xDF" "en vergleichen");
        for (int j = i + 1; j < n; ++j) {
            const int64_t gj = groessen[static_cast<size_t>(j)];
            if (!(gi > -1 && gj > -1 && gi == gj)) continue;
            bool gleich = true;
            if (inhaltpruefen) {
                r.aktion("Dateiinhalte vergleichen");
                if (a.empty()) ganzLesen(pfade[static_cast<size_t>(i)], a, r);
                ganzLesen(pfade[static_cast<size_t>(j)], b, r);
                gleich = !a.empty() && !b.empty() && a == b;
            }
            if (gleich) paare.push_back({i, j});
            b.clear();
            b.shrink_to_fit();
        }
        a.clear();
        a.shrink_to_fit();
    }
    return true;
}

} // namespace gleichegroesse
