#include "maintenance/groessenvergleich.h"

#include "app/mainunit.h"
#include "platform/fileident.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "ui/filelists.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace gleichegroesse {

int64_t groesse(const std::string& pfad, std::optional<plat::FileIdentity>* ident) {
    if (ident) ident->reset();
    if (!TMainform::Fileexists2(pfad)) return -1;
    plat::FileHandle h;
    if (!h.open(pfad, plat::FileHandle::Read)) {
        const int e = errno;
        throw ui::EInOutError(plat::windowsErrorCode(e), plat::lastErrorText());
    }
    plat::FileIdentity id;
    if (ident && plat::fileIdentity(h, id)) *ident = id;
    return h.size();
}

namespace {

constexpr int kFehler = -1; // could not be opened or read
constexpr int kLeer = -2;   // read, but held no byte

// Blocks of all files of one size are held side by side; their sum stays
// below this, so a size with many files reads in smaller blocks.
constexpr size_t kPuffer = 8u << 20;
constexpr size_t kMinBlock = 16u << 10;
constexpr size_t kMaxBlock = 1u << 20;
// Beyond this many files of one size, each block opens its file anew
// rather than keeping all of them open.
constexpr size_t kOffenHoechstens = 256;

// The rows of one size, in row order, and what the content test found.
struct Gruppe {
    std::vector<int> zeilen;
    bool identisch = false; // identities read
    std::vector<plat::FileIdentity> ident;
    std::vector<bool> identOk;
    bool geprueft = false; // contents compared
    std::vector<int> klasse; // same number = same bytes; kFehler, kLeer
    std::vector<std::string> fehler;
};

std::string inhaltCrumb(const std::string& pfad) {
    return "gleiche Dateigr\xF6\xDF" "en suchen: (Inhalt pr\xFC" "fen)\n\r" + pfad;
}

// Splits the files of one size into runs of equal bytes: all of them are
// read side by side, block by block, and a run splits where its blocks
// differ. Every file is read to its end, so that a read error anywhere is
// seen as reading the whole file would see it.
void teilen(Gruppe& g, int64_t groesse, const std::vector<std::string>& pfade, const Rueckmeldung& r,
            std::string& puffer) {
    const size_t n = g.zeilen.size();
    g.klasse.assign(n, 0);
    g.fehler.assign(n, {});
    // The identities come with the opening.
    g.ident.assign(n, {});
    g.identOk.assign(n, false);
    g.identisch = true;
    const bool offenHalten = n <= kOffenHoechstens;
    std::vector<plat::FileHandle> h(n);
    auto scheitern = [&](size_t m) {
        g.fehler[m] = plat::lastErrorText();
        g.klasse[m] = kFehler;
        h[m].close();
    };
    std::vector<int> alle;
    for (size_t m = 0; m < n; ++m) {
        const std::string& pfad = pfade[static_cast<size_t>(g.zeilen[m])];
        r.debug(inhaltCrumb(pfad));
        // Opened for reading and writing, as the content test always has.
        if (!h[m].open(pfad, plat::FileHandle::ReadWrite)) {
            scheitern(m);
            g.identOk[m] = plat::fileIdentity(pfad, g.ident[m]);
            continue;
        }
        g.identOk[m] = plat::fileIdentity(h[m], g.ident[m]);
        if (!offenHalten) h[m].close();
        alle.push_back(static_cast<int>(m));
    }
    int naechste = 0;
    std::vector<long> gelesen(n, 0);
    std::vector<size_t> platz(n, 0);
    struct Lauf {
        std::vector<int> glieder;
        int64_t ab;
    };
    std::vector<Lauf> offen;
    if (!alle.empty()) offen.push_back({std::move(alle), 0});
    while (!offen.empty()) {
        Lauf lauf = std::move(offen.back());
        offen.pop_back();
        // A block one byte longer than the files reads a whole file and
        // its end at once.
        const size_t block = std::min(std::clamp(kPuffer / lauf.glieder.size(), kMinBlock, kMaxBlock),
                                      static_cast<size_t>(groesse) + 1);
        if (puffer.size() < block * lauf.glieder.size()) puffer.resize(block * lauf.glieder.size());
        std::vector<int> lesbar;
        size_t frei = 0;
        for (int m : lauf.glieder) {
            char* p = puffer.data() + frei;
            platz[static_cast<size_t>(m)] = frei;
            frei += block;
            plat::FileHandle& f = h[static_cast<size_t>(m)];
            if (!offenHalten && !f.open(pfade[static_cast<size_t>(g.zeilen[static_cast<size_t>(m)])],
                                        plat::FileHandle::ReadWrite)) {
                scheitern(static_cast<size_t>(m));
                continue;
            }
            const long k = f.readAt(lauf.ab, p, block);
            if (k < 0) {
                scheitern(static_cast<size_t>(m));
                continue;
            }
            if (!offenHalten) f.close();
            gelesen[static_cast<size_t>(m)] = k;
            lesbar.push_back(m);
        }
        auto kleiner = [&](int a, int b) {
            const long la = gelesen[static_cast<size_t>(a)], lb = gelesen[static_cast<size_t>(b)];
            if (la != lb) return la < lb;
            return std::memcmp(puffer.data() + platz[static_cast<size_t>(a)],
                               puffer.data() + platz[static_cast<size_t>(b)], static_cast<size_t>(la)) < 0;
        };
        std::stable_sort(lesbar.begin(), lesbar.end(), kleiner);
        for (size_t a = 0; a < lesbar.size();) {
            size_t b = a + 1;
            while (b < lesbar.size() && !kleiner(lesbar[a], lesbar[b])) ++b;
            const long k = gelesen[static_cast<size_t>(lesbar[a])];
            if (static_cast<size_t>(k) < block) {
                // A short block is the end: these files end together with
                // the same bytes, or hold none at all.
                const int id = lauf.ab == 0 && k == 0 ? kLeer : naechste++;
                for (size_t x = a; x < b; ++x) g.klasse[static_cast<size_t>(lesbar[x])] = id;
            } else {
                offen.push_back({std::vector<int>(lesbar.begin() + static_cast<long>(a),
                                                  lesbar.begin() + static_cast<long>(b)),
                                 lauf.ab + k});
            }
            a = b;
        }
    }
    g.geprueft = true;
}

void identitaeten(Gruppe& g, const std::vector<std::string>& pfade,
                  const std::vector<std::optional<plat::FileIdentity>>* bekannt) {
    const size_t n = g.zeilen.size();
    g.ident.assign(n, {});
    g.identOk.assign(n, false);
    for (size_t m = 0; m < n; ++m) {
        const size_t z = static_cast<size_t>(g.zeilen[m]);
        if (bekannt) {
            g.identOk[m] = (*bekannt)[z].has_value();
            if (g.identOk[m]) g.ident[m] = *(*bekannt)[z];
        } else {
            g.identOk[m] = plat::fileIdentity(pfade[z], g.ident[m]);
        }
    }
    g.identisch = true;
}

bool selbeDatei(const Gruppe& g, size_t a, size_t b) {
    return g.identOk[a] && g.identOk[b] && g.ident[a] == g.ident[b];
}

} // namespace

bool paareSuchen(const std::vector<std::string>& pfade, const std::vector<int64_t>& groessen,
                 bool inhaltpruefen, const Rueckmeldung& r, std::vector<Paar>& paare,
                 const std::vector<std::optional<plat::FileIdentity>>* bekannt) {
    paare.clear();
    if (bekannt && bekannt->size() != pfade.size()) bekannt = nullptr;
    const int zeilen = static_cast<int>(pfade.size());
    std::vector<Gruppe> gruppen;
    std::vector<int64_t> groesseVon;
    // One block per file of the run being read, side by side; kept for the
    // whole search.
    std::string puffer;
    std::vector<int> gruppeVon(pfade.size(), -1), rang(pfade.size(), 0);
    {
        std::unordered_map<int64_t, int> nachGroesse;
        for (int i = 0; i < zeilen; ++i) {
            const int64_t s = groessen[static_cast<size_t>(i)];
            if (s < 0) continue;
            auto [it, neu] = nachGroesse.emplace(s, static_cast<int>(gruppen.size()));
            if (neu) {
                gruppen.emplace_back();
                groesseVon.push_back(s);
            }
            Gruppe& g = gruppen[static_cast<size_t>(it->second)];
            gruppeVon[static_cast<size_t>(i)] = it->second;
            rang[static_cast<size_t>(i)] = static_cast<int>(g.zeilen.size());
            g.zeilen.push_back(i);
        }
    }
    for (int i = 0; i < zeilen; ++i) {
        if (!r.pos(i, zeilen, pfade[static_cast<size_t>(i)], true)) return false;
        r.aktion("Dateig\xF6\xDF" "en vergleichen"); // sic, as the window has always said
        const int gi = gruppeVon[static_cast<size_t>(i)];
        if (gi < 0) continue;
        Gruppe& g = gruppen[static_cast<size_t>(gi)];
        const size_t a = static_cast<size_t>(rang[static_cast<size_t>(i)]);
        if (a + 1 >= g.zeilen.size()) continue;
        // All files of the size are compared when its first pair comes up.
        if (inhaltpruefen && !g.geprueft) teilen(g, groesseVon[static_cast<size_t>(gi)], pfade, r, puffer);
        if (!g.identisch) identitaeten(g, pfade, bekannt);
        bool verglichen = false;
        for (size_t b = a + 1; b < g.zeilen.size(); ++b) {
            // The same file named twice is no copy: deleting "one" of them
            // would delete the only one.
            if (selbeDatei(g, a, b)) continue;
            const int j = g.zeilen[b];
            if (!inhaltpruefen) {
                paare.push_back({i, j});
                continue;
            }
            if (!verglichen) {
                r.aktion("Dateiinhalte vergleichen");
                verglichen = true;
            }
            if (g.klasse[a] == kFehler)
                r.addlog(pfade[static_cast<size_t>(i)], std::string(kLesefehler) + " " + g.fehler[a]);
            if (g.klasse[b] == kFehler)
                r.addlog(pfade[static_cast<size_t>(j)], std::string(kLesefehler) + " " + g.fehler[b]);
            if (g.klasse[a] >= 0 && g.klasse[a] == g.klasse[b]) paare.push_back({i, j});
        }
        // The results of a size are no longer needed once its last pair
        // has been looked at.
        if (a + 2 == g.zeilen.size()) g = Gruppe{};
    }
    return true;
}

} // namespace gleichegroesse
