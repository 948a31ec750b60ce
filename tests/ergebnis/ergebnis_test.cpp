// The result list's commands on the current entry's file: its folder in the
// file manager, the fast copy with Ctrl+K, and the right-button selection.
#include "search/search_fixture.h"

#include "common/oeffner.h"
#include "platform/shellopen.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Fixture for the result list's commands: every shell-execute request is recorded in opened
// instead of starting a program, so the tests can check exactly what would have been opened.
class ResultCommands : public SearchWindow {
protected:
    // The requests handed to the shell-execute hook, in call order; each click of a folder command
    // adds one.
    std::vector<plat::ShellRequest> opened;

    // Ini text for the base fixture; both keys are set to 0, lines joined by CR LF, and the tests
    // start each search themselves with sucheMitEnter.
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }
    // The hook is installed only after the base setup; it records the request and reports
    // kShellOk, so the code under test takes its success path.
    void SetUp() override {
        SearchWindow::SetUp();
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            opened.push_back(r);
            return plat::kShellOk;
        });
    }
    // The hook captures this, so it is removed before the base teardown; a later test would
    // otherwise call into a destroyed fixture.
    void TearDown() override {
        plat::setShellExecuteFunction(nullptr);
        SearchWindow::TearDown();
    }
    // Ctrl+K as a key click on the main window, the fast-copy shortcut.
    void strgK() { QTest::keyClick(fenster, Qt::Key_K, Qt::ControlModifier); }
};

TEST_F(ResultCommands, TheFolderOfAnEntryOrTheDownloadFolderOpensInTheFileManager) {
    // Used as the folder for entries whose path is not a local file.
    w->einstellungen.DOWNLOADDIR = "D:\\Downloads";
    // A local file whose folder is C:\MP3\Rock, and a web address with placeholders that has no
    // local folder.
    aktuellerIndex("Liste", {{"Rock a", "C:\\MP3\\Rock\\a.mp3", albzeile("A")},
                             {"Web b", "http://$user:$pw@$IP/mp3/b.mp3", albzeile("B")}});
    sucheMitEnter("*");
    // Row 0 selects the local entry: its own folder is opened.
    w->Stringgrid1->setRow(0);
    w->Verzeichnis1Click();
    // Row 1 selects the web entry: the download folder stands in for it.
    w->Stringgrid1->setRow(1);
    w->Verzeichnis1Click();
    ASSERT_EQ(opened.size(), 2u);
    // Each request runs "Open" on "Explorer" with the folder quoted as the only parameter, no
    // working folder and SW_SHOW.
    EXPECT_EQ(opened[0].operation, "Open");
    EXPECT_EQ(opened[0].file, "Explorer");
    EXPECT_EQ(opened[0].parameters, "\"C:\\MP3\\Rock\"");
    EXPECT_EQ(opened[0].directory, "");
    EXPECT_EQ(opened[0].showCmd, plat::SW_SHOW);
    EXPECT_EQ(opened[1].parameters, "\"D:\\Downloads\"");
    EXPECT_TRUE(dialogs.shown.empty()) << "a web entry is not downloaded for its folder";
}

TEST_F(ResultCommands, AFolderThatCannotBeOpenedIsWarnedWithTheReason) {
    aktuellerIndex("Liste", {{"Rock a", "C:\\MP3\\Rock\\a.mp3", albzeile("A")}});
    sucheMitEnter("*");
    // This hook still records the call but answers ERROR_PATH_NOT_FOUND, so the command reaches
    // its failure path.
    plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
        opened.push_back(r);
        return plat::ERROR_PATH_NOT_FOUND;
    });
    w->Stringgrid1->setRow(0);
    w->Verzeichnis1Click();
    ASSERT_EQ(opened.size(), 1u);
    // One warning: the folder, then "\n\r", then the reason that belongs to the returned code.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text,
              "Der Ordner 'C:\\MP3\\Rock' konnte nicht ge\xF6" "ffnet werden.\n\rDer Pfad wurde nicht gefunden.");
}

// Without a file manager the opener ends with "no method available" after
// the command has answered: the warning comes then, with the reason; with a
// stand-in that ends with status 4 and with the real xdg-open.
TEST_F(ResultCommands, AFolderWithoutAFileManagerIsWarnedWhenTheOpenerEnds) {
    // A real folder and file on disk, so the real opener is handed a folder that exists.
    std::filesystem::create_directories(dir.path("Musik/Rock"));
    dir.write("Musik/Rock/a.mp3", "ID3");
    aktuellerIndex("Liste", {{"Rock a", dir.win("Musik\\Rock\\a.mp3"), albzeile("A")}});
    sucheMitEnter("*");
    plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
        opened.push_back(r);
        // Passes each request on to the real shell execute, so the opener actually runs.
        return plat::realShellExecute(r);
    });
    TempDir bin;
    // A script that only exits with status 4; owner_all makes it executable.
    std::ofstream(bin.path("xdg-open")) << "#!/bin/sh\nexit 4\n";
    std::filesystem::permissions(bin.path("xdg-open"), std::filesystem::perms::owner_all);
    // The folder in the backslash form the entry uses, then the reason text; both rounds expect
    // this same warning.
    const std::string warnung = "Der Ordner '" + dir.win("Musik\\Rock") + "' konnte nicht ge\xF6" "ffnet werden.\n\r"
                                "F\xFCr diesen Dateityp ist kein Programm eingerichtet.";
    for (const bool echt : {false, true}) {
        SCOPED_TRACE(echt ? "the real xdg-open" : "a stand-in xdg-open");
        if (echt) {
            std::filesystem::remove(bin.path("xdg-open"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // past the last warning
        }
        OeffnerOhneProgramme ohne(bin.path("leer"), bin.host);
        // Clears the first round's warning so each round counts only its own.
        dialogs.clear();
        w->Stringgrid1->setRow(0);
        w->Verzeichnis1Click();
        // Checked at once after the click: the warning must come later, not from inside the
        // command.
        EXPECT_TRUE(dialogs.shown.empty()) << "the command answers before the opener ends";
        // Polls until the warning appears, up to the limit of 10000.
        EXPECT_TRUE(waitUntil([&] { return !dialogs.shown.empty(); }, 10000));
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{warnung});
    }
    // One request per round, both passing through the hook.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ResultCommands, TheFolderCommandOnAnEmptyListGivesTheGuardMessage) {
    // No search has run, so the list is empty and the command stops at its guard without a shell
    // request.
    w->Verzeichnis1Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!");
    EXPECT_TRUE(opened.empty());
}

TEST_F(ResultCommands, CtrlKCopiesTheCurrentMp3OnceAndNeverOverwrites) {
    std::filesystem::create_directories(dir.path("Musik"));
    std::filesystem::create_directories(dir.path("Neu"));
    // Known content, so the copy can be compared byte for byte.
    dir.write("Musik/a.mp3", "ID3-und-Musik");
    w->einstellungen.FASTCOPY_aktiv = true;
    // Fast copy switched on, with an existing target folder.
    w->einstellungen.FASTCOPY_Ziel = dir.win("Neu");
    aktuellerIndex("Liste", {{"Lied a", dir.win("Musik\\a.mp3"), albzeile("A")}});
    // The lower-case term finds "Lied a", so the list holds one row for the shortcut to copy.
    sucheMitEnter("lied");
    // The shortcut is sent with the result grid focused.
    w->Stringgrid1->setFocus();
    strgK();
    EXPECT_EQ(dir.read("Neu/a.mp3"), "ID3-und-Musik");
    // On failure, shows the text of the first dialog that appeared.
    EXPECT_TRUE(dialogs.shown.empty()) << (dialogs.shown.empty() ? "" : dialogs.shown[0].text);
    // The wait indicator is hidden again once the copy has finished.
    EXPECT_FALSE(w->bittewarten->visible());

    // The target now exists with different content.
    dir.write("Neu/a.mp3", "schon da");
    strgK();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    // The warning names the full target path: the target folder, a backslash and the file name.
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim kopieren der Datei nach " + dir.win("Neu") + "\\a.mp3");
    // The refused copy leaves the existing file untouched.
    EXPECT_EQ(dir.read("Neu/a.mp3"), "schon da");
    EXPECT_FALSE(w->bittewarten->visible());
}

TEST_F(ResultCommands, FastCopyGuardsInTheirOrder) {
    // Switched off: nothing at all, not even on an empty list.
    strgK();
    EXPECT_TRUE(dialogs.shown.empty());

    // On, but with a target folder that does not exist, and still no result list.
    w->einstellungen.FASTCOPY_aktiv = true;
    w->einstellungen.FASTCOPY_Ziel = dir.win("fehlt");
    strgK();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The empty-list check comes first: an information about searching, not the missing-folder
    // message.
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_EQ(dialogs.shown[0].text, "Schnellkopierfunktion:\n\rSie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s "
                                     "suchen bevor Sie diese kopieren k\xF6nnen!");

    dialogs.clear();
    aktuellerIndex("Liste", {{"Lied a", dir.win("a.mp3"), albzeile("A")}});
    sucheMitEnter("lied");
    // With a result present, a direct call gets past the list check and stops at the target
    // folder.
    w->FastcopyExecute();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Schnellkopierfunktion:\n\rDas angegebene Zielverzeichnis existiert nicht!");
}

TEST_F(ResultCommands, TheRightButtonSelectsTheRowUnderThePointerAndBelowTheRowsNothing) {
    // Three titles, all matched by "a".
    aktuellerIndex("Liste", titel({"a1", "a2", "a3"}));
    sucheMitEnter("a");
    w->Stringgrid1->setRow(0);
    QTableView* v = w->Stringgrid1->view();
    // The third row's rectangle in viewport coordinates.
    const QRect zeile3 = v->visualRect(v->model()->index(2, 0));
    // A right click on that row makes it the current row.
    QTest::mousePress(v->viewport(), Qt::RightButton, Qt::NoModifier, zeile3.center());
    QTest::mouseRelease(v->viewport(), Qt::RightButton, Qt::NoModifier, zeile3.center());
    EXPECT_EQ(w->Stringgrid1->row(), 2);
    // Three row heights below the last row: still in the viewport but on no row.
    const QPoint darunter(zeile3.center().x(), zeile3.bottom() + 3 * zeile3.height());
    // Otherwise the click would land outside the viewport and prove nothing.
    ASSERT_LT(darunter.y(), v->viewport()->height());
    QTest::mousePress(v->viewport(), Qt::RightButton, Qt::NoModifier, darunter);
    QTest::mouseRelease(v->viewport(), Qt::RightButton, Qt::NoModifier, darunter);
    // A right click on empty space keeps the current row.
    EXPECT_EQ(w->Stringgrid1->row(), 2);
}

} // namespace
