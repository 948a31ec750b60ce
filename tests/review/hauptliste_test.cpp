// "MP3 löschen" on the main window's result list: the file goes, exactly its
// entry leaves both index files, the search runs again and the row is
// selected again; a missing file, a failed delete and a web entry.
#include "search/search_fixture.h"

#include "links/downloadunit_unit.h"
#include "maintenance/dateiloeschen_unit.h"
#include "platform/files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Caption of the pop-up menu entry that drive::menue looks for; the bytes must match the menu's
// own text exactly.
const std::string kLoeschen = "MP3 l\xF6schen";

class MainListDelete : public SearchWindow {
protected:
    std::vector<Eintrag> eintraege;

    // Immediate search and extra info loading are off, so each search runs only on Enter and no
    // reader thread touches the grid.
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }
    // Each file holds its own letter, so a later read shows which file survived; the search must
    // find all three before any test deletes.
    void SetUp() override {
        SearchWindow::SetUp();
        windows.make(dateiloeschen);
        fs::create_directory(dir.path("Musik"));
        for (const char* n : {"a", "b", "c"}) {
            dir.write(std::string("Musik/") + n + ".mp3", n);
            eintraege.push_back({std::string("Lied ") + n, dir.win(std::string("Musik\\") + n + ".mp3"),
                                 albzeile(std::string("Album ") + n)});
        }
        aktuellerIndex("Liste", eintraege);
        ASSERT_EQ(sucheMitEnter("lied").size(), 3u);
        nachDerSuche();
    }
    // Clears injected file faults before the base teardown, so a fault cannot reach the next test.
    void TearDown() override {
        plat::clearFileFaults();
        SearchWindow::TearDown();
    }
    // The index pair as index creation writes it with these entries.
    std::pair<std::string, std::string> indexMit(const std::vector<Eintrag>& e) {
        schreibeIndex(dir, "erwartet", e);
        return {dir.read("erwartet.M3U"), dir.read("erwartet.ALB")};
    }
    std::pair<std::string, std::string> index() const {
        return {dir.read("Playlists/Liste.M3U"), dir.read("Playlists/Liste.ALB")};
    }
    // Chooses "MP3 löschen" on the row through the pop-up menu and answers
    // the dialog with "Ja" or "Nein"; false when the dialog was not shown.
    bool loesche(int row, bool bestaetigen, std::string* label = nullptr) {
        w->Stringgrid1->setRow(row);
        return drive::modal(
            *dateiloeschen, [&] { drive::menue(*w->PopupMenu1, w->Stringgrid1->view()->viewport(), kLoeschen); },
            [&] {
                // The label is read while the dialog is still open, before the answer closes it.
                if (label) *label = dateiloeschen->Label2->caption();
                drive::klicke(bestaetigen ? *dateiloeschen->buttonja : *dateiloeschen->Buttonein);
            });
    }
    // The index entries without the one at i, in their original order.
    std::vector<Eintrag> ohne(size_t i) const {
        std::vector<Eintrag> e = eintraege;
        e.erase(e.begin() + static_cast<long>(i));
        return e;
    }
};

// After deleting row 1 the search runs again, so row 1 now holds c's path and the selection stays
// at row number 1.
TEST_F(MainListDelete, TheFileGoesItsEntryLeavesBothIndexFilesAndTheRowIsSelectedAgain) {
    std::string label;
    ASSERT_TRUE(loesche(1, true, &label));
    EXPECT_EQ(label, eintraege[1].pfad);
    EXPECT_FALSE(fs::exists(dir.path("Musik/b.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/a.mp3")));
    EXPECT_EQ(index(), indexMit(ohne(1)));
    EXPECT_EQ(ergebnis().size(), 2u) << "searched again at once";
    EXPECT_EQ(w->StringGrid2->cell(0, 1), eintraege[2].pfad);
    EXPECT_EQ(w->Stringgrid1->row(), 1) << "the same row number";
    EXPECT_EQ(gemerktezeile, 1);
    // The flag is reset once the deletion is over.
    EXPECT_FALSE(hauptlisteloeschen);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
}

// Row 2 no longer exists after the new search, so the row before it, row 1, is selected.
TEST_F(MainListDelete, TheLastRowDeletedSelectsTheRowBeforeIt) {
    ASSERT_TRUE(loesche(2, true));
    EXPECT_EQ(index(), indexMit(ohne(2)));
    EXPECT_EQ(ergebnis().size(), 2u);
    EXPECT_EQ(w->Stringgrid1->row(), 1);
}

// Nein: the file, both index files and the three rows all stay.
TEST_F(MainListDelete, NeinChangesNothing) {
    const auto vorher = index();
    ASSERT_TRUE(loesche(0, false));
    EXPECT_TRUE(fs::exists(dir.path("Musik/a.mp3")));
    EXPECT_EQ(index(), vorher);
    EXPECT_EQ(ergebnis().size(), 3u);
    EXPECT_FALSE(hauptlisteloeschen);
}

// The queued answers confirm the warning with "OK" and decline removing the entry with "No"; in
// the second round "Yes" removes the entry although the file is already gone.
TEST_F(MainListDelete, AMissingFileAnsweredNoChangesNothingAndYesRemovesTheEntry) {
    fs::remove(dir.path("Musik/b.mp3"));
    const auto vorher = index();
    dialogs.answers = {"OK", "No"};
    ASSERT_TRUE(loesche(1, true));
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei konnte nicht gefunden werden!",
                                                          "Wollen Sie den Eintrag aus der Playliste entfernen?"}));
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[1].kind, "Confirmation");
    EXPECT_EQ(index(), vorher);
    EXPECT_EQ(ergebnis().size(), 3u);
    EXPECT_FALSE(hauptlisteloeschen) << "a later deletion from the review is a review request";

    dialogs.clear();
    dialogs.answers = {"OK", "Yes"};
    ASSERT_TRUE(loesche(1, true));
    EXPECT_EQ(index(), indexMit(ohne(1)));
    EXPECT_EQ(ergebnis().size(), 2u);
}

// The injected fault makes the delete of a.mp3 fail, so the file keeps its content "a".
TEST_F(MainListDelete, AFailedDeleteIsWarnedAndKeepsTheEntry) {
    const auto vorher = index();
    plat::failFileOperation(plat::FileOp::Delete, 0, dir.win("Musik\\a.mp3"));
    ASSERT_TRUE(loesche(0, true));
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei konnte nicht gel\xF6scht werden!"}));
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dir.read("Musik/a.mp3"), "a");
    EXPECT_EQ(index(), vorher) << "the entry of a file that is still there stays";
    EXPECT_EQ(ergebnis().size(), 3u);
    EXPECT_FALSE(hauptlisteloeschen);
}

TEST_F(MainListDelete, AReadOnlyFileIsNotDeletedAsOnWindows) {
    const auto vorher = index();
    // The host could delete a read-only file from a writable folder; the program refuses, as
    // Windows would.
    ASSERT_TRUE(plat::fileSetAttr(dir.win("Musik\\a.mp3"), plat::faReadOnly));
    ASSERT_TRUE(loesche(0, true));
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei konnte nicht gel\xF6scht werden!"}));
    EXPECT_EQ(dir.read("Musik/a.mp3"), "a");
    EXPECT_EQ(index(), vorher);
}

// Two files whose names differ only in case, both in the index, in either
// order: the deleted file's own entry goes, its twin's stays.
class MainListDeleteTwins : public MainListDelete, public ::testing::WithParamInterface<bool> {};

// On a case-sensitive host lied.mp3 and LIED.mp3 are two files; the parameter puts the deleted
// file's entry first or second in the index.
TEST_P(MainListDeleteTwins, OnlyTheDeletedFilesEntryLeavesTheIndex) {
    const bool zeileZuerst = GetParam();
    dir.write("Musik/lied.mp3", "klein");
    dir.write("Musik/LIED.mp3", "gross");
    const Eintrag zeile{"Lied klein", dir.win("Musik\\lied.mp3"), albzeile("Klein")},
        zwilling{"Lied gross", dir.win("Musik\\LIED.mp3"), albzeile("Gross")};
    eintraege = zeileZuerst ? std::vector<Eintrag>{zeile, zwilling} : std::vector<Eintrag>{zwilling, zeile};
    aktuellerIndex("Liste", eintraege);
    // Clears the list from SetUp so the new search shows only the two twins.
    w->loescheliste();
    ASSERT_EQ(sucheMitEnter("lied").size(), 2u);
    nachDerSuche();
    const int r = zeileZuerst ? 0 : 1;
    ASSERT_EQ(w->StringGrid2->cell(0, r), zeile.pfad);
    ASSERT_TRUE(loesche(r, true));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_FALSE(fs::exists(dir.path("Musik/lied.mp3")));
    EXPECT_EQ(dir.read("Musik/LIED.mp3"), "gross");
    // The index keeps exactly the twin's entry, so entries are matched with case counted.
    EXPECT_EQ(index(), indexMit({zwilling}));
    ASSERT_EQ(ergebnis().size(), 1u);
    EXPECT_EQ(w->StringGrid2->cell(0, 0), zwilling.pfad);
}

// Names the instances after the order the parameter selects.
INSTANTIATE_TEST_SUITE_P(Orders, MainListDeleteTwins, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "RowFirst" : "TwinFirst");
});

class MainListDeleteTyping : public MainListDelete {
protected:
    // Immediate search with a 50 ms delay: the refill comes from the timer, not from the deletion
    // itself.
    std::string iniZeilen() const override { return "SOFORTSUCHE=1\r\nSUCHDELAY=50\r\nZusatzinfosladen=0\r\n"; }
};

TEST_F(MainListDeleteTyping, WithImmediateSearchTheDelayedSearchRefillsTheList) {
    ASSERT_TRUE(loesche(1, true));
    EXPECT_EQ(index(), indexMit(ohne(1)));
    // The list is empty until the search delay has run.
    EXPECT_TRUE(ergebnis().empty());
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "lied");
    // Up to 3 s for the delayed search to bring back the two remaining rows.
    ASSERT_TRUE(waitUntil([this] { return ergebnis().size() == 2u; }, 3000));
    EXPECT_EQ(w->StringGrid2->cell(0, 0), eintraege[0].pfad);
    EXPECT_EQ(w->StringGrid2->cell(0, 1), eintraege[2].pfad);
}

class MainListDeleteWeb : public MainListDelete {
protected:
    void SetUp() override {
        MainListDelete::SetUp();
        // The web row's delete command needs downloadunit, since it queues a download instead of
        // deleting.
        downloadunit = new Tdownloadunit();
    }
    void TearDown() override {
        delete downloadunit;
        downloadunit = nullptr;
        MainListDelete::TearDown();
    }
};

TEST_F(MainListDeleteWeb, AWebEntryWithoutItsDownloadIsQueuedAndNotDeleted) {
    eintraege.push_back({"Lied web", "http://127.0.0.1:9/mp3/web.mp3", albzeile("Web")});
    aktuellerIndex("Liste", eintraege);
    w->loescheliste();
    ASSERT_EQ(sucheMitEnter("lied").size(), 4u);
    nachDerSuche();
    const auto vorher = index();
    // drive::modal returns false because the deletion dialog never opened.
    EXPECT_FALSE(loesche(3, true)) << "no deletion dialog for a web entry that is not downloaded";
    EXPECT_EQ(index(), vorher);
    EXPECT_FALSE(hauptlisteloeschen);
    // Debug.TMP records the download request.
    EXPECT_NE(dir.read("Debug.TMP").find("MP3 herunterladen: "), std::string::npos);
}

} // namespace
