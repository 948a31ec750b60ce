// The automatic review: every too-small file and one file of every pair
// get the marked name and a journal line; the preferred delete folders;
// 20,000 findings in a process with a small stack; and the commands of
// "letztes Erg.": undo, delete and the journal view.
#include "review_fixture.h"

#include "common/fremdsperre.h"
#include "maintenance/undojournal.h"
#include "platform/errortext.h"
#include "platform/text.h"

#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every test runs with Automatik checked, so a review marks files without asking per file and ends
// with the one end message.
class AutomaticReview : public ReviewWindows {
protected:
    void SetUp() override {
        ReviewWindows::SetUp();
        spezialfunktionen->Automatik->setChecked(true);
    }
    // The undo journal: one Windows path per marked file, each ending in CR LF.
    std::string journal() const { return dir.read("Undo.TMP"); }
    // The quoted path that the shell-open call is expected to receive for LOG.TXT.
    std::string logoeffnen() const { return "\"" + dir.win("LOG.TXT") + "\""; }
};

TEST_F(AutomaticReview, MarksEverySmallFileAndTheSmallerOfEachPairThenShowsTheJournal) {
    // klein.mp3 is a single finding. In the pairs, 20,000 is less than 30,000, and 99,999 is less
    // than 100,000 when compared as numbers.
    findings({datei("klein.mp3", 5000), paar(datei("a1.mp3", 30000), datei("a2.mp3", 20000)),
              paar(datei("b1.mp3", 99999), datei("b2.mp3", 100000))});
    starteReview();
    // Marking renames a file by appending "(d)" to its name.
    EXPECT_TRUE(fs::exists(dir.path("Musik/klein.mp3(d)")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/a1.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/a2.mp3(d)")));
    // By the numbers, not the texts: 99,999 bytes are the smaller file.
    EXPECT_TRUE(fs::exists(dir.path("Musik/b1.mp3(d)")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/b2.mp3")));
    // The journal lists the original, unmarked names, in the order of the findings.
    EXPECT_EQ(journal(), dir.win("Musik\\klein.mp3") + "\r\n" + dir.win("Musik\\a2.mp3") + "\r\n" +
                             dir.win("Musik\\b1.mp3") + "\r\n");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{endmeldung()})) << "one end message, no question";
    ASSERT_EQ(geoeffnet.size(), 1u);
    // After the run, the journal is copied to LOG.TXT, which is opened through the shell with
    // "Open".
    EXPECT_EQ(geoeffnet[0].file, logoeffnen());
    EXPECT_EQ(geoeffnet[0].operation, "Open");
    EXPECT_EQ(dir.read("LOG.TXT"), journal());
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_FALSE(doppeltesmp3->isVisible());
    EXPECT_FALSE(spezialfunktionen->isVisible());
}

TEST_F(AutomaticReview, PreferredFoldersMarkTheFileInTheFolderListedFirst) {
    fs::create_directories(dir.path("D/Musik"));
    fs::create_directories(dir.path("D/Other"));
    setenv("SONBRIX_DRIVES", ("D=" + dir.path("D")).c_str(), 1);
    dir.write("D/Musik/A.mp3", mpegdaten(50000));
    dir.write("D/Other/B.mp3", mpegdaten(20000));
    findings({{"D:\\Musik\\A.mp3", "A", "50000", "D:\\Other\\B.mp3", "B", "20000"}});
    spezialfunktionen->loeschlaufw->setChecked(true);
    spezialfunktionen->loeschlaufwerke->add("D:\\MUSIK\\");
    spezialfunktionen->loeschlaufwerke->add("D:\\");
    starteReview();
    unsetenv("SONBRIX_DRIVES");
    EXPECT_TRUE(fs::exists(dir.path("D/Musik/A.mp3(d)"))) << "priority 1 against 2, though it is the larger";
    EXPECT_TRUE(fs::exists(dir.path("D/Other/B.mp3")));
    // The journal keeps the path in its drive-letter form.
    EXPECT_EQ(journal(), "D:\\Musik\\A.mp3\r\n");
}

TEST_F(AutomaticReview, AnExistingMarkedNameIsWarnedBothFilesStayAndTheRunGoesOn) {
    findings({datei("x.mp3"), datei("y.mp3")});
    // An existing marked name blocks the rename of x.mp3: a warning is shown, both files stay as
    // they are, and y.mp3 is still marked.
    dir.write("Musik/x.mp3(d)", "schon da");
    starteReview();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei konnte nicht umbenannt werden!", endmeldung()}));
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dir.read("Musik/x.mp3"), mpegdaten(20000));
    EXPECT_EQ(dir.read("Musik/x.mp3(d)"), "schon da");
    EXPECT_TRUE(fs::exists(dir.path("Musik/y.mp3(d)")));
    EXPECT_EQ(journal(), dir.win("Musik\\y.mp3") + "\r\n");
}

TEST_F(AutomaticReview, AJournalThatCannotBeWrittenLeavesEveryFileUnmarked) {
    findings({datei("x.mp3"), datei("y.mp3")});
    // With the journal unopenable, no rename goes ahead, so no file is marked without its journal
    // line. The end shows two warnings, the end message and then the no-LOG message of the journal
    // view.
    plat::failFileOperation(plat::FileOp::Open, 0, dir.win("Undo.TMP"));
    starteReview();
    // The fault is cleared so that later tests open the journal normally.
    plat::clearFileFaults();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei konnte nicht umbenannt werden!",
                                                          "Datei konnte nicht umbenannt werden!", endmeldung(),
                                                          "Keine LOG vorhanden!\n\rZuletzt gestartete Funktion "
                                                          "erziehlte kein Ergebniss!"}));
    EXPECT_TRUE(fs::exists(dir.path("Musik/x.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/y.mp3")));
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

// ---- 20,000 findings with a small stack

std::string ausgabe(const std::string& befehl) {
    // Runs the command through the shell and returns all of its standard output, read until end of
    // file; if popen fails, the result is empty.
    std::string out;
    FILE* p = ::popen(befehl.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST(AutomaticReviewProcess, TwentyThousandFindingsRunToTheEndWithASmallStack) {
    // Many small writes: a memory file system where there is one.
    TempDir dir(fs::exists("/dev/shm") ? "/dev/shm" : "/tmp");
    constexpr int n = 20000;
    // A collection's shape: folders of a hundred files, not one of 30,000.
    const auto ordner = [](int i) { return "Musik/" + std::to_string(i / 100) + "/"; };
    // Turns a relative path with slashes into the Windows form under the test directory.
    const auto win = [&](const std::string& rel) {
        std::string w = rel;
        for (char& c : w)
            if (c == '/') c = '\\';
        return dir.win(w);
    };
    std::string liste, erwartet;
    for (int i = 0; i < n; ++i) {
        const std::string s = std::to_string(i), o = ordner(i);
        fs::create_directories(dir.path(o));
        // Even i gives a single 600-byte file, which is marked. Odd i gives a pair of 900 and 800
        // bytes, written as one list line with a tab between the paths.
        if (i % 2 == 0) {
            dir.write(o + "s" + s + ".mp3", mpegdaten(600));
            liste += win(o + "s" + s + ".mp3") + "\r\n";
            erwartet += win(o + "s" + s + ".mp3") + "\r\n";
        } else {
            dir.write(o + "p" + s + "a.mp3", mpegdaten(900));
            dir.write(o + "p" + s + "b.mp3", mpegdaten(800));
            liste += win(o + "p" + s + "a.mp3") + "\t" + win(o + "p" + s + "b.mp3") + "\r\n";
            // Rule S: the smaller file of the pair.
            erwartet += win(o + "p" + s + "b.mp3") + "\r\n";
        }
    }
    dir.write("liste.txt", liste);
    // ulimit -s 256 limits the helper's stack to 256 KiB. The helper gets the base folder and the
    // list file, and prints "dialog", "shell" and "end" lines; stderr is discarded.
    const std::string out = ausgabe("ulimit -s 256 && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.host +
                                    "' '" AUTOMATIK_HELPER "' '" + dir.win() + "' '" + dir.win("liste.txt") +
                                    "' 2>/dev/null");
    // The helper's own lines; Qt may add warnings of its own.
    std::istringstream in(out);
    std::vector<std::string> zeilen;
    for (std::string z; std::getline(in, z);)
        if (z.rfind("dialog ", 0) == 0 || z.rfind("shell ", 0) == 0 || z == "end") zeilen.push_back(z);
    ASSERT_FALSE(zeilen.empty()) << out.substr(0, 2000);
    ASSERT_EQ(zeilen.back(), "end") << "the process did not finish: " << out.substr(0, 2000);
    // Exactly three lines: the end message, the shell open of LOG.TXT, and "end".
    ASSERT_EQ(zeilen.size(), 3u) << out.substr(0, 2000);
    EXPECT_EQ(zeilen[0].rfind("dialog Funktion abgeschlossen - keine (weiteren) Dateien gefunden!", 0), 0u);
    EXPECT_EQ(zeilen[1], "shell \"" + dir.win("LOG.TXT") + "\"");
    EXPECT_EQ(dir.read("Undo.TMP"), erwartet);
    EXPECT_EQ(dir.read("LOG.TXT"), erwartet);
    // The last finding, an odd pair, lies in folder 199, and 19,998 is the last single file.
    EXPECT_TRUE(fs::exists(dir.path(ordner(19999) + "p19999a.mp3")));
    EXPECT_TRUE(fs::exists(dir.path(ordner(19999) + "p19999b.mp3(d)")));
    EXPECT_TRUE(fs::exists(dir.path(ordner(19998) + "s19998.mp3(d)")));
}

} // namespace

namespace {

// ---- "letztes Erg.": Rückgängig, Löschen, Betrachten, clicked on the page

class LastResult : public ReviewWindows {
protected:
    void SetUp() override {
        ReviewWindows::SetUp();
        ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);
    }
    void TearDown() override {
        spezialfunktionen->Hide();
        ReviewWindows::TearDown();
    }
    // Creates the marked file Musik/name(d) with the given content.
    void markiert(const std::string& name, const std::string& inhalt) { dir.write("Musik/" + name + "(d)", inhalt); }
    // Writes a journal with one Windows path per name, in the given order.
    void journal(const std::vector<std::string>& namen) {
        std::string j;
        for (const std::string& n : namen) j += dir.win("Musik\\" + n) + "\r\n";
        dir.write("Undo.TMP", j);
    }
};

// The completion message, compared with its exact blanks.
const std::string kFertig = "      Fertig !     ";

TEST_F(LastResult, UndoRestoresEveryMarkedFileOfBothRunsUntrimmedAndDeletesTheJournal) {
    markiert("a.mp3", "a");
    // The trailing blanks are part of the name, and the undo must keep them.
    markiert("b.mp3  ", "b");
    markiert("c.mp3", "c");
    // Two runs appended to one journal; a line with trailing blanks.
    journal({"a.mp3", "b.mp3  ", "c.mp3"});
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->undolast);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Diese Funktion benennt alle Dateien die von Sonbrix zu *.MP3(d) umbenant wurden "
                                     "\n\rund noch vorhanden sind wieder zu *.MP3 um.\n\rWollen Sie jetzt diese "
                                     "Funktion jetzt starten?");
    EXPECT_EQ(dialogs.shown[1].text, kFertig);
    EXPECT_EQ(dir.read("Musik/a.mp3"), "a");
    EXPECT_EQ(dir.read("Musik/b.mp3  "), "b");
    EXPECT_EQ(dir.read("Musik/c.mp3"), "c");
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
    EXPECT_FALSE(Status->isVisible());
    // The gauge takes one step per journal line, and it reached its maximum of 3.
    EXPECT_EQ(Status->Gauge1->maxValue(), 3);
    EXPECT_EQ(Status->Gauge1->progress(), 3);
}

TEST_F(LastResult, AnUndoWhoseNameIsTakenReplacesNothingKeepsItsLineAndSaysSo) {
    markiert("a.mp3", "markiert");
    // The unmarked name already exists, so the undo must not overwrite it.
    dir.write("Musik/a.mp3", "inzwischen neu");
    markiert("b.mp3", "b");
    journal({"a.mp3", "b.mp3"});
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->undolast);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[1].kind, "Warning");
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht umbenannt werden!\n\r" + dir.win("Musik\\a.mp3(d)"));
    EXPECT_EQ(dialogs.shown[2].text, kFertig);
    EXPECT_EQ(dir.read("Musik/a.mp3"), "inzwischen neu");
    EXPECT_EQ(dir.read("Musik/a.mp3(d)"), "markiert");
    EXPECT_EQ(dir.read("Musik/b.mp3"), "b");
    // Only the line that failed stays in the journal; the line for b.mp3 is removed.
    EXPECT_EQ(dir.read("Undo.TMP"), dir.win("Musik\\a.mp3") + "\r\n");
}

TEST_F(LastResult, NoAnswerAndNoJournal) {
    markiert("a.mp3", "a");
    journal({"a.mp3"});
    dialogs.answers = {"No"};
    klicke(*spezialfunktionen->undolast);
    // After "No", only the question was shown and nothing was renamed.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(fs::exists(dir.path("Musik/a.mp3(d)")));

    // Without a journal, undo, delete and the journal view each say there is nothing to do, and
    // nothing is opened.
    fs::remove(dir.path("Undo.TMP"));
    dialogs.clear();
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->undolast);
    EXPECT_EQ(dialogs.texts().back(), "Es gibt nichts zum r\xFC" "ckg\xE4ngig machen!");
    dialogs.clear();
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->delete_d);
    EXPECT_EQ(dialogs.texts().back(), "Es gibt nichts zum l\xF6schen!");
    dialogs.clear();
    klicke(*spezialfunktionen->Betrachten);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Keine LOG vorhanden!\n\rZuletzt gestartete Funktion "
                                                          "erziehlte kein Ergebniss!"}));
    EXPECT_TRUE(geoeffnet.empty());
}

TEST_F(LastResult, DeleteRemovesTheMarkedFilesAndNamesThoseThatStay) {
    markiert("a.mp3", "a");
    markiert("b.mp3", "b");
    dir.write("Musik/b.mp3", "die andere");
    journal({"a.mp3", "b.mp3"});
    // A read-only marked file cannot be deleted, so it is named in a warning, and its line stays
    // in the journal.
    ASSERT_TRUE(plat::fileSetAttr(dir.win("Musik\\b.mp3(d)"), plat::faReadOnly));
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->delete_d);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].text, "Diese Funktion l\xF6scht alle Dateien die von Sonbrix zu *.MP3(d)\n\rumbenant "
                                     "wurden und noch vorhanden sind.\n\rWollen Sie jetzt diese Funktion jetzt starten?");
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht gel\xF6scht werden!\n\r" + dir.win("Musik\\b.mp3(d)"));
    EXPECT_EQ(dialogs.shown[2].text, kFertig);
    EXPECT_FALSE(fs::exists(dir.path("Musik/a.mp3(d)")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/b.mp3(d)")));
    // The unmarked file of the same name is left alone.
    EXPECT_EQ(dir.read("Musik/b.mp3"), "die andere");
    EXPECT_EQ(dir.read("Undo.TMP"), dir.win("Musik\\b.mp3") + "\r\n");
}

TEST_F(LastResult, BetrachtenCopiesTheJournalToLogTxtAndOpensIt) {
    journal({"a.mp3", "b.mp3"});
    dir.write("LOG.TXT", "alt");
    klicke(*spezialfunktionen->Betrachten);
    EXPECT_TRUE(dialogs.shown.empty());
    // The journal is copied over the old LOG.TXT.
    EXPECT_EQ(dir.read("LOG.TXT"), dir.read("Undo.TMP"));
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0].file, "\"" + dir.win("LOG.TXT") + "\"");
    EXPECT_EQ(geoeffnet[0].operation, "Open");

    geoeffnet.clear();
    // When LOG.TXT cannot be opened, the copy error is shown, and the file is still opened.
    plat::failFileOperation(plat::FileOp::Open, 0, dir.win("LOG.TXT"));
    klicke(*spezialfunktionen->Betrachten);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Fehler beim kopieren der LOG!"}));
    EXPECT_EQ(geoeffnet.size(), 1u) << "opened in both cases";
}

// ---- the journal's lock: held by another program, or not offered at all

struct AutoLockBound {
    // Sets the bound on lock waits in milliseconds and restores the previous bound when it goes
    // out of scope.
    explicit AutoLockBound(int64_t ms) : alt(plat::lockWaitBound()) { plat::setLockWaitBound(ms); }
    ~AutoLockBound() { plat::setLockWaitBound(alt); }
    int64_t alt;
};

// What the progress window showed while the program waited.
struct WarteBlick {
    bool sichtbar = false;
    std::string aktion, datei;
};

TEST_F(LastResult, UndoAndDeleteWhileAnotherProgramHoldsTheJournalShowTheWaitThenFailAsAnUnreadableJournal) {
    // The same run, once for undo and once for delete.
    for (const bool zurueck : {true, false}) {
        SCOPED_TRACE(zurueck ? "undo" : "delete");
        markiert("a.mp3", "a");
        journal({"a.mp3"});
        const std::string vorher = dir.read("Undo.TMP");
        // Another process holds the lock on the journal for this whole iteration.
        FremdeSperre andere(dir.path("Undo.TMP"));
        ASSERT_TRUE(andere.haelt());
        const AutoLockBound grenze(1500);
        WarteBlick blick;
        // The timer fires during the wait, which shows that the wait keeps events running. It
        // records what the progress window shows at that moment.
        QTimer::singleShot(400, [&] {
            blick.sichtbar = statusframe->isVisible();
            blick.aktion = std::string(plat::text::trimRightView(statusframe->aktion->caption()));
            blick.datei = statusframe->aktuelledatei->caption();
        });
        dialogs.clear();
        dialogs.answers = {"Yes"};
        const auto start = std::chrono::steady_clock::now();
        klicke(zurueck ? *spezialfunktionen->undolast : *spezialfunktionen->delete_d);
        const auto dauer =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // The click lasts at least the bound of 1500 ms, but no more than 6000 ms.
        EXPECT_GE(dauer, 1500);
        EXPECT_LT(dauer, 6000) << "the wait is bounded";
        EXPECT_TRUE(blick.sichtbar) << "the progress window shows the wait";
        EXPECT_EQ(blick.aktion, "Vorgang l\xE4uft ...");
        EXPECT_EQ(blick.datei, "Undo.TMP");
        ASSERT_EQ(dialogs.shown.size(), 3u);
        EXPECT_EQ(dialogs.shown[1].kind, "Warning");
        // A journal held past the bound is reported like an unreadable journal: the warning names
        // Undo.TMP.
        EXPECT_EQ(dialogs.shown[1].text, std::string(zurueck ? "Datei konnte nicht umbenannt werden!"
                                                             : "Datei konnte nicht gel\xF6scht werden!") +
                                             "\n\r" + dir.win("Undo.TMP"));
        EXPECT_EQ(dialogs.shown[2].text, kFertig);
        EXPECT_FALSE(statusframe->isVisible());
        EXPECT_FALSE(Status->isVisible());
        // Neither the marked file nor the journal has changed.
        EXPECT_EQ(dir.read("Musik/a.mp3(d)"), "a");
        EXPECT_EQ(dir.read("Undo.TMP"), vorher);
    }
}

TEST_F(LastResult, ClosingTheProgressWindowStopsTheWaitAtOnce) {
    markiert("a.mp3", "a");
    journal({"a.mp3"});
    FremdeSperre andere(dir.path("Undo.TMP"));
    ASSERT_TRUE(andere.haelt());
    // The 20-second bound would outlast the test's 10-second limit, so the time can only pass if
    // the abort click at 300 ms ends the wait.
    const AutoLockBound grenze(20000);
    QTimer::singleShot(300, [&] { drive::klicke(*statusframe->Abbruch); });
    dialogs.answers = {"Yes"};
    const auto start = std::chrono::steady_clock::now();
    klicke(*spezialfunktionen->undolast);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
              10000);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{dialogs.shown[0].text,
                                                          "Datei konnte nicht umbenannt werden!\n\r" +
                                                              dir.win("Undo.TMP"),
                                                          kFertig}));
    EXPECT_EQ(dir.read("Musik/a.mp3(d)"), "a");
}

TEST_F(LastResult, WhereTheFileSystemOffersNoLockUndoAndDeleteWorkAndTheDebugLogSaysSo) {
    // These three lock errors count as "no lock offered": undo and delete go on, and Debug.TMP
    // gets one line naming the journal and the error text.
    for (int fehler : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(fehler);
        plat::failFileOperation(plat::FileOp::Lock, 0, dir.win("Undo.TMP"), fehler);
        // The same line is expected after delete as after undo.
        const std::string zeile = "Lowlevel: undo without lock: " + dir.win("Undo.TMP") + " (" +
                                  plat::errorText(fehler) + ")";
        markiert("a.mp3", "a");
        journal({"a.mp3"});
        dialogs.clear();
        dialogs.answers = {"Yes"};
        klicke(*spezialfunktionen->undolast);
        EXPECT_EQ(dialogs.texts().back(), kFertig);
        EXPECT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dir.read("Musik/a.mp3"), "a");
        EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
        EXPECT_NE(dir.read("Debug.TMP").find(zeile), std::string::npos) << dir.read("Debug.TMP");

        fs::remove(dir.path("Debug.TMP"));
        markiert("b.mp3", "b");
        journal({"b.mp3"});
        dialogs.clear();
        dialogs.answers = {"Yes"};
        klicke(*spezialfunktionen->delete_d);
        EXPECT_EQ(dialogs.shown.size(), 2u);
        EXPECT_FALSE(fs::exists(dir.path("Musik/b.mp3(d)")));
        EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
        EXPECT_NE(dir.read("Debug.TMP").find(zeile), std::string::npos) << dir.read("Debug.TMP");
        plat::clearFileFaults();
        // Removes the restored file so that the next round's undo does not find its name taken.
        fs::remove(dir.path("Musik/a.mp3"));
    }
}

TEST_F(AutomaticReview, WhereTheFileSystemOffersNoLockEveryFileIsMarkedWithItsLine) {
    for (int fehler : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(fehler);
        // Starts each round without a journal, so it holds only this round's lines.
        fs::remove(dir.path("Undo.TMP"));
        plat::failFileOperation(plat::FileOp::Lock, 0, dir.win("Undo.TMP"), fehler);
        findings({datei("x.mp3"), datei("y.mp3")});
        dialogs.clear();
        starteReview();
        plat::clearFileFaults();
        EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{endmeldung()}));
        EXPECT_TRUE(fs::exists(dir.path("Musik/x.mp3(d)")));
        EXPECT_TRUE(fs::exists(dir.path("Musik/y.mp3(d)")));
        EXPECT_EQ(journal(), dir.win("Musik\\x.mp3") + "\r\n" + dir.win("Musik\\y.mp3") + "\r\n");
        // Removes the marked files so that the next round's renames do not find the marked names
        // already there.
        fs::remove(dir.path("Musik/x.mp3(d)"));
        fs::remove(dir.path("Musik/y.mp3(d)"));
    }
}

TEST_F(AutomaticReview, AJournalThatAnotherProgramHoldsBeyondTheBoundLeavesEveryFileUnmarked) {
    // An empty journal, locked by another process for longer than the 500 ms bound.
    dir.write("Undo.TMP", "");
    FremdeSperre andere(dir.path("Undo.TMP"));
    ASSERT_TRUE(andere.haelt());
    const AutoLockBound grenze(500);
    findings({datei("x.mp3"), datei("y.mp3")});
    WarteBlick blick;
    QTimer::singleShot(250, [&] {
        blick.sichtbar = statusframe->isVisible();
        blick.aktion = std::string(plat::text::trimRightView(statusframe->aktion->caption()));
    });
    starteReview();
    EXPECT_TRUE(blick.sichtbar);
    EXPECT_EQ(blick.aktion, "Vorgang l\xE4uft ...");
    ASSERT_GE(dialogs.texts().size(), 3u);
    EXPECT_EQ(dialogs.texts()[0], "Datei konnte nicht umbenannt werden!");
    EXPECT_EQ(dialogs.texts()[1], "Datei konnte nicht umbenannt werden!");
    EXPECT_EQ(dialogs.texts()[2], endmeldung());
    EXPECT_TRUE(fs::exists(dir.path("Musik/x.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/y.mp3")));
    // Both renames failed, so the journal stays empty.
    EXPECT_EQ(journal(), "");
}

} // namespace
