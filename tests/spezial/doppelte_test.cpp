// The duplicate search over real MP3s made by lame and tagged at test time:
// started by its button in the window, findings read from StringGrid3.
#include "spezial_fixture.h"

#include "common/fremdsperre.h"

#include "platform/fileident.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {
// The confirmation that the start click raises once the inputs pass their checks. "Yes" lets the
// search run, and "No" stops it there.
const std::string kFrage = "Achtung: Diese Funktion ben\xF6tigt sehr viel Zeit, wollen Sie jetzt beginnen ?";
// Raised after the confirmation when an Undo.TMP journal lies in the working folder. "No" leaves
// the journal's content as it was, and "Yes" deletes it.
const std::string kUndoFrage = "M\xF6" "chten Sie die Logfile der letzten Verarbeitung l\xF6schen ?";
} // namespace

// Fixture for the duplicate page. It adds a size helper, a start helper and a fixed set of tagged
// songs to the Spezial tree (baum, R).
class Doppelte : public Spezial {
protected:
    // Gives a file's size in bytes as decimal text, the form the findings grid shows in columns 2
    // and 5. Expectations therefore need not know the exact size of lame's output.
    std::string groesse(const std::string& rel) { return std::to_string(fs::file_size(baum.path(rel))); }

    // Opens the window, reads each folder (with subfolders) and starts the
    // search, answering the dialogs with `antworten`.
    void suche(const std::vector<std::string>& ordner, const std::vector<std::string>& antworten = {"Yes"}) {
        // The folder choice and the click both need the window open, so the whole start runs
        // inside imFenster.
        imFenster([&] {
            for (const std::string& o : ordner) waehleOrdner(o);
            // The answers are queued before the click because the dialogs appear during it. They
            // are used in the order the dialogs come, as the journal test shows with "Yes" for the
            // confirmation and then "No" for the journal.
            dialogs.answers = {antworten.begin(), antworten.end()};
            klicke(*s().doppeltefinden_start);
        });
    }
    // Two files of one song, artist and title swapped, and a third one.
    void lieder() {
        // abba.mp3 and waterloo.mp3 carry the same two words with artist and title swapped, so the
        // default comparison pairs them. queen.mp3 matches neither of them.
        mp3("eins/abba.mp3");
        tagge("eins/abba.mp3", "Abba", "Waterloo");
        mp3("zwei/waterloo.mp3");
        tagge("zwei/waterloo.mp3", "Waterloo", "Abba");
        mp3("eins/queen.mp3");
        tagge("eins/queen.mp3", "Queen", "Bohemian Rhapsody");
    }
};

TEST_F(Doppelte, SwappedArtistAndTitleGiveOnePairAfterTheTooSmallFiles) {
    lieder();
    // A file of exactly 10000 bytes ends up in the findings as a lone row with empty partner
    // columns. One of 10001 bytes does not.
    const std::string klein = datei("klein/gerade10000.mp3", 10000);
    datei("klein/ueber10001.mp3", 10001);
    suche({R});

    // Only the confirmation appears, with no refusal or error dialog before or after it.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kFrage});
    // The window is hidden once the search has run.
    EXPECT_FALSE(s().isVisible());
    const std::vector<std::vector<std::string>> erwartet = {
        {klein, "gerade10000", "10000", "", "", ""},
        {R + "\\eins\\abba.mp3", "Abba - Waterloo", groesse("eins/abba.mp3"), R + "\\zwei\\waterloo.mp3",
         "Waterloo - Abba", groesse("zwei/waterloo.mp3")},
    };
    // Each row holds path, name and size of one file, then the same three for its partner. The
    // too-small file comes before the pair.
    EXPECT_EQ(funde(), erwartet);
    // The review has shown the first finding and waits at the second.
    EXPECT_EQ(pruefposition, 2);
    // The too-small dialog shows the first finding's file.
    EXPECT_TRUE(zukleinesmp3->isVisible());
    EXPECT_EQ(zukleinesmp3->Datei->caption(), klein);
    // The names stand in column 1 of the working set.
    std::vector<std::string> namen;
    // Column 1 of every row of StringGrid2 is collected and sorted, so the row order of the
    // working set does not matter. Both tiny files appear, even though only one was reported.
    for (int r = 0; r < s().StringGrid2->rowCount(); ++r) namen.push_back(s().StringGrid2->cell(1, r));
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"Abba - Waterloo", "Queen - Bohemian Rhapsody", "Waterloo - Abba",
                                               "gerade10000", "ueber10001"}));
    // If the status frame is still visible, its log must hold at least one line.
    EXPECT_FALSE(statusframe->isVisible() && statusframe->log_memo->lines().empty());
}

TEST_F(Doppelte, OrderOptionKeepsTheSwappedPairApart) {
    lieder();
    // With this option, artist and title must match in their own places. The swapped pair then no
    // longer counts, and queen.mp3 has no partner, so the grid stays empty.
    Zusatzoptionen->reihenfolgeja->setChecked(true);
    suche({R});
    EXPECT_EQ(funde(), std::vector<std::vector<std::string>>{});
}

TEST_F(Doppelte, TheSameFileEnteredTwiceIsNoPairWithItself) {
    lieder();
    // Drive letter M is mapped to the tree's host folder, so "M:\\" in the third case reaches the
    // same files a second way.
    setenv("SONBRIX_DRIVES", ("M=" + baum.host).c_str(), 1);
    struct Fall {
        std::string name;
        std::vector<std::string> ordner;
    } faelle[] = {
        {"one folder twice", {R, R}},
        {"a parent and its child", {R, R + "\\eins"}},
        {"one folder through two drive letters", {R, "M:\\"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case runs a full search, so the previous case's dialog texts are dropped first.
        dialogs.clear();
        suche(f.ordner);
        int paare = 0;
        for (const auto& z : funde()) {
            // Every row here must be a pair: a lone row would leave column 3 empty.
            ASSERT_FALSE(z[3].empty());
            // Both sides of a finding must be different files on disk, even when one folder was
            // entered under two paths.
            EXPECT_FALSE(plat::sameFile(z[0], z[3])) << z[0] << " / " << z[3];
            ++paare;
        }
        // Abba and Waterloo pair wherever they meet as two files.
        EXPECT_GT(paare, 0);
    }
}

TEST_F(Doppelte, MissingOrNonNumericInputAndThePreferredFolderCheck) {
    lieder();
    struct Fall {
        std::string proz, mingroe;
        bool bevorzugt;
        std::string meldung;
    } faelle[] = {
        {"", "10", false, "Bitte Eingabe vervollst\xE4ndigen"},
        {"90", "", false, "Bitte Eingabe vervollst\xE4ndigen"},
        {"neunzig", "10", false, "Bitte Eingabe vervollst\xE4ndigen"},
        {"90", "1,5", false, "Bitte Eingabe vervollst\xE4ndigen"},
        {"90", "10", true, "Bitte Laufwerk f\xFCr bevorzugtes l\xF6schen eingeben!"},
    };
    // Each case stops with a single message, and no confirmation is shown. The cases are: an empty
    // percentage, an empty minimum size, a non-numeric percentage, a minimum size written with a
    // comma, and valid numbers with preferred deletion checked but no folder given.
    for (const Fall& f : faelle) {
        dialogs.clear();
        // The option dialog's fields are set outside the window and keep their values when it
        // opens.
        Zusatzoptionen->prozein->setText(f.proz);
        Zusatzoptionen->mingroeein->setText(f.mingroe);
        imFenster([&] {
            waehleOrdner(R);
            if (f.bevorzugt) {
                // Automatik is checked first because loeschlaufw is only enabled while Automatik
                // is checked.
                s().Automatik->setChecked(true);
                s().loeschlaufw->setChecked(true);
            }
            dialogs.answers = {"OK"};
            klicke(*s().doppeltefinden_start);
            // A refused start leaves the window open.
            EXPECT_TRUE(s().isVisible());
        });
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{f.meldung}) << f.proz << "/" << f.mingroe;
    }
    // A decimal percentage with a point is a number.
    dialogs.clear();
    // "99.5" passes as a number. At that threshold the swapped pair is still found, which gives
    // exactly one finding row.
    Zusatzoptionen->prozein->setText("99.5");
    Zusatzoptionen->mingroeein->setText("10");
    suche({R});
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kFrage});
    EXPECT_EQ(funde().size(), 1u);
}

TEST_F(Doppelte, APreferredFolderLineOfBlanksIsNotRefused) {
    lieder();
    imFenster([&] {
        waehleOrdner(R);
        s().Automatik->setChecked(true);
        s().loeschlaufw->setChecked(true);
        // A line of only blanks counts as a given folder, so the check lets the start go on to the
        // confirmation.
        s().loeschlaufwerke->add("   ");
        // "No" at the confirmation keeps the search from running.
        dialogs.answers = {"No"};
        klicke(*s().doppeltefinden_start);
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kFrage});
}

TEST_F(Doppelte, TheJournalQuestion) {
    lieder();
    // No keeps the journal; Yes deletes it; a failed deletion warns and the
    // search goes on.
    dir.write("Undo.TMP", "C:\\alt.mp3\r\n");
    suche({R}, {"Yes", "No"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kUndoFrage}));
    EXPECT_EQ(dir.read("Undo.TMP"), "C:\\alt.mp3\r\n");
    EXPECT_EQ(funde().size(), 1u);

    dialogs.clear();
    // Makes deleting Undo.TMP fail, so the deletion asked for by the second "Yes" produces the
    // error message. The trailing "OK" dismisses that message.
    plat::failFileOperation(plat::FileOp::Delete, 0, dir.win("Undo.TMP"));
    suche({R}, {"Yes", "Yes", "OK"});
    // The fault is cleared right after this search, so the third run deletes the file normally.
    plat::clearFileFaults();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kUndoFrage,
                                                         "Fehler beim l\xF6schen der Datei Undo.TMP !"}));
    EXPECT_TRUE(fs::exists(dir.path("Undo.TMP")));
    EXPECT_EQ(funde().size(), 1u);

    dialogs.clear();
    suche({R}, {"Yes", "Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kUndoFrage}));
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

TEST_F(Doppelte, AJournalThatAnotherProgramHoldsBeyondTheBoundIsNotDeletedAndTheSearchGoesOn) {
    lieder();
    dir.write("Undo.TMP", "C:\\alt.mp3\r\n");
    // Holds Undo.TMP the way another program would, so the deletion has to wait on it.
    FremdeSperre andere(dir.path("Undo.TMP"));
    ASSERT_TRUE(andere.haelt());
    // The current bound is saved so it can be put back after the shortened wait.
    const int64_t alt = plat::lockWaitBound();
    // A bound of 300 keeps the wait on the held file short.
    plat::setLockWaitBound(300);
    suche({R}, {"Yes", "Yes", "OK"});
    // The old bound is restored before the checks, so later searches use it again.
    plat::setLockWaitBound(alt);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kUndoFrage,
                                                         "Fehler beim l\xF6schen der Datei Undo.TMP !"}));
    // The held journal keeps its content after the failed deletion.
    EXPECT_EQ(dir.read("Undo.TMP"), "C:\\alt.mp3\r\n");
    EXPECT_EQ(funde().size(), 1u);

    // Let go, the journal goes as asked.
    andere.loslassen();
    dialogs.clear();
    suche({R}, {"Yes", "Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kUndoFrage}));
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

TEST_F(Doppelte, AFileThatCannotBeOpenedEndsTheSearchWithTheSystemsMessage) {
    lieder();
    const std::string queen = R + "\\eins\\queen.mp3";
    s().StringGrid3->setCell(0, 0, "");
    // A marker value: if a review had started, it would have moved pruefposition away from 7.
    pruefposition = 7;
    // Pass 1 reads the tags through its own opening; the size pass fails.
    imFenster([&] {
        waehleOrdner(R);
        dialogs.answers = {"Yes", "OK"};
        // Armed after the folder is chosen, just before the click, this makes opening queen.mp3
        // fail. "OK" dismisses the resulting message.
        plat::failFileOperation(plat::FileOp::Open, 0, queen);
        klicke(*s().doppeltefinden_start);
    });
    plat::clearFileFaults();
    ASSERT_EQ(dialogs.texts().size(), 2u);
    // rfind with position 0 is a starts-with test: the second dialog begins with the system's
    // error text.
    EXPECT_EQ(dialogs.texts()[1].rfind("E/A-Fehler 5", 0), 0u) << dialogs.texts()[1];
    // The status frame is hidden after the search ends this way.
    EXPECT_FALSE(statusframe->isVisible());
    // No review started.
    EXPECT_EQ(pruefposition, 7);
}
