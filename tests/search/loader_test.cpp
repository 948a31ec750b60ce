// Index loading through the main window: a search with Enter loads the
// current index or all of "\Playlists", every failure reaches the user once
// through the load warning, and the files are never changed.
#include "search_fixture.h"

#include "app/index/indexfile.h"
#include "app/windows.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Appended to every load warning, after the reason.
const std::string kHinweis = "\n\r\n\rErstellen Sie den MP3-Index mit Sonbrix ggf. neu!";
// The Yes/No question asked when an index has an M3U file but no matching alb file.
const std::string kDummyFrage =
    "Es ist aber auch m\xF6gliche eine Dummydatei zu erzeugen,\n\r"
    "der Albenexplorer wird damit aber nicht funktionieren !\n\r"
    "Wollen Sie dies nun tun ?";

// Example: for a reason "x.M3U ist ungültig !" the warning is the fixed prefix, the reason, then
// kHinweis.
std::string ladefehler(const std::string& reason) { return "Fehler beim Laden des MP3-Index:\n\r" + reason + kHinweis; }

} // namespace

class Loader : public SearchWindow {
protected:
    // The records as loaded, without the reader completing them afterwards.
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }
    // Counts 0 whenever the window reports the index as empty, whatever rows the backup grid still
    // holds.
    int geladen() const { return w->indexleer() ? 0 : w->backupgrid->rowCount(); }
};

// ------------------------------------------------------------ failures

struct Broken {
    // Also the name of the instantiated test case.
    const char* name;
    std::string m3u, alb; // file contents
    const char* reasonFile; // "x.M3U" or "x.alb"
    const char* reason;     // after the file name
};

// One instance per Broken case below, each loading a bad pair of files.
class LoaderFailure : public Loader, public ::testing::WithParamInterface<Broken> {};

TEST_P(LoaderFailure, ShowsItsReasonOnceAndTheSearchShowsNothing) {
    const Broken& b = GetParam();
    dir.write("Playlists/x.M3U", b.m3u);
    dir.write("Playlists/x.ALB", b.alb);
    waehleIndex(playlist("x.M3U"));

    // A failed load leaves nothing to search, shows exactly one warning with only OK, and rewrites
    // neither file.
    EXPECT_TRUE(sucheMitEnter("a").empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
    EXPECT_EQ(dialogs.shown[0].text, ladefehler(playlist(b.reasonFile) + b.reason));
    EXPECT_EQ(w->count_label->caption(), "=> 0 MP3s");
    EXPECT_TRUE(w->indexleer()); // the half-loaded index was dropped
    EXPECT_EQ(dir.read("Playlists/x.M3U"), b.m3u);
    EXPECT_EQ(dir.read("Playlists/x.ALB"), b.alb);
}

// The failing pairs: an M3U header with a trailing space, a wrong ALB header, binary bytes instead
// of text, and entry counts that differ. An entry count is the same whether lines end in CRLF or
// CR only. The binary case gives its length because the bytes contain NULs.
INSTANTIATE_TEST_SUITE_P(
    Load, LoaderFailure,
    ::testing::Values(
        Broken{"wrongM3uHeader", "#EXTM3U \r\nD:\\a.mp3\r\n", "#EXTALB\r\nA\r\n", "x.M3U", " ist ung\xFCltig !"},
        Broken{"wrongAlbHeader", "#EXTM3U\r\nD:\\a.mp3\r\n", "#EXTALBUM\r\nA\r\n", "x.alb", " ist ung\xFCltig !"},
        Broken{"binaryM3u", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "#EXTALB\r\n", "x.M3U",
               " ist ung\xFCltig !"},
        Broken{"albTooLong", "#EXTM3U\r\nD:\\a.mp3\r\n", "#EXTALB\r\nA\r\nB\r\n", "x.alb",
               " ist passt nicht zur M3U Datei! (ALB ist zu lang)"},
        Broken{"m3uTooLong", "#EXTM3U\r\nD:\\a.mp3\r\nD:\\b.mp3\r\n", "#EXTALB\r\nA\r\n", "x.M3U",
               " ist passt nicht zur ALB Datei! (M3U ist zu lang)"},
        Broken{"crOnlyTooLong", "#EXTM3U\rD:\\a.mp3\rD:\\b.mp3\r", "#EXTALB\rA\r", "x.M3U",
               " ist passt nicht zur ALB Datei! (M3U ist zu lang)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder carrying the index file's name counts as a missing file.
TEST_F(Loader, AFolderNamedLikeTheIndexIsNotFound) {
    std::filesystem::create_directory(dir.path("Playlists/x.M3U"));
    waehleIndex(playlist("x.M3U"));
    sucheMitEnter("a");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{ladefehler(playlist("x.M3U") + " wurde nicht gefunden!")});
}

// The file vanishes after a successful load. The next search still serves the loaded entries and
// reports the missing index once.
TEST_F(Loader, AMissingIndexFileIsReportedByTheSearchAndTheOldResultStays) {
    aktuellerIndex("CD01", titel({"Alpha", "Beta"}));
    ASSERT_EQ(sucheMitEnter("a").size(), 2u);
    std::filesystem::remove(dir.path("Playlists/CD01.M3U"));
    dialogs.clear();
    nachDerSuche();
    EXPECT_EQ(sucheMitEnter("beta").size(), 2u);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Der MP3-Index '" + playlist("CD01.M3U") + "' konnte nicht gefunden werden!"});
    EXPECT_EQ(w->count_label->caption(), "=> 2 MP3s");
}

// Answering No writes no dummy. The load then fails with the alb file named as not found.
TEST_F(Loader, MissingAlbAnsweredNoNamesTheAlbFile) {
    dir.write("Playlists/x.M3U", "#EXTM3U\r\nD:\\a.mp3\r\n");
    waehleIndex(playlist("x.M3U"));
    dialogs.answers = {"No"};
    sucheMitEnter("a");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbYesNo);
    EXPECT_EQ(dialogs.shown[0].text, kDummyFrage);
    EXPECT_EQ(dialogs.shown[1].text, ladefehler(playlist("x.alb") + " wurde nicht gefunden!"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("Playlists/x.alb")));
}

// Answering Yes writes one dummy album line per entry. Here there are three, because "# note"
// counts as an entry, its title empty. "Zwei" is taken from the file name of an entry without a
// title line.
TEST_F(Loader, MissingAlbAnsweredYesWritesTheDummyAndLoads) {
    const std::string m3u = "#EXTM3U\r\n#EXTINF:0,Eins\r\nD:\\1.mp3\r\n# note\r\nD:\\Zwei.mp3\r\n";
    dir.write("Playlists/x.M3U", m3u);
    waehleIndex(playlist("x.M3U"));
    dialogs.answers = {"Yes"};
    // "# note" is an entry without a title line and without a backslash.
    EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. Eins", "  2. ", "  3. Zwei"}));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kDummyFrage});
    const std::string d = "Dummy-Album (by Sonbrix Import)\r\n";
    EXPECT_EQ(dir.read("Playlists/x.alb"), "#EXTALB\r\n" + d + d + d);
    // Column 2 of the result grid shows each entry's album, here the dummy's.
    EXPECT_EQ(w->StringGrid2->cell(2, 0), "Dummy-Album (by Sonbrix Import)");
    EXPECT_EQ(dir.read("Playlists/x.M3U"), m3u);
}

// An index whose names come near the limit of 255 bytes: the dummy is
// written beside them as for any other name.
TEST_F(Loader, TheDummyOfANameUpToTheLimitIsWritten) {
    for (size_t bytes : {235u, 240u, 251u, 255u}) {
        SCOPED_TRACE(bytes);
        const std::string base = std::string(bytes - 4, 'I');
        const std::string m3u = "#EXTM3U\r\n#EXTINF:0,Eins\r\nD:\\1.mp3\r\n";
        dir.write("Playlists/" + base + ".M3U", m3u);
        dialogs.clear();
        waehleIndex(playlist(base + ".M3U"));
        dialogs.answers = {"Yes"};
        EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. Eins"}));
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kDummyFrage});
        EXPECT_EQ(dir.read("Playlists/" + base + ".alb"), "#EXTALB\r\nDummy-Album (by Sonbrix Import)\r\n");
        std::vector<std::string> namen;
        for (const auto& e : std::filesystem::directory_iterator(dir.path("Playlists")))
            namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        EXPECT_EQ(namen, (std::vector<std::string>{base + ".M3U", base + ".alb"})) << "nothing else beside them";
        // Both files are removed and the loaded index dropped, so the next size starts from an
        // empty folder.
        std::filesystem::remove(dir.path("Playlists/" + base + ".M3U"));
        std::filesystem::remove(dir.path("Playlists/" + base + ".alb"));
        nachDerSuche();
        w->loescheliste();
    }
}

// An empty last line makes no entry, so the dummy holds exactly one album line and one entry
// loads.
TEST_F(Loader, AnEmptyLastLineOfAnM3uWithoutAlbIsNoEntry) {
    // Other programs end a list with a line break, often with an empty line.
    const std::string m3u = "#EXTM3U\r\n#EXTINF:0,Eins\r\nD:\\1.mp3\r\n\r\n";
    dir.write("Playlists/x.M3U", m3u);
    waehleIndex(playlist("x.M3U"));
    dialogs.answers = {"Yes"};
    EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. Eins"}));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kDummyFrage});
    EXPECT_EQ(geladen(), 1);
    EXPECT_EQ(dir.read("Playlists/x.alb"), "#EXTALB\r\nDummy-Album (by Sonbrix Import)\r\n");
    EXPECT_EQ(dir.read("Playlists/x.M3U"), m3u);
}

// A title line with no path after it makes no entry. The one-line dummy must therefore still pair
// with the list on a later load, which raises no message.
TEST_F(Loader, ATitleLineAfterTheLastEntryOfAnM3uWithoutAlbIsNoEntry) {
    // The dummy of such a list pairs with it, on this load and the next.
    const std::string m3u = "#EXTM3U\r\nD:\\Eins.mp3\r\n\r\n#EXTINF:0,x\r\n";
    dir.write("Playlists/x.M3U", m3u);
    waehleIndex(playlist("x.M3U"));
    dialogs.answers = {"Yes"};
    EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. Eins"}));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kDummyFrage});
    EXPECT_EQ(dir.read("Playlists/x.alb"), "#EXTALB\r\nDummy-Album (by Sonbrix Import)\r\n");
    nachDerSuche();
    dialogs.clear();
    // loescheliste drops the loaded index, so the next search reads the files again.
    w->loescheliste();
    EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. Eins"}));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(dir.read("Playlists/x.M3U"), m3u);
}

// A removal takes every title line since the previous entry with its entry:
// none is left after the last entry or lent to the next one, and every index
// of all lists still loads after it.
TEST_F(Loader, ARemovalLeavesNoTitleLineBehindAndAllListsStillLoad) {
    // In A, c.mp3 has two title lines before it. In B, d.mp3 has two title lines and is the first
    // entry.
    dir.write("Playlists/A.M3U",
              "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n#EXTINF:1,X1\r\n#EXTINF:1,X2\r\nC:\\c.mp3\r\n");
    dir.write("Playlists/A.ALB", "#EXTALB\r\nra\r\nrb\r\nrc\r\n");
    dir.write("Playlists/B.M3U", "#EXTM3U\r\n#EXTINF:1,Y1\r\n#EXTINF:1,Y2\r\nC:\\d.mp3\r\nC:\\e.mp3\r\n");
    dir.write("Playlists/B.ALB", "#EXTALB\r\nrd\r\nre\r\n");
    schreibeIndex(dir, "Playlists/C", titel({"C eins"}));
    waehleIndex(playlist("A.M3U"));
    klicke(*w->I_Check_alle);
    nachDerSuche();
    dialogs.clear();
    // Each removal takes c.mp3 or d.mp3 together with every title line since the previous entry.
    w->M3Uchange(playlist("A.M3U"), "C:\\c.mp3", "", "");
    w->M3Uchange(playlist("B.M3U"), "C:\\d.mp3", "", "");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    w->loescheliste();
    // Loading all lists without a message shows each alb file lost the matching line too. b.mp3
    // and e.mp3 have no title line, so their titles come from their file names.
    EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. A", "  2. b", "  3. e", "  4. C eins"}));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(dir.read("Playlists/A.M3U"), "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n");
    EXPECT_EQ(dir.read("Playlists/B.M3U"), "#EXTM3U\r\nC:\\e.mp3\r\n");
}

// ------------------------------------------------------------ what loads

TEST_F(Loader, EntriesLandInTheLoadedIndexWithTheirFileAndRecord) {
    dir.write("Playlists/x.M3U", "#EXTM3U\r\n"
                                 "#EXTINF:200,Simon, Garfunkel - Cecilia\r\n"
                                 "D:\\MP3\\Cecilia.mp3\r\n"
                                 "#EXTINF:0,\r\n"
                                 "D:\\MP3\\Song.mp3\r\n"
                                 "song2.mp3\r\n");
    // The alb file's third line is empty, giving the third entry an empty album.
    dir.write("Playlists/x.ALB", "#EXTALB\r\n" + albzeile("Bridge", 4, "Oldies") + "\r\nOnly Album\r\n\r\n");
    waehleIndex(playlist("x.M3U"));
    sucheMitEnter("*");
    ASSERT_EQ(geladen(), 3);
    const ui::TStringGrid& g = *w->backupgrid;
    // The grid's columns hold the title, the path, the index file and the album line. The comma
    // inside the title is kept.
    EXPECT_EQ(g.cell(0, 0), "Simon, Garfunkel - Cecilia");
    EXPECT_EQ(g.cell(1, 0), "D:\\MP3\\Cecilia.mp3");
    EXPECT_EQ(g.cell(2, 0), playlist("x.M3U"));
    EXPECT_EQ(g.cell(3, 0), albzeile("Bridge", 4, "Oldies"));
    // An empty title on its title line is replaced by the file name without its folder and
    // extension.
    EXPECT_EQ(g.cell(0, 1), "Song");
    EXPECT_EQ(g.cell(3, 1), "Only Album");
    EXPECT_EQ(g.cell(0, 2), ""); // a relative path without backslash has no name
    EXPECT_EQ(g.cell(3, 2), "");
    // Only the album line built by albzeile yields a group; "Only Album" and the empty line add
    // none.
    EXPECT_EQ(w->mp3gruppenliste, std::vector<std::string>{"Oldies"});
}

TEST_F(Loader, FirstLineInSmallLettersLoadsAndLineEndsOfAnySystemPairUp) {
    // The header is accepted in small letters. The M3U file uses LF alone and the alb file CR
    // alone, and the lines still pair by position.
    dir.write("Playlists/x.M3U", "#extm3u\n#EXTINF:0,Lf Song\nD:\\a.mp3\n");
    dir.write("Playlists/x.ALB", "#EXTALB\rCr Album\r");
    waehleIndex(playlist("x.M3U"));
    EXPECT_EQ(sucheMitEnter("song"), std::vector<std::string>{"  1. Lf Song"});
    EXPECT_EQ(w->StringGrid2->cell(2, 0), "Cr Album");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Loader, NulBytesAndAMegabyteLineLoadAndStayAsTheyAre) {
    // A NUL inside a title and a line of one mebibyte are kept byte for byte, and neither file is
    // rewritten.
    const std::string nul("Nul\0Titel", 9);
    const std::string lang(1 << 20, 'M');
    const std::string m3u = "#EXTM3U\r\n#EXTINF:0," + nul + "\r\nD:\\a.mp3\r\n#EXTINF:0," + lang + "\r\nD:\\b.mp3\r\n";
    const std::string alb = "#EXTALB\r\nA\r\n" + lang + "\r\n";
    dir.write("Playlists/x.M3U", m3u);
    dir.write("Playlists/x.ALB", alb);
    waehleIndex(playlist("x.M3U"));
    EXPECT_EQ(sucheMitEnter("*").size(), 2u);
    EXPECT_EQ(w->backupgrid->cell(0, 0), nul);
    EXPECT_EQ(w->backupgrid->cell(0, 1), lang);
    EXPECT_EQ(w->backupgrid->cell(3, 1), lang);
    EXPECT_EQ(dir.read("Playlists/x.M3U"), m3u);
    EXPECT_EQ(dir.read("Playlists/x.ALB"), alb);
}

TEST_F(Loader, GroupsAreKeptInTheFormMetFirstAcrossLoads) {
    // Groups compare regardless of case and surrounding spaces, and an empty group adds nothing.
    // "ROCK" from B therefore adds nothing after "rock", while " Jazz " enters without its spaces.
    schreibeIndex(dir, "Playlists/A", {{"a1", "D:\\a1.mp3", albzeile("x", 1, "rock")},
                                       {"a2", "D:\\a2.mp3", albzeile("x", 1, " Jazz ")},
                                       {"a3", "D:\\a3.mp3", albzeile("x", 1, "")}});
    schreibeIndex(dir, "Playlists/B", {{"b1", "D:\\b1.mp3", albzeile("x", 1, "ROCK")},
                                       {"b2", "D:\\b2.mp3", albzeile("x", 1, "Pop")}});
    waehleIndex(playlist("A.M3U"));
    sucheMitEnter("*");
    nachDerSuche();
    // Choosing the other index drops the loaded one; the groups stay.
    waehleIndex(playlist("B.M3U"));
    w->mp3indexwahlChange();
    sucheMitEnter("*");
    EXPECT_EQ(w->mp3gruppenliste, (std::vector<std::string>{"rock", "Jazz", "Pop"}));
}

// ------------------------------------------------------------ all lists

TEST_F(Loader, AllListsLoadEveryIndexInNameOrderWithCaseIgnored) {
    // Only files with an M3U name load, in name order ignoring case: A before b. A text file and a
    // folder named like an index are passed over.
    schreibeIndex(dir, "Playlists/b", titel({"B eins", "B zwei"}));
    schreibeIndex(dir, "Playlists/A", titel({"A eins"}));
    dir.write("Playlists/notes.txt", "not an index");
    std::filesystem::create_directory(dir.path("Playlists/folder.m3u"));
    waehleIndex(playlist("b.M3U"));
    EXPECT_EQ(sucheMitEnter("eins"), std::vector<std::string>{"  1. B eins"});
    nachDerSuche();
    // Switching all lists on drops the loaded index and searches again,
    // now in every index.
    klicke(*w->I_Check_alle);
    EXPECT_TRUE(w->check_alle->checked());
    EXPECT_EQ(w->I_Check_alle->pictureWidth(), 14);
    EXPECT_EQ(ergebnis(), (std::vector<std::string>{"  1. A eins", "  2. B eins"}));
    // Three rows: one entry from A and two from b.
    EXPECT_EQ(w->backupgrid->rowCount(), 3);
    // Column 1 of the result grid names the index file of each hit.
    EXPECT_EQ(w->StringGrid2->cell(1, 0), playlist("A.M3U"));
    EXPECT_EQ(w->StringGrid2->cell(1, 1), playlist("b.M3U"));
    EXPECT_TRUE(dialogs.shown.empty());
}

// B's alb file has one line too many. Its warning is the only message, and even A's entries, which
// loaded fine, are dropped.
TEST_F(Loader, AllListsStopAtTheFirstBrokenFileAndTheSearchDropsBoth) {
    schreibeIndex(dir, "Playlists/A", titel({"A eins"}));
    dir.write("Playlists/B.M3U", "#EXTM3U\r\nD:\\x.mp3\r\n");
    dir.write("Playlists/B.ALB", "#EXTALB\r\nA\r\nextra\r\n");
    schreibeIndex(dir, "Playlists/C", titel({"C eins"}));
    waehleIndex(playlist("A.M3U"));
    klicke(*w->I_Check_alle);
    EXPECT_TRUE(sucheMitEnter("eins").empty());
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{ladefehler(
                                   playlist("B.alb") + " ist passt nicht zur M3U Datei! (ALB ist zu lang)")});
    EXPECT_TRUE(w->indexleer());
}

TEST_F(Loader, AFirstEntryWithoutTitleIsNotOverwrittenByTheNextFile) {
    // Its title comes out empty; the loaded index must still count as filled.
    dir.write("Playlists/A.M3U", "#EXTM3U\r\n#EXTINF:0,\r\nnoname.mp3\r\n");
    dir.write("Playlists/A.ALB", "#EXTALB\r\nAlbum A\r\n");
    schreibeIndex(dir, "Playlists/B", titel({"B eins"}));
    waehleIndex(playlist("A.M3U"));
    klicke(*w->I_Check_alle);
    EXPECT_EQ(sucheMitEnter("*"), (std::vector<std::string>{"  1. ", "  2. B eins"}));
    // B's entry is added after A's, so row 0 keeps the path of A's untitled entry.
    EXPECT_EQ(w->backupgrid->cell(1, 0), "noname.mp3");
    EXPECT_FALSE(w->indexleer());
}

// An index without entries leaves the window empty, so the next search reads the file again and
// finds the entry written meanwhile.
TEST_F(Loader, AnIndexWithoutEntriesIsReadAgainByEverySearch) {
    dir.write("Playlists/x.M3U", "#EXTM3U\r\n");
    dir.write("Playlists/x.ALB", "#EXTALB\r\n");
    waehleIndex(playlist("x.M3U"));
    EXPECT_TRUE(sucheMitEnter("a").empty());
    EXPECT_TRUE(w->indexleer());
    nachDerSuche();
    schreibeIndex(dir, "Playlists/x", titel({"Now there"}));
    EXPECT_EQ(sucheMitEnter("there"), std::vector<std::string>{"  1. Now there"});
}

// ------------------------------------------------------------ index choice

TEST_F(Loader, PickingAnotherIndexClearsTheListsAndSearchesNothing) {
    aktuellerIndex("A", titel({"Alpha"}));
    schreibeIndex(dir, "Playlists/B", titel({"Beta"}));
    // A second item in the index box, so the Down key has an item to move to.
    w->mp3indexwahl->addItem(playlist("B.M3U"));
    ASSERT_EQ(sucheMitEnter("a").size(), 1u);
    nachDerSuche();

    // The user picks the second entry with the keyboard.
    w->mp3indexwahl->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(w->mp3indexwahl->itemIndex(), 0);
    // A keyboard choice of another index clears the result, the grid and the loaded index without
    // searching; Debug.TMP holds the expected text.
    QTest::keyClick(fenster, Qt::Key_Down);
    ASSERT_EQ(w->mp3indexwahl->text(), playlist("B.M3U"));
    EXPECT_TRUE(ergebnis().empty());
    EXPECT_EQ(w->StringGrid2->cell(0, 0), "");
    EXPECT_TRUE(w->indexleer());
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nThread 01:4 stoppen\r\n");

    // The next search loads the newly chosen index.
    EXPECT_EQ(sucheMitEnter("a"), std::vector<std::string>{"  1. Beta"});
}

// ------------------------------------------------------------ the start

class LoaderAtStart : public ProgramFolder {
protected:
    void TearDown() override {
        // The windows created by the test are destroyed before the program folder's own teardown.
        destroyAllWindows();
        ProgramFolder::TearDown();
    }
};

TEST_F(LoaderAtStart, TheStartLoadsTheCurrentIndex) {
    schreibeIndex(dir, "Playlists/CD01", titel({"Eins", "Zwei"}));
    const std::string m3u = dir.win("Playlists\\CD01.M3U");
    // The INI names CD01 as the current index, so the start loads it without any search.
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\n"
             "AKTUELL=" + m3u + "\r\nDATEI1=" + m3u + "\r\n");
    createAllWindows();
    Mainform->Show();
    // The main window's enable timer running and the window being enabled mark the end of the
    // start.
    ASSERT_TRUE(waitUntil([] { return Mainform->Mainformenabledtimer.enabled() && Mainform->isEnabled(); }, 15000));
    EXPECT_EQ(Mainform->backupgrid->rowCount(), 2);
    EXPECT_EQ(Mainform->backupgrid->cell(0, 1), "Zwei");
    EXPECT_EQ(Mainform->count_label->caption(), "=> 0 MP3s"); // loaded, nothing searched
    EXPECT_TRUE(dialogs.shown.empty());
    // After the load the INI records INDEXGELADEN as 1.
    EXPECT_EQ(iniValue("INDEXGELADEN"), "1");
}

// ------------------------------------------------------------ read errors

struct Lesefehler {
    // Also the name of the instantiated test case.
    const char* name;
    const char* datei;  // the file whose read fails
    int64_t abOffset;   // from this offset on
};

class LoaderReadError : public Loader, public ::testing::WithParamInterface<Lesefehler> {};

// A disk that fails partway through a file: the lines read so far are not
// the index, so the load fails and says which file could not be read.
TEST_P(LoaderReadError, FailsTheLoadAndNamesTheFile) {
    const Lesefehler& f = GetParam();
    std::vector<Eintrag> viele;
    for (int i = 0; i < 20000; ++i)
        viele.push_back({"Titel " + std::to_string(i), "D:\\MP3\\Titel " + std::to_string(i) + ".mp3",
                         albzeile("Album", 1, "Rock")});
    schreibeIndex(dir, "Playlists/x", viele);
    ASSERT_GT(std::filesystem::file_size(dir.path("Playlists/x.M3U")), 256u * 1024); // more than one read
    const std::string m3u = dir.read("Playlists/x.M3U"), alb = dir.read("Playlists/x.ALB");
    const std::string fehlt = playlist(f.datei);
    // The hook fails every read of the file named fehlt at or after the case's offset.
    mp3index::lesefehler = [&](std::string_view d, int64_t offset) { return d == fehlt && offset >= f.abOffset; };
    waehleIndex(playlist("x.M3U"));
    const std::vector<std::string> treffer = sucheMitEnter("Titel");
    // The hook is cleared before the checks, so the reload below reads normally.
    mp3index::lesefehler = nullptr;

    EXPECT_TRUE(treffer.empty());
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{ladefehler("Kann " + fehlt + " nicht \xF6" "ffnen!")});
    EXPECT_TRUE(w->indexleer());
    EXPECT_EQ(dir.read("Playlists/x.M3U"), m3u);
    EXPECT_EQ(dir.read("Playlists/x.ALB"), alb);
    // The same files load once the disk reads again.
    nachDerSuche();
    dialogs.clear();
    // Finding the last entry and 20000 loaded rows shows the same files now load whole.
    EXPECT_FALSE(sucheMitEnter("Titel 19999").empty());
    EXPECT_EQ(geladen(), 20000);
    EXPECT_TRUE(dialogs.shown.empty());
}

// One case fails the M3U file from its first read, one fails it partway, and one fails the alb
// file partway.
INSTANTIATE_TEST_SUITE_P(Load, LoaderReadError,
                         ::testing::Values(Lesefehler{"m3uAtOnce", "x.M3U", 0}, Lesefehler{"m3uPartway", "x.M3U", 1},
                                           Lesefehler{"albPartway", "x.alb", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ memory

namespace {
// A field of /proc/self/status in kB.
long statusKb(const std::string& feld) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(feld + ":", 0) == 0) return std::stol(line.substr(feld.size() + 1));
    return -1;
}
} // namespace

// One title of 50 MB, loaded and found by "*": the loader and the result
// list together hold a small multiple of the files, not a copy per step.
TEST_F(Loader, AFiftyMegabyteTitleLoadsWithinAFewTimesTheFilesSize) {
    // A title of 50 MiB in a single M3U line.
    const size_t gross = 50u << 20;
    dir.write("Playlists/x.M3U", "#EXTM3U\r\n#EXTINF:0," + std::string(gross, 'T') + "\r\nD:\\a.mp3\r\n");
    dir.write("Playlists/x.ALB", "#EXTALB\r\n" + albzeile("Album", 1, "Rock") + "\r\n");
    // Both files' sizes in kB, the yardstick for the growth of the peak.
    const long dateienKb = static_cast<long>((std::filesystem::file_size(dir.path("Playlists/x.M3U")) +
                                              std::filesystem::file_size(dir.path("Playlists/x.ALB"))) / 1024);
    waehleIndex(playlist("x.M3U"));
    // The peak starts again at what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long vorher = statusKb("VmRSS");
    ASSERT_GT(vorher, 0);
    suchtext("*");
    enter();
    // The peak after the load and search, less the resident size beforehand.
    const long zuwachs = statusKb("VmHWM") - vorher;
    ASSERT_EQ(w->backupgrid->rowCount(), 1);
    // The single row keeps the whole 50 MiB title.
    EXPECT_EQ(w->backupgrid->cell(0, 0).size(), gross);
    EXPECT_TRUE(dialogs.shown.empty());
    // The ratio is printed so that the measure can be seen even when the bound holds.
    std::printf("loading and searching a %ld kB pair: peak grew by %ld kB (%.2f times)\n", dateienKb, zuwachs,
                static_cast<double>(zuwachs) / static_cast<double>(dateienKb));
#if !defined(__SANITIZE_ADDRESS__)
    // Under ASan freed blocks stay resident in its quarantine, so the peak
    // there says nothing about the loader's copies.
    EXPECT_LT(zuwachs, 3 * dateienKb);
#endif
}
