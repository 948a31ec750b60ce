// The equal-size search's passes on real files: pairs, the content test,
// unreadable files, the same file named twice, and the equivalence with
// the search that reads whole files per pair.
#include "bench/gleichegroesse/woertlich.h"
#include "common/tempdir.h"
#include "maintenance/groessenvergleich.h"
#include "platform/files.h"
#include "ui/filelists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using gleichegroesse::Paar;

namespace {

// Runs gleichegroesse::paareSuchen directly on files in a temporary folder and checks the index
// pairs it returns, the read errors it logs per file and its cancel path. Lauf bundles the four
// Rueckmeldung callbacks: the first answers each progress step and returns false at abbrechenBei
// to stop the run, the third collects crumbs, and the fourth records (file, text) log entries.
// Paths are kept in the order of datei calls, so pair indices follow that order, and sizes come
// from gleichegroesse::groesse, which returns -1 for a missing file. The last test holds the
// search against paareWoertlich on the same input.
struct Lauf {
    std::vector<std::pair<std::string, std::string>> log;
    std::vector<std::string> crumbs;
    int abbrechenBei = -1;
    gleichegroesse::Rueckmeldung r{
        [this](int i, int, std::string_view, bool) { return i != abbrechenBei; },
        [](std::string_view) {},
        [this](std::string_view c) { crumbs.emplace_back(c); },
        [this](std::string_view d, std::string_view t) { log.emplace_back(d, t); }};
};

// Flattens each Paar to (erste, zweite) so results compare with brace lists.
std::vector<std::pair<int, int>> alsListe(const std::vector<Paar>& p) {
    std::vector<std::pair<int, int>> v;
    for (const Paar& x : p) v.emplace_back(x.erste, x.zweite);
    return v;
}

class GleicheGroesse : public ::testing::Test {
protected:
    TempDir d;
    std::vector<std::string> pfade;
    void TearDown() override { plat::clearFileFaults(); }
    void datei(const std::string& name, const std::string& inhalt) {
        d.write(name, inhalt);
        pfade.push_back(d.win(name));
    }
    std::vector<int64_t> groessen() const {
        std::vector<int64_t> g;
        for (const std::string& p : pfade) g.push_back(gleichegroesse::groesse(p));
        return g;
    }
    // Sizes are read anew on each call, and paareSuchen has to return true, meaning it was not
    // cancelled.
    std::vector<std::pair<int, int>> suche(bool inhalt, Lauf& l) const {
        std::vector<Paar> p;
        EXPECT_TRUE(gleichegroesse::paareSuchen(pfade, groessen(), inhalt, l.r, p));
        return alsListe(p);
    }
};

TEST_F(GleicheGroesse, DreiKopienGebenDreiPaareMitInhaltSechsOhne) {
    const std::string inhalt(70000, 'k');
    std::string anders = inhalt;
    anders[69999] = 'x'; // differs in the last byte only
    datei("X.mp3", inhalt);
    datei("Y.mp3", inhalt);
    datei("Z.mp3", inhalt);
    datei("W.mp3", anders);
    datei("klein.mp3", "abc");
    Lauf mit, ohne;
    // With the content test, W fails on its last byte and klein.mp3 has a size of its own.
    EXPECT_EQ(suche(true, mit), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(suche(false, ohne),
              (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(mit.log.empty());
    EXPECT_TRUE(ohne.crumbs.empty()); // nothing is read without the test
}

TEST_F(GleicheGroesse, LeereDateienSindNurOhneInhaltstestEinPaar) {
    datei("a.mp3", "");
    datei("b.mp3", "");
    Lauf mit, ohne;
    EXPECT_TRUE(suche(true, mit).empty());
    EXPECT_EQ(suche(false, ohne), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(GleicheGroesse, FehlendeDateiHatMinusEinsUndPaartNie) {
    datei("a.mp3", "1234");
    // This path has no file behind it, so its size is -1.
    pfade.push_back(d.win("weg.mp3"));
    datei("b.mp3", "1234");
    EXPECT_EQ(groessen(), (std::vector<int64_t>{4, -1, 4}));
    Lauf l;
    // Only the two existing 4-byte files pair, and index 1 is skipped.
    EXPECT_EQ(suche(false, l), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(GleicheGroesse, DateiDieSichNichtOeffnenLaesstBeendetDenErstenGang) {
    datei("a.mp3", "1234");
    plat::failFileOperation(plat::FileOp::Open, 0, pfade[0], EACCES);
    // Sizing a file that cannot be opened throws instead of returning -1.
    EXPECT_THROW(gleichegroesse::groesse(pfade[0]), ui::EInOutError);
}

TEST_F(GleicheGroesse, UnlesbareDateiWirdJeVergleichGemeldetUndPaartNicht) {
    const std::string inhalt(5000, 'u');
    datei("X.mp3", inhalt);
    datei("Y.mp3", inhalt);
    datei("Z.mp3", inhalt);
    const std::vector<int64_t> g = groessen();
    // Open and read failures on Y must give the same outcome.
    for (plat::FileOp op : {plat::FileOp::Open, plat::FileOp::Read}) {
        plat::clearFileFaults();
        plat::failFileOperation(op, 0, pfade[1]);
        Lauf l;
        std::vector<Paar> p;
        ASSERT_TRUE(gleichegroesse::paareSuchen(pfade, g, true, l.r, p));
        EXPECT_EQ(alsListe(p), (std::vector<std::pair<int, int>>{{0, 2}}));
        // Compared with X and then with Z: logged twice, as the window
        // always has.
        ASSERT_EQ(l.log.size(), 2u);
        for (const auto& [datei, text] : l.log) {
            EXPECT_EQ(datei, pfade[1]);
            EXPECT_EQ(text.rfind("Fehler beim Lesen der Datei:", 0), 0u) << text;
        }
    }
}

TEST_F(GleicheGroesse, LesefehlerMittenInDerDateiTrenntSieAb) {
    // At 3u << 20 = 3145728 bytes per file, the content is read in more than one block.
    const std::string inhalt(3u << 20, 'm');
    datei("X.mp3", inhalt);
    datei("Y.mp3", inhalt);
    plat::failFileOperation(plat::FileOp::Read, 2, pfade[0]); // the second block
    Lauf l;
    // The read error splits X from Y, giving no pair and a single log entry for X.
    EXPECT_TRUE(suche(true, l).empty());
    ASSERT_EQ(l.log.size(), 1u);
    EXPECT_EQ(l.log[0].first, pfade[0]);
}

TEST_F(GleicheGroesse, DieselbeDateiZweimalPaartNieMitSichSelbst) {
    datei("X.mp3", "gleich");
    pfade.push_back(d.win("X.mp3"));                          // entered twice
    fs::create_hard_link(d.path("X.mp3"), d.path("Xlink.mp3")); // another name of it
    pfade.push_back(d.win("Xlink.mp3"));
    datei("Kopie.mp3", "gleich");
    std::vector<std::optional<plat::FileIdentity>> ident(pfade.size());
    std::vector<int64_t> g;
    // groesse also fills each file's identity when given a place for it.
    for (size_t i = 0; i < pfade.size(); ++i) g.push_back(gleichegroesse::groesse(pfade[i], &ident[i]));
    for (bool inhalt : {true, false})
        for (bool ausDemErstenGang : {true, false}) {
            Lauf l;
            std::vector<Paar> p;
            // With or without the identities passed in, the repeated entry and the hard link never
            // pair with X or with each other, and each pairs only with Kopie at index 3.
            ASSERT_TRUE(gleichegroesse::paareSuchen(pfade, g, inhalt, l.r, p, ausDemErstenGang ? &ident : nullptr));
            EXPECT_EQ(alsListe(p), (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}))
                << inhalt << ausDemErstenGang;
        }
}

TEST_F(GleicheGroesse, SchliessenDesStatusfenstersBeendetDenLauf) {
    datei("a.mp3", "1");
    datei("b.mp3", "1");
    Lauf l;
    // The progress callback returns false at index 1, which ends the run and makes paareSuchen
    // return false.
    l.abbrechenBei = 1;
    std::vector<Paar> p;
    EXPECT_FALSE(gleichegroesse::paareSuchen(pfade, groessen(), false, l.r, p));
}

// Many files of few sizes, some unreadable, and more files of one size than
// are kept open at once: the same pairs and the same log as reading whole
// files per pair.
TEST_F(GleicheGroesse, GleichWieDasLesenGanzerDateienJePaar) {
    std::mt19937 zufall(7);
    for (int i = 0; i < 420; ++i) {
        // The first 300 files share size 2000. The other 120 take one of the sizes 100, 50100,
        // 100100 or 150100.
        const int groesse = i < 300 ? 2000 : 100 + static_cast<int>(zufall() % 4) * 50000;
        std::string inhalt(static_cast<size_t>(groesse), static_cast<char>('a' + zufall() % 3));
        // About half the files get one byte changed to Z at a random place, which splits otherwise
        // equal contents.
        if (zufall() % 2) inhalt[zufall() % inhalt.size()] = 'Z';
        datei("f" + std::to_string(i) + ".mp3", inhalt);
    }
    datei("n1.mp3", "");
    datei("n2.mp3", "");
    const std::vector<int64_t> g = groessen();
    // Opening fails for two files in the size-2000 group and for two of the others.
    for (int k : {3, 150, 301, 305})
        plat::failFileOperation(plat::FileOp::Open, 0, pfade[static_cast<size_t>(k)]);
    for (bool inhalt : {true, false}) {
        Lauf neu, alt;
        std::vector<Paar> pn, pa;
        ASSERT_TRUE(gleichegroesse::paareSuchen(pfade, g, inhalt, neu.r, pn));
        ASSERT_TRUE(gleichegroesse::paareWoertlich(pfade, g, inhalt, alt.r, pa));
        EXPECT_EQ(alsListe(pn), alsListe(pa));
        EXPECT_EQ(neu.log, alt.log);
        if (inhalt) {
            // More than 100 pairs are required with the content test, so the equality above cannot
            // hold through two empty results.
            EXPECT_GT(pn.size(), 100u);
        }
    }
}

} // namespace
