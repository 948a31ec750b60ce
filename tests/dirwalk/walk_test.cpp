/*
 * Runs subdirectory->Getfilepath over the tree that Walk::SetUp builds and checks the two grids it
 * fills, one folder path or one file path per row, read through spalte0. The tests also check the
 * dialogs recorded, the uebergangen list and whether the window is visible. Each call passes the
 * root, then whether the window is shown, then whether subfolders are walked. The call returns
 * only when the walk ends, so tests that act during it, by sampling captions or clicking abort, do
 * so from zero-interval timers that fire while the walk runs.
 */
#include "dirwalk_fixture.h"
#include "common/fallname.h"

#include "ui/dialogs.h"

// Only "r1.mp3", "A1.MP3", "a2.Mp3", "b1.mp3" and "deep.mp3" pass the MP3 test. "loop" points at
// the root and "a\\sub\\zurueck" points two levels up, so neither may add a folder row.
class Walk : public DirWalk {
protected:
    // Upper- and lower-case MP3s, other files, an empty folder, a folder
    // named like an MP3 and two links that lead back up the tree.
    void SetUp() override {
        DirWalk::SetUp();
        datei("r1.mp3");
        datei("cover.jpg");
        datei("notiz.mp3.bak");
        datei("mp3");
        datei("a/A1.MP3");
        datei("a/a2.Mp3");
        datei("a/sub/deep.mp3");
        datei("B/b1.mp3");
        datei("B/notes.txt");
        ordner("leer");
        ordner("ordner.mp3");
        std::filesystem::create_directory_symlink(".", baum.path("loop"));
        std::filesystem::create_directory_symlink("../..", baum.path("a/sub/zurueck"));
    }
    // Column 0 of the folder grid and of the file grid, one entry per row.
    std::vector<std::string> verzeichnisse() const { return spalte0(*subdirectory->verzeichnisse); }
    std::vector<std::string> dateien() const { return spalte0(*subdirectory->dateien); }
    std::string p(const std::string& rel) const { return R + "\\" + rel; }
};

// Breadth first: the root row keeps a trailing backslash and its subfolders follow in name order,
// "a" before "B", with "a\\sub" last. Files follow the same folder order, and "leer" and
// "ordner.mp3" add none.
TEST_F(Walk, WithSubfoldersBreadthFirstInNameOrderAndOnlyMp3sOfAnyCase) {
    subdirectory->Getfilepath(R, false, true);
    EXPECT_EQ(verzeichnisse(), (std::vector<std::string>{R + "\\", p("a"), p("B"), p("leer"), p("ordner.mp3"),
                                                          p("a\\sub")}));
    EXPECT_EQ(dateien(), (std::vector<std::string>{p("r1.mp3"), p("a\\A1.MP3"), p("a\\a2.Mp3"), p("B\\b1.mp3"),
                                                    p("a\\sub\\deep.mp3")}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Walk, WithoutSubfoldersOnlyTheRootAndItsOwnMp3s) {
    subdirectory->Getfilepath(R + "\\", false, false);
    EXPECT_EQ(verzeichnisse(), (std::vector<std::string>{R + "\\"}));
    EXPECT_EQ(dateien(), (std::vector<std::string>{p("r1.mp3")}));
}

// A root given without a backslash is listed with one, and the file grid is not left empty but
// keeps a single blank row.
TEST_F(Walk, AFolderWithoutMp3sLeavesOneBlankFileRow) {
    subdirectory->Getfilepath(p("leer"), false, true);
    EXPECT_EQ(verzeichnisse(), (std::vector<std::string>{p("leer\\")}));
    EXPECT_EQ(dateien(), (std::vector<std::string>{""}));
}

TEST_F(Walk, AMissingRootListsNothingAndTheWindowClosesAgain) {
    subdirectory->Getfilepath(R, false, true);
    // The first walk fills both grids, so the blank rows after the missing root show that the
    // grids were cleared.
    subdirectory->Getfilepath(p("gibtsnicht"), true, true);
    EXPECT_EQ(verzeichnisse(), (std::vector<std::string>{""}));
    EXPECT_EQ(dateien(), (std::vector<std::string>{""}));
    EXPECT_FALSE(subdirectory->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Walk, TheShownWindowNamesTheFolderWhileItReadsAndRestsAtTheEnd) {
    std::vector<std::string> gesehen;
    QTimer t;
    t.setInterval(0);
    // Samples the folder caption each time the timer fires while the window is visible; "B" must
    // be among the captions seen.
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (subdirectory->isVisible()) gesehen.push_back(subdirectory->aktuellesverzeichnis->caption());
    });
    t.start();
    subdirectory->Getfilepath(R, true, true);
    t.stop();
    EXPECT_NE(std::find(gesehen.begin(), gesehen.end(), p("B")), gesehen.end());
    EXPECT_FALSE(subdirectory->isVisible());
    EXPECT_EQ(subdirectory->aktuellesverzeichnis->caption(), "--");
    EXPECT_EQ(subdirectory->aktuelleaktion->caption(), "--");
    EXPECT_EQ(dateien().size(), 5u);
}

// A folder that cannot be read raises the warning with the abort question.
struct Lesefehler {
    const char* antwort;
    bool weiter;  // the walk goes on to the folders after it
};

// Runs once per answer to the Yes/No warning: "No" goes on, "Yes" ends the walk.
class UnreadableFolder : public Walk, public ::testing::WithParamInterface<Lesefehler> {};

// "zu" has mode 0 only during the walk. The warning names it with a trailing backslash, while its
// folder row, index 5 after the root and "a", "B", "leer", "ordner.mp3", has none.
TEST_P(UnreadableFolder, WarnsWithTheFolderAndGoesOnOrEnds) {
    datei("zu/x.mp3");
    ::chmod(baum.path("zu").c_str(), 0);
    {
        OhneRootrechte ohne(OhneRootrechte::kLesen);
        dialogs.answers = {GetParam().antwort};
        subdirectory->Getfilepath(R, false, true);
    }
    ::chmod(baum.path("zu").c_str(), 0755);

    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbYesNo);
    EXPECT_EQ(dialogs.shown[0].text,
              "Fehler beim Einlesen von: \"" + p("zu\\") +
                  "\"\n\rH\xE4ufigste Fehlerursache sind ung\xFCltige Zeichen im Verzeichnisnamen! Benennen Sie das "
                  "Verzeichnis um!\n\rWollen Sie jetzt Abbrechen?");
    // The folder is listed; its files are not.
    EXPECT_EQ(verzeichnisse()[5], p("zu"));
    const std::vector<std::string> d = dateien();
    EXPECT_EQ(std::count(d.begin(), d.end(), p("zu\\x.mp3")), 0);
    // "deep.mp3" lies in "a\\sub", which breadth-first order reads after "zu", so finding it tells
    // whether the walk went past the failed folder.
    const bool tiefgelesen = std::count(d.begin(), d.end(), p("a\\sub\\deep.mp3")) == 1;
    if (GetParam().weiter) {
        EXPECT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(tiefgelesen);
    } else {
        // Answering "Yes" adds an information dialog that names the folder and I/O error 5.
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].kind, "Information");
        EXPECT_EQ(dialogs.shown[1].text, p("zu\\") + "\n\r=> Exception:E/A-Fehler 5 (Keine Berechtigung)");
        EXPECT_FALSE(tiefgelesen);
        // What was found before stays, without the closing blank row.
        EXPECT_EQ(d.front(), p("r1.mp3"));
        EXPECT_FALSE(verzeichnisse().back().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, UnreadableFolder,
                         ::testing::Values(Lesefehler{"No", true}, Lesefehler{"Yes", false}),
                         Fallname(&Lesefehler::antwort));

// Each name with no Windows form is recorded in uebergangen with those characters shown as
// question marks, the folder with a trailing backslash. Neither name gets a row, and no dialog is
// raised.
TEST_F(Walk, NamesWithoutAWindowsFormArePassedOverWithoutAQuestionAndNamedWithQuestionMarks) {
    datei("\xE6\x97\xA5\xE6\x9C\xAC/innen.mp3"); // a folder named in Japanese
    datei("Lied \xE6\x97\xA5.mp3");
    subdirectory->Getfilepath(R, false, true);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(subdirectory->uebergangen, (std::vector<std::string>{p("??\\"), p("Lied ?.mp3")}));
    // The walk goes on through every other folder.
    EXPECT_EQ(dateien(), (std::vector<std::string>{p("r1.mp3"), p("a\\A1.MP3"), p("a\\a2.Mp3"), p("B\\b1.mp3"),
                                                    p("a\\sub\\deep.mp3")}));
    const std::vector<std::string> v = verzeichnisse();
    EXPECT_EQ(std::count(v.begin(), v.end(), p("??")), 0);

    // The next walk starts afresh.
    subdirectory->Getfilepath(R + "\\B", false, true);
    // "B" holds no such names, so an empty list shows it is cleared at each start.
    EXPECT_TRUE(subdirectory->uebergangen.empty());
}

TEST_F(Walk, AbortKeepsWhatWasFoundSoFarAndTheNextWalkStartsAfresh) {
    // Sixty extra folders, each with MP3s at two depths, make the walk long enough to stop
    // partway. The first walk, without the window, gives the full lists to compare against.
    for (int i = 0; i < 60; ++i) {
        const std::string f = "f" + std::to_string(100 + i);
        datei(f + "/lied.mp3");
        datei(f + "/innen/lied.mp3");
    }
    subdirectory->Getfilepath(R, false, true);
    const std::vector<std::string> alleOrdner = verzeichnisse(), alleDateien = dateien();

    bool geklickt = false;
    auto* t = new QTimer(subdirectory);
    t->setInterval(0);
    // Waits until the window is on screen and at least 20 file rows exist, then clicks abort once
    // through the window system.
    QObject::connect(t, &QTimer::timeout, [&] {
        if (!subdirectory->windowHandle() || !subdirectory->windowHandle()->isExposed()) return;
        if (subdirectory->dateien->rowCount() < 20) return;
        t->stop();
        geklickt = true;
        klicke(*subdirectory, *subdirectory->abbrechen);
    });
    t->start();
    subdirectory->Getfilepath(R, true, true);
    delete t;
    ASSERT_TRUE(geklickt);

    const std::vector<std::string> ordnerTeil = verzeichnisse(), dateiTeil = dateien();
    // The stopped file list must be shorter than the full one, and both stopped lists must be
    // prefixes of the full ones, since both walks visit in the same order.
    ASSERT_LT(dateiTeil.size(), alleDateien.size());
    ASSERT_GE(dateiTeil.size(), 19u);
    EXPECT_TRUE(std::equal(dateiTeil.begin(), dateiTeil.end(), alleDateien.begin()));
    ASSERT_LE(ordnerTeil.size(), alleOrdner.size());
    EXPECT_TRUE(std::equal(ordnerTeil.begin(), ordnerTeil.end(), alleOrdner.begin()));
    EXPECT_FALSE(subdirectory->isVisible());

    subdirectory->Getfilepath(R, false, true);
    EXPECT_EQ(dateien(), alleDateien);
}

// Music folders often link to other disks: a walk of a chosen folder takes
// them in, each folder once however many ways lead to it.
TEST_F(Walk, AChosenFolderFollowsLinksToFoldersAndEntersNoFolderTwice) {
    // Two MP3s at two depths lie outside the tree and are reached by "B\\extern" and "zweitlink".
    // The link back to "a" gives no row because "a" is already entered when it is met.
    TempDir draussen;
    draussen.write("x.mp3", "ID3");
    std::filesystem::create_directories(draussen.path("tief"));
    draussen.write("tief/y.mp3", "ID3");
    std::filesystem::create_directory_symlink(draussen.host, baum.path("B/extern"));
    std::filesystem::create_directory_symlink(draussen.host, baum.path("zweitlink"));
    // Back into the tree from outside: a loop through two links.
    std::filesystem::create_directory_symlink(baum.path("a"), draussen.path("zurueck"));
    // A folder that another drive letter stands for.
    datei("laufwerk/m.mp3");
    setenv("SONBRIX_DRIVES", ("M=" + baum.host + "/laufwerk").c_str(), 1);

    // The chosen-folder walk lists "laufwerk" although M: stands for it. "zweitlink\\tief" comes
    // after "a\\sub" on the second level because its parent is a later sibling.
    subdirectory->Getfilepath(R, false, true);
    // Breadth first, "zweitlink" is met before "B\\extern", which leads to
    // the same folder and is left out.
    EXPECT_EQ(verzeichnisse(), (std::vector<std::string>{R + "\\", p("a"), p("B"), p("laufwerk"), p("leer"),
                                                          p("ordner.mp3"), p("zweitlink"), p("a\\sub"),
                                                          p("zweitlink\\tief")}));
    EXPECT_EQ(dateien(), (std::vector<std::string>{p("r1.mp3"), p("a\\A1.MP3"), p("a\\a2.Mp3"), p("B\\b1.mp3"),
                                                    p("laufwerk\\m.mp3"), p("zweitlink\\x.mp3"),
                                                    p("a\\sub\\deep.mp3"), p("zweitlink\\tief\\y.mp3")}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The whole drive keeps its skips: no links, no other drive's folders.
TEST_F(Walk, AWholeDriveFollowsNoLinksAndLeavesOutOtherDrivesFolders) {
    TempDir draussen;
    draussen.write("x.mp3", "ID3");
    std::filesystem::create_directory_symlink(draussen.host, baum.path("B/extern"));
    datei("laufwerk/m.mp3");
    // D: and M: both lead into the tree. Rows are written under D: as given, "laufwerk" and
    // "B\\extern" are absent, and the files match those of the plain walk.
    setenv("SONBRIX_DRIVES", ("D=" + baum.host + ";M=" + baum.host + "/laufwerk").c_str(), 1);

    subdirectory->Getfilepath("D:\\", false, true);
    EXPECT_EQ(verzeichnisse(), (std::vector<std::string>{"D:\\", "D:\\a", "D:\\B", "D:\\leer", "D:\\ordner.mp3",
                                                          "D:\\a\\sub"}));
    EXPECT_EQ(dateien(), (std::vector<std::string>{"D:\\r1.mp3", "D:\\a\\A1.MP3", "D:\\a\\a2.Mp3", "D:\\B\\b1.mp3",
                                                    "D:\\a\\sub\\deep.mp3"}));
}
