// The pending-move list, the move that never replaces, and the placing of
// files into group folders, on real files.
#include "common/rechte.h"
#include "common/tempdir.h"
#include "maintenance/sortierung.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using sortierung::Verschiebung;

namespace {

// Collects what platzieren reports: log() appends each pair it is given to zeilen, and aktion()
// appends each action text to aktionen. Both lambdas capture this, so they work only while the
// Protokoll lives; as the fixture's member p, it lives for the whole test.
struct Protokoll {
    std::vector<std::pair<std::string, std::string>> zeilen;
    std::vector<std::string> aktionen;
    sortierung::Logfunktion log() {
        return [this](std::string_view d, std::string_view t) { zeilen.emplace_back(d, t); };
    }
    std::function<void(std::string_view)> aktion() {
        return [this](std::string_view a) { aktionen.emplace_back(a); };
    }
};

// The two sorts differ in the folder action text and in the case of "kopieren". Test
// WartendeDateiMitBelegtemZiel relies on that spelling to show which move reported a line.
const sortierung::Sortierart kNachTag{"Verzeichnis anlegen", "Fehler beim kopieren der Datei!"};
const sortierung::Sortierart kNachName{"Verzeichnis erstellen", "Fehler beim Kopieren der Datei!"};

// Each test gets a fresh TempDir, a grid of 3 columns and 1 row, and a Vormerkliste bound to that
// grid. TearDown clears injected file faults so that a fault set by one test never reaches the
// next.
class Sortieren : public ::testing::Test {
protected:
    TempDir d;
    ui::TStringGrid grid{3, 1};
    sortierung::Vormerkliste liste{grid};
    Protokoll p;
    void TearDown() override { plat::clearFileFaults(); }
    // Creates the parent folders first, so that a nested path such as "m/Abba/alt.mp3" can be
    // written in one call.
    void datei(const std::string& rel, const std::string& inhalt) const {
        fs::create_directories(fs::path(d.path(rel)).parent_path());
        d.write(rel, inhalt);
    }
    bool da(const std::string& rel) const { return fs::exists(d.path(rel)); }
    // Hands platzieren the Windows form of rel. By default quelle is true and ziel is empty, so
    // the group folder is made beside the source, and the sort is kNachTag.
    void platziere(const std::string& rel, const std::string& key, bool quelle = true, const std::string& ziel = {},
                   const sortierung::Sortierart& art = kNachTag) {
        sortierung::platzieren(liste, d.win(rel), key, quelle, ziel, art, p.aktion(), p.log());
    }
};

// Row 0 is filled before any row is added: the first merken leaves rowCount at 1 and the second
// makes it 2. cell(2, 1) is the target column of the second entry. pruefen ignores case and
// surrounding blanks but needs the whole key, so "Abb" does not match "Abba".
TEST_F(Sortieren, ListeFuelltZuerstZeileNullUndFindetSchluesselOhneLetterCase) {
    liste.loeschen();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(liste.pruefen(""));
    liste.merken("Z:\\m\\Abba", "Z:\\m\\a.mp3", "Z:\\m\\Abba\\a.mp3");
    EXPECT_EQ(grid.rowCount(), 1);
    liste.merken("Z:\\m\\U2xx", "Z:\\m\\b.mp3", "Z:\\m\\U2xx\\b.mp3");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(2, 1), "Z:\\m\\U2xx\\b.mp3");
    EXPECT_TRUE(liste.pruefen("  z:\\M\\ABBA "));
    EXPECT_TRUE(liste.pruefen("Z:\\m\\u2XX"));
    EXPECT_FALSE(liste.pruefen("Z:\\m\\Abb"));
    // The window reads the grid; a list emptied through it starts anew.
    liste.loeschen();
    EXPECT_FALSE(liste.pruefen("Z:\\m\\Abba"));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(0, 0), "");
}

// The key is given in another case, yet the waiting file still moves. Its source and target cells
// are emptied while the key cell stays, so pruefen still finds the group afterwards.
TEST_F(Sortieren, ListeVerschiebtWartendeUndBehaeltDenSchluessel) {
    datei("m/a.mp3", "AAAA");
    fs::create_directory(d.path("m/Abba"));
    liste.loeschen();
    liste.merken(d.win("m\\Abba"), d.win("m\\a.mp3"), d.win("m\\Abba\\a.mp3"));
    liste.verschieben(d.win("M\\ABBA"), p.log());
    EXPECT_EQ(d.read("m/Abba/a.mp3"), "AAAA");
    EXPECT_FALSE(da("m/a.mp3"));
    EXPECT_EQ(grid.cell(1, 0), "");
    EXPECT_EQ(grid.cell(2, 0), "");
    EXPECT_TRUE(liste.pruefen(d.win("m\\Abba")));
    EXPECT_TRUE(p.zeilen.empty());
}

// Trace: 1 and 4 each wait alone, so no folder exists yet. 2 shares 1's key, so the folder is made
// and 1 and 2 both move. 3 then goes straight in. 4 never gets a partner and stays. Both the
// second and the third placing report an "anlegen" and then a move.
TEST_F(Sortieren, ZweiteDesAlbumsLegtOrdnerAnDritteZiehtDirektUmEinzelneBleibt) {
    datei("m/1.mp3", "eins");
    datei("m/2.mp3", "zwei");
    datei("m/3.mp3", "drei");
    datei("m/4.mp3", "vier");
    liste.loeschen();
    platziere("m\\1.mp3", "Greatest Hits");
    platziere("m\\4.mp3", "Solo Album");
    EXPECT_FALSE(da("m/Greatest Hits"));
    platziere("m\\2.mp3", "Greatest Hits");
    EXPECT_EQ(d.read("m/Greatest Hits/1.mp3"), "eins");
    EXPECT_EQ(d.read("m/Greatest Hits/2.mp3"), "zwei");
    EXPECT_TRUE(da("m/3.mp3"));
    platziere("m\\3.mp3", "Greatest Hits");
    EXPECT_EQ(d.read("m/Greatest Hits/3.mp3"), "drei");
    EXPECT_EQ(d.read("m/4.mp3"), "vier");
    EXPECT_FALSE(da("m/Solo Album"));
    EXPECT_TRUE(p.zeilen.empty());
    EXPECT_EQ(p.aktionen, (std::vector<std::string>{"Verzeichnis anlegen", "Datei verschieben",
                                                    "Verzeichnis anlegen", "Datei verschieben"}));
}

// The key "ABBA" finds the existing folder "Abba" regardless of case, so both files go there and
// no second folder spelled "ABBA" appears.
TEST_F(Sortieren, VorhandenerOrdnerWirdInAndererSchreibungGefunden) {
    datei("m/Abba/alt.mp3", "alt");
    datei("m/1.mp3", "eins");
    datei("m/2.mp3", "zwei");
    liste.loeschen();
    platziere("m\\1.mp3", "ABBA");
    platziere("m\\2.mp3", "ABBA");
    EXPECT_EQ(d.read("m/Abba/1.mp3"), "eins");
    EXPECT_EQ(d.read("m/Abba/2.mp3"), "zwei");
    EXPECT_FALSE(da("m/ABBA"));
}

// With quelle false, the group folder is built under the given target rather than beside each
// source, so files from the folders a and b end up together in ziel/Abba.
TEST_F(Sortieren, FesterZielordnerSammeltZweiOrdner) {
    datei("a/x.mp3", "x");
    datei("b/y.mp3", "y");
    fs::create_directory(d.path("ziel"));
    liste.loeschen();
    platziere("a\\x.mp3", "Abba", false, d.win("ziel\\"));
    platziere("b\\y.mp3", "Abba", false, d.win("ziel\\"));
    EXPECT_EQ(d.read("ziel/Abba/x.mp3"), "x");
    EXPECT_EQ(d.read("ziel/Abba/y.mp3"), "y");
}

// The second file of the same name meets a taken name and is refused. Both files keep their
// content, and exactly one line is logged: "source -> target" with kNachName's copy error.
TEST_F(Sortieren, GleicherNameImGruppenordnerWirdAbgewiesenBeideBleiben) {
    datei("a/Abba - SOS.mp3", "erste");
    datei("b/Abba - SOS.mp3", "zweite");
    fs::create_directory(d.path("ziel"));
    liste.loeschen();
    platziere("a\\Abba - SOS.mp3", "Abba", false, d.win("ziel\\"), kNachName);
    platziere("b\\Abba - SOS.mp3", "Abba", false, d.win("ziel\\"), kNachName);
    EXPECT_EQ(d.read("ziel/Abba/Abba - SOS.mp3"), "erste");
    EXPECT_EQ(d.read("b/Abba - SOS.mp3"), "zweite");
    ASSERT_EQ(p.zeilen.size(), 1u);
    EXPECT_EQ(p.zeilen[0].first, d.win("b\\Abba - SOS.mp3") + " -> " + d.win("ziel\\Abba\\Abba - SOS.mp3"));
    EXPECT_EQ(p.zeilen[0].second, "Fehler beim Kopieren der Datei!");
}

// Trace: 1 waits. When 2 arrives, the folder already exists, so the waiting 1 is moved, fails on
// the taken Abba/1.mp3 and stays put, and then 2 moves. The failure is logged once, with the
// lowercase text even though kNachName is used.
TEST_F(Sortieren, WartendeDateiMitBelegtemZielBleibtUndWirdKleinGemeldet) {
    // Left from an earlier run: the group folder already holds "1.mp3".
    datei("m/Abba/1.mp3", "von frueher");
    datei("m/1.mp3", "eins");
    datei("m/2.mp3", "zwei");
    liste.loeschen();
    platziere("m\\1.mp3", "Abba", true, {}, kNachName);
    platziere("m\\2.mp3", "Abba", true, {}, kNachName);
    EXPECT_EQ(d.read("m/Abba/1.mp3"), "von frueher");
    EXPECT_EQ(d.read("m/1.mp3"), "eins");
    EXPECT_EQ(d.read("m/Abba/2.mp3"), "zwei");
    // The waiting files' move reports in its own spelling in both sorts.
    ASSERT_EQ(p.zeilen.size(), 1u);
    EXPECT_EQ(p.zeilen[0].first, d.win("m\\1.mp3") + " -> " + d.win("m\\Abba\\1.mp3"));
    EXPECT_EQ(p.zeilen[0].second, "Fehler beim kopieren der Datei!");
    EXPECT_EQ(grid.cell(1, 0), ""); // no longer waiting
}

// The source file's group folder is the very folder it already sits in, so nothing moves and
// nothing is logged.
TEST_F(Sortieren, ZielDasDieQuelleSelbstIstBleibtUnberuehrt) {
    // The target T holds T\Abba, which is among the sorted folders.
    datei("T/Abba/Abba - SOS.mp3", "sos");
    datei("T/Abba/Abba - Waterloo.mp3", "waterloo");
    liste.loeschen();
    platziere("T\\Abba\\Abba - SOS.mp3", "Abba", false, d.win("T\\"));
    platziere("T\\Abba\\Abba - Waterloo.mp3", "Abba", false, d.win("T\\"));
    EXPECT_EQ(d.read("T/Abba/Abba - SOS.mp3"), "sos");
    EXPECT_EQ(d.read("T/Abba/Abba - Waterloo.mp3"), "waterloo");
    EXPECT_TRUE(p.zeilen.empty());
}

// A file of the group's name stands where the folder would go: it is no
// folder, so each member after the first reports the folder that cannot be
// made, and all of them stay where they are.
TEST_F(Sortieren, EineDateiMitDemNamenDerGruppeGibtDenOrdnerfehler) {
    // Both sorts run in one fixture. The files are rewritten and loeschen and zeilen.clear reset
    // the state, so each pass starts alike. With three files, only the second and third try to
    // make the folder, which gives exactly two error lines.
    for (const sortierung::Sortierart* art : {&kNachTag, &kNachName}) {
        SCOPED_TRACE(art->kopierfehler);
        datei("m/Greatest Hits", "keine Gruppe");
        datei("m/1.mp3", "eins");
        datei("m/2.mp3", "zwei");
        datei("m/3.mp3", "drei");
        liste.loeschen();
        p.zeilen.clear();
        platziere("m\\1.mp3", "Greatest Hits", true, {}, *art);
        platziere("m\\2.mp3", "Greatest Hits", true, {}, *art);
        platziere("m\\3.mp3", "Greatest Hits", true, {}, *art);
        EXPECT_EQ(d.read("m/1.mp3"), "eins");
        EXPECT_EQ(d.read("m/2.mp3"), "zwei");
        EXPECT_EQ(d.read("m/3.mp3"), "drei");
        EXPECT_EQ(d.read("m/Greatest Hits"), "keine Gruppe");
        const std::pair<std::string, std::string> ordnerfehler{d.win("m\\Greatest Hits"),
                                                               "Fehler beim Anlegen des Verzeichnisses!"};
        EXPECT_EQ(p.zeilen, (std::vector<std::pair<std::string, std::string>>{ordnerfehler, ordnerfehler}));
        EXPECT_EQ(grid.cell(1, 0), d.win("m\\1.mp3")); // still waiting
    }
}

// A folder that cannot be created leaves the group waiting.
TEST_F(Sortieren, OrdnerDerNichtAngelegtWerdenKannLaesstAlleWarten) {
    datei("m/1.mp3", "eins");
    datei("m/2.mp3", "zwei");
    liste.loeschen();
    // Mode 0555 makes folder creation in m fail. OhneRootrechte keeps root from ignoring that
    // mode. The 0755 mode is restored afterwards so that the folder can be emptied again.
    std::filesystem::permissions(d.path("m"), std::filesystem::perms(0555));
    {
        OhneRootrechte ohne(OhneRootrechte::kSchreiben);
        ASSERT_TRUE(ohne.wirkt());
        platziere("m\\1.mp3", "Abba");
        platziere("m\\2.mp3", "Abba");
    }
    std::filesystem::permissions(d.path("m"), std::filesystem::perms(0755));
    EXPECT_EQ(d.read("m/1.mp3"), "eins");
    EXPECT_EQ(d.read("m/2.mp3"), "zwei");
    ASSERT_EQ(p.zeilen.size(), 1u);
    EXPECT_EQ(p.zeilen[0], std::make_pair(d.win("m\\Abba"), std::string("Fehler beim Anlegen des Verzeichnisses!")));
    EXPECT_EQ(grid.cell(1, 0), d.win("m\\1.mp3")); // still waiting
}

// Reuses Sortieren only for its temporary folder and for clearing faults after each test.
struct Verschieben : Sortieren {};

// When the target is taken, the move ends in Kopierfehler and both files keep their content.
TEST_F(Verschieben, BelegtesZielWirdNieErsetzt) {
    datei("a.mp3", "quelle");
    datei("b.mp3", "ziel");
    EXPECT_EQ(sortierung::verschieben(d.win("a.mp3"), d.win("b.mp3")), Verschiebung::Kopierfehler);
    EXPECT_EQ(d.read("a.mp3"), "quelle");
    EXPECT_EQ(d.read("b.mp3"), "ziel");
}

// The target path differs from the source only in letter case, and verschieben treats it as the
// same file: SchonDort, and the file stays in place.
TEST_F(Verschieben, QuelleAlsZielBleibtStehen) {
    datei("A/a.mp3", "quelle");
    EXPECT_EQ(sortierung::verschieben(d.win("A\\a.mp3"), d.win("a\\A.MP3")), Verschiebung::SchonDort);
    EXPECT_EQ(d.read("A/a.mp3"), "quelle");
}

// The injected rename fault on a.mp3 ends as Kopierfehler, and no b.mp3 is left behind.
TEST_F(Verschieben, UmbenennenDasScheitertLaesstAllesStehen) {
    datei("a.mp3", "quelle");
    plat::failFileOperation(plat::FileOp::Rename, 0, d.win("a.mp3"));
    EXPECT_EQ(sortierung::verschieben(d.win("a.mp3"), d.win("b.mp3")), Verschiebung::Kopierfehler);
    EXPECT_EQ(d.read("a.mp3"), "quelle");
    EXPECT_FALSE(da("b.mp3"));
}

// Another file system: copy, flush, then delete.
class VerschiebenUeberGeraete : public Sortieren {
protected:
    // Lives under /dev/shm, so that moves there cross file systems; SetUp skips the test when that
    // folder is missing.
    TempDir anderes{"/dev/shm"};
    void SetUp() override {
        if (plat::fileExists(anderes.win()) == false) GTEST_SKIP() << "no /dev/shm";
    }
};

// 300000 bytes must arrive whole at the target before the source is deleted and the move reports
// Verschoben.
TEST_F(VerschiebenUeberGeraete, KopiertUndLoeschtDieQuelle) {
    datei("a.mp3", std::string(300000, 'q'));
    EXPECT_EQ(sortierung::verschieben(d.win("a.mp3"), anderes.win("a.mp3")), Verschiebung::Verschoben);
    EXPECT_EQ(anderes.read("a.mp3"), std::string(300000, 'q'));
    EXPECT_FALSE(da("a.mp3"));
}

// A write fault on the target gives Kopierfehler and leaves the target folder empty, with no
// partial copy remaining.
TEST_F(VerschiebenUeberGeraete, KopierfehlerLaesstQuelleUndKeinZiel) {
    datei("a.mp3", "quelle");
    plat::failFileOperation(plat::FileOp::Write, 0, anderes.win("a.mp3"));
    EXPECT_EQ(sortierung::verschieben(d.win("a.mp3"), anderes.win("a.mp3")), Verschiebung::Kopierfehler);
    EXPECT_EQ(d.read("a.mp3"), "quelle");
    EXPECT_TRUE(fs::is_empty(anderes.host));
}

// The copy succeeds but the source cannot be deleted: Loeschfehler, with both copies whole.
TEST_F(VerschiebenUeberGeraete, LoeschfehlerLaesstBeideGanz) {
    datei("a.mp3", "quelle");
    plat::failFileOperation(plat::FileOp::Delete, 0, d.win("a.mp3"));
    EXPECT_EQ(sortierung::verschieben(d.win("a.mp3"), anderes.win("a.mp3")), Verschiebung::Loeschfehler);
    EXPECT_EQ(d.read("a.mp3"), "quelle");
    EXPECT_EQ(anderes.read("a.mp3"), "quelle");
}

// A taken name on the other device is refused just as on the same one, and neither file changes.
TEST_F(VerschiebenUeberGeraete, BelegtesZielAufAnderemGeraetBleibt) {
    datei("a.mp3", "quelle");
    anderes.write("a.mp3", "schon da");
    EXPECT_EQ(sortierung::verschieben(d.win("a.mp3"), anderes.win("a.mp3")), Verschiebung::Kopierfehler);
    EXPECT_EQ(d.read("a.mp3"), "quelle");
    EXPECT_EQ(anderes.read("a.mp3"), "schon da");
}

// The group ends at the earliest separator found, and the blank before it stays ("Abba "). A name
// with no separator comes back whole. In "a_b-c", '_' at index 1 comes before '-' at index 3, so
// the group is "a".
TEST(Namensgruppe, BisZumErstenTrenner) {
    const std::vector<std::string> t{"-", "_", "", ""};
    EXPECT_EQ(sortierung::namensgruppe("Abba - Waterloo.mp3", t), "Abba ");
    EXPECT_EQ(sortierung::namensgruppe("Waterloo.mp3", t), "Waterloo.mp3");
    EXPECT_EQ(sortierung::namensgruppe("a_b-c", t), "a");
    // An edit of two characters never equals one character.
    EXPECT_EQ(sortierung::namensgruppe("a-b", {"-x"}), "a-b");
}

} // namespace
