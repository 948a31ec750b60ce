// The equal-size search's pair pass (sizes grouped, files of one size read
// side by side once) against the pass that reads whole files per pair, over
// the same generated files in one run (warm page cache, best of three each):
// 20,000 MP3-like files (unless told) of 32 to 96 KB in groups of 2 to 10
// of one size, half of each group copies of one file, the others differing
// in one byte somewhere; the rows shuffled as a walk over many folders
// lists them. Both must find the same pairs and log the same lines (a few
// files are made unreadable).
//
//   bench_gleichegroesse <data dir> [count]
//
// Goal: at least 3 times faster than the whole-file pass, with the content
// test on.
#include "bench/common/stoppuhr.h"
#include "bench/gleichegroesse/woertlich.h"
#include "maintenance/groessenvergleich.h"
#include "platform/files.h"
#include "platform/winpath.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace gleichegroesse;

namespace {

std::vector<std::string> erzeuge(const std::string& ordner, int anzahl) {
    const std::string marke = ordner + "/fertig-" + std::to_string(anzahl);
    std::vector<std::string> namen;
    std::mt19937 z(20000);
    std::uniform_int_distribution<int> groesse(32 << 10, 96 << 10), gruppe(2, 10);
    const bool da = fs::exists(marke);
    if (!da) {
        fs::remove_all(ordner);
        fs::create_directories(ordner);
    }
    int n = 0, g = 0;
    while (n < anzahl) {
        const int k = std::min(gruppe(z), anzahl - n);
        const size_t s = static_cast<size_t>(groesse(z)) + static_cast<size_t>(g); // one size per group
        std::string inhalt(s, '\0');
        for (char& c : inhalt) c = static_cast<char>(z());
        for (int m = 0; m < k; ++m, ++n) {
            const std::string name = "g" + std::to_string(g) + "_" + std::to_string(m) + ".mp3";
            std::string d = inhalt;
            if (m >= (k + 1) / 2) d[z() % s] ^= static_cast<char>(1 + z() % 255);
            if (!da) std::ofstream(ordner + "/" + name, std::ios::binary) << d;
            namen.push_back(name);
        }
        ++g;
    }
    if (!da) std::ofstream(marke) << "ok";
    std::shuffle(namen.begin(), namen.end(), z);
    std::vector<std::string> pfade;
    for (const std::string& name : namen) pfade.push_back(plat::winPath(ordner + "/" + name));
    return pfade;
}

struct Lauf {
    std::vector<std::string> log;
    Rueckmeldung r{[](int, int, std::string_view, bool) { return true; }, [](std::string_view) {},
                   [](std::string_view) {},
                   [this](std::string_view d, std::string_view t) { log.push_back(std::string(d) + "|" + std::string(t)); }};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_gleichegroesse <data dir> [count]\n");
        return 2;
    }
    const int anzahl = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::vector<std::string> pfade = erzeuge(argv[1], anzahl);
    std::vector<int64_t> groessen;
    std::vector<std::optional<plat::FileIdentity>> ident(pfade.size());
    const double gang1 = sekunden([&] {
        for (size_t i = 0; i < pfade.size(); ++i) groessen.push_back(groesse(pfade[i], &ident[i]));
    });
    // Warm the page cache for both.
    std::string puffer;
    for (const std::string& p : pfade) plat::readFile(p, puffer);
    for (int k : {17, 4711, 12345})
        if (k < anzahl) plat::failFileOperation(plat::FileOp::Open, 0, pfade[static_cast<size_t>(k)]);

    bool ok = true;
    for (bool inhalt : {true, false}) {
        double neu = 1e9, alt = 1e9;
        std::vector<Paar> pn, pa;
        Lauf ln, la;
        for (int i = 0; i < 3; ++i) {
            Lauf a, b;
            neu = std::min(neu, sekunden([&] { paareSuchen(pfade, groessen, inhalt, a.r, pn, &ident); }));
            alt = std::min(alt, sekunden([&] { paareWoertlich(pfade, groessen, inhalt, b.r, pa); }));
            ln = a;
            la = b;
        }
        bool gleich = pn.size() == pa.size() && ln.log == la.log;
        for (size_t i = 0; gleich && i < pn.size(); ++i)
            gleich = pn[i].erste == pa[i].erste && pn[i].zweite == pa[i].zweite;
        const double faktor = alt / neu;
        std::printf("content test %s: %zu pairs, %zu log lines; grouped %.3f s, whole files per pair %.3f s; "
                    "%.2f times faster%s; findings and log %s\n",
                    inhalt ? "on" : "off", pn.size(), ln.log.size(), neu, alt, faktor,
                    inhalt ? " (goal >= 3)" : "", gleich ? "identical" : "DIFFER");
        ok = ok && gleich && (!inhalt || faktor >= 3);
    }
    std::printf("sizes pass (the same for both): %zu files, %.3f s\n", pfade.size(), gang1);
    std::printf("%s\n", ok ? "OK" : "GOAL MISSED");
    return ok ? 0 : 1;
}
