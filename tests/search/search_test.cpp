// The search through the main window's controls: typed text, Enter, the
// delay timer, the source and method images, the "All" button, the result
// rows and their count, and the type-ahead of keys typed during a search.
#include "search_fixture.h"
#include "searchcore/titelfaelle.h"

#include <QClipboard>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using titelfaelle::kTitel;

// Builds the rows the title list is expected to show: two blanks, the 1-based index number, a
// period, a blank and the title from kTitel. For {1, 2} that gives "  1. " + kTitel[0] and "  2. "
// + kTitel[1]. Each number must lie between 1 and kTitel.size().
std::vector<std::string> zeilen(const std::vector<int>& nummern) {
    std::vector<std::string> v;
    for (int n : nummern) v.push_back("  " + std::to_string(n) + ". " + kTitel[static_cast<size_t>(n - 1)]);
    return v;
}

} // namespace

// Every test of this fixture starts with the shown window and kTitel written as the pair "CD01",
// which is also chosen as the current index.
class SearchBox : public SearchWindow {
protected:
    void SetUp() override {
        SearchWindow::SetUp();
        // The titles get paths below D:\MP3 and the same record with the album "Album", so only
        // the title line can tell them apart.
        aktuellerIndex("CD01", titel(kTitel));
    }
    // 'u' picks the AND image and 'o' the OR image. Any other letter falls through to the
    // exact-phrase image.
    ui::TImage& methode(char m) {
        return m == 'u' ? *w->I_Check_und : m == 'o' ? *w->I_Check_oder : *w->I_Check_genau;
    }
};

// ------------------------------------------------------------ matching

using titelfaelle::Fall;

// Each Fall supplies a method letter, the text to type, the expected index numbers and a name for
// the test.
class Matching : public SearchBox, public ::testing::WithParamInterface<Fall> {};

TEST_P(Matching, ListsTheTitlesThatMatch) {
    const Fall& f = GetParam();
    klicke(methode(f.methode)); // the empty box: nothing is searched yet
    // The click must store the case's own letter in Suchverfahren, so the letters in kFaelle have
    // to be the setting's values.
    ASSERT_EQ(w->einstellungen.Suchverfahren, f.methode);
    // Comparing against zeilen checks both the order of the hits and their index numbers.
    EXPECT_EQ(sucheMitEnter(f.text), zeilen(f.treffer));
    // Row r of StringGrid2 belongs to row r of Stringgrid1, so the two grids must always have the
    // same row count.
    EXPECT_EQ(w->Stringgrid1->rowCount(), w->StringGrid2->rowCount());
    EXPECT_TRUE(dialogs.shown.empty());
}

// The case names become the test names, so each name must be unique and usable as a test
// identifier.
INSTANTIATE_TEST_SUITE_P(Titles, Matching, ::testing::ValuesIn(titelfaelle::kFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchBox, OnlyTheFirst99WordsCount) {
    // 120 words: the 99th occurs in title 1, the 100th in title 2.
    std::vector<Eintrag> e = titel({"Title w099", "Title w100"});
    aktuellerIndex("Words", e);
    // With OR, any single counted word would list a title. Title 2 is left out, so the search
    // ignores every word from the 100th on.
    klicke(*w->I_Check_oder);
    std::string text;
    for (int i = 1; i <= 120; ++i) {
        char buf[8];
        // "%03d" pads to three digits: i = 99 gives "w099 ". The longest piece, "w120 ", takes 5
        // characters plus the terminator, which fits in 8.
        std::snprintf(buf, sizeof buf, "w%03d ", i);
        text += buf;
    }
    EXPECT_EQ(sucheMitEnter(text), std::vector<std::string>{"  1. Title w099"});
}

TEST_F(SearchBox, ResultRowsCarryTheIndexNumberAndTheCountLabelTheirNumber) {
    std::vector<std::string> namen;
    // The letter is 'a' + i - 1, so i = 17 gives 'q'. "Song qx" is therefore entry 17 and should
    // appear as "  17. Song qx".
    for (int i = 1; i <= 20; ++i) namen.push_back("Song " + std::string(1, static_cast<char>('a' + i - 1)) + "x");
    aktuellerIndex("Twenty", titel(namen));
    // What the search itself writes; the reader's text comes later.
    w->einstellungen.Zusatzinfosladen = false;

    // The lower-case text still finds "Song qx", and only that title, so letter case is ignored
    // here.
    EXPECT_EQ(sucheMitEnter("song qx"), std::vector<std::string>{"  17. Song qx"});
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), "");
    // StringGrid2 holds, per row, the path line, the index file in Windows form and the unchanged
    // record line.
    EXPECT_EQ(w->StringGrid2->cell(0, 0), "D:\\MP3\\Song qx.mp3");
    EXPECT_EQ(w->StringGrid2->cell(1, 0), playlist("Twenty.M3U"));
    EXPECT_EQ(w->StringGrid2->cell(2, 0), albzeile("Album"));
    EXPECT_EQ(w->count_label->caption(), "=> 1 MP3s");

    EXPECT_EQ(sucheMitEnter("song").size(), 20u);
    EXPECT_EQ(w->count_label->caption(), "=> 20 MP3s");

    // A search without hits leaves one empty row in each grid rather than none. The text is still
    // kept as the last search term.
    EXPECT_TRUE(sucheMitEnter("nothing").empty());
    EXPECT_EQ(w->Stringgrid1->rowCount(), 1);
    EXPECT_EQ(w->StringGrid2->rowCount(), 1);
    EXPECT_EQ(w->count_label->caption(), "=> 0 MP3s");
    EXPECT_EQ(w->letztersuchbegriff, "nothing");
}

TEST_F(SearchBox, AlbumSourceSearchesTheFirstRecordField) {
    // "Two" has a record holding only the album with no separators, and "Three" has an empty album
    // field. "Hits" carries the word only in its title.
    aktuellerIndex("Alben", {{"One", "D:\\1.mp3", albzeile("Greatest Hits")},
                             {"Two", "D:\\2.mp3", "Greatest Hits Vol. 2"}, // album alone
                             {"Three", "D:\\3.mp3", albzeile("")},
                             {"Hits", "D:\\4.mp3", albzeile("Other")}});
    klicke(*w->I_check_alben);
    EXPECT_EQ(w->einstellungen.Suchquelle, 'a');
    // Only the album field is searched, so "Hits" is missed even though its title matches. The
    // record without separators still counts as an album.
    EXPECT_EQ(sucheMitEnter("hits"), (std::vector<std::string>{"  1. One", "  2. Two"}));
    // "*" lists every entry, including the one with an empty album.
    EXPECT_EQ(sucheMitEnter("*").size(), 4u);
}

TEST_F(SearchBox, SwitchingTheSourceSearchesTheSameTextAgain) {
    aktuellerIndex("Alben", {{"Rock Song", "D:\\1.mp3", albzeile("Jazz Album")},
                             {"Jazz Song", "D:\\2.mp3", albzeile("Rock Album")}});
    EXPECT_EQ(sucheMitEnter("rock"), std::vector<std::string>{"  1. Rock Song"});
    klicke(*w->I_check_alben);
    // The click alone searches again: "rock" is now matched against the albums, and "Rock Album"
    // belongs to entry 2.
    EXPECT_EQ(ergebnis(), std::vector<std::string>{"  2. Jazz Song"});
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "rock");
    klicke(*w->I_check_titel_artist);
    EXPECT_EQ(ergebnis(), std::vector<std::string>{"  1. Rock Song"});
}

TEST_F(SearchBox, TheImagesShowTheChosenSourceAndMethod) {
    // The fixture loads a 13-pixel picture for an unchecked image and a 14-pixel picture for a
    // checked one. The width therefore shows which picture an image holds.
    auto breite = [](ui::TImage& i) { return i.pictureWidth(); };
    klicke(*w->I_Check_und);
    klicke(*w->I_check_alben);
    EXPECT_EQ(breite(*w->I_Check_und), 14);
    EXPECT_EQ(breite(*w->I_Check_genau), 13);
    EXPECT_EQ(breite(*w->I_Check_oder), 13);
    EXPECT_EQ(breite(*w->I_check_alben), 14);
    EXPECT_EQ(breite(*w->I_check_titel_artist), 13);
    EXPECT_EQ(breite(*w->i_check_spez), 13);
    // Debug.TMP ends with the name of the handler that ran last, here the album image's click.
    EXPECT_EQ(dir.read("Debug.TMP"),
              "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nB_check_album_Mouseup\r\n");
}

// Values outside the known letters are reset to the title source ('t') and the exact method ('g').
TEST_F(SearchBox, InvalidSettingsAreShownAsTitleAndExactPhrase) {
    w->einstellungen.Suchquelle = 'x';
    w->einstellungen.Suchverfahren = '?';
    w->suchverfahrenanzeige();
    EXPECT_EQ(w->einstellungen.Suchquelle, 't');
    EXPECT_EQ(w->einstellungen.Suchverfahren, 'g');
    // Together with the title source, the box becomes a plain edit field, and the exact-phrase
    // image shows as checked.
    EXPECT_EQ(w->Suchbegriffeingabe->style(), ui::TComboBox::csSimple);
    EXPECT_EQ(w->I_Check_genau->pictureWidth(), 14);
}

// ------------------------------------------------------------ rating and group

class RatingAndGroup : public SearchWindow {
protected:
    void SetUp() override {
        SearchWindow::SetUp();
        // "alone" has a record with only the album, so it carries no rating or group. The groups
        // differ only in case and blanks: "Rock", "rock" and " ROCK ".
        aktuellerIndex("Rated", {{"r0", "D:\\0.mp3", albzeile("A", 0, "")},
                                 {"r2", "D:\\2.mp3", albzeile("A", 2, "Rock")},
                                 {"r3", "D:\\3.mp3", albzeile("A", 3, "rock")},
                                 {"r5", "D:\\5.mp3", albzeile("A", 5, "Jazz")},
                                 {"alone", "D:\\x.mp3", "Album alone"},
                                 {"r4", "D:\\4.mp3", albzeile("A", 4, " ROCK ")}});
        // The groups offered in the box come from the loaded index, so it has to be loaded before
        // the special source is chosen.
        sucheMitEnter("*"); // loads the index and with it the groups
        klicke(*w->i_check_spez);
    }
    // Chooses the n-th entry (from 0) of the drop-down list with the keyboard.
    // Every step searches at once and hands the focus on, so the box gets
    // it back before each key.
    void waehle(int n) {
        // i = -1 sends Home, which selects entry 0. Each further pass sends Down. For waehle(2)
        // that is Home, Down, Down, which lands on "Wertung mind. : 3".
        for (int i = -1; i < n; ++i) {
            // The previous key's search must finish handing the focus to the list before the box
            // is focused again. Otherwise the next key would reach the list.
            ASSERT_TRUE(waitUntil([this] { return !w->Restoretimer.enabled(); }, 3000));
            w->Suchbegriffeingabe->setFocus();
            QCoreApplication::processEvents();
            QTest::keyClick(fenster, i < 0 ? Qt::Key_Home : Qt::Key_Down);
        }
    }
};

TEST_F(RatingAndGroup, TheBoxOffersRatingsAndTheKnownGroups) {
    EXPECT_EQ(w->Suchbegriffeingabe->style(), ui::TComboBox::csDropDownList);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "");
    // Ratings 1 to 5 come first, then each group once in order of first appearance. "rock" and "
    // ROCK " merge into "Rock", and the empty group adds no item.
    EXPECT_EQ(w->Suchbegriffeingabe->items(),
              (std::vector<std::string>{"\xBB Wertung mind. : 1", "\xBB Wertung mind. : 2", "\xBB Wertung mind. : 3",
                                        "\xBB Wertung mind. : 4", "\xBB Wertung mind. : 5", "\xBB Gruppe : Rock",
                                        "\xBB Gruppe : Jazz"}));
    EXPECT_EQ(w->i_check_spez->pictureWidth(), 14);
    EXPECT_EQ(w->I_check_titel_artist->pictureWidth(), 13);
}

TEST_F(RatingAndGroup, AMinimumRatingListsThatRatingAndAbove) {
    waehle(2);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "\xBB Wertung mind. : 3");
    // A minimum of 3 keeps r3, r5 and r4, in index order 3, 4, 6. r0, r2 and the entry without a
    // rating are left out.
    EXPECT_EQ(ergebnis(), (std::vector<std::string>{"  3. r3", "  4. r5", "  6. r4"}));
    EXPECT_EQ(w->count_label->caption(), "=> 3 MP3s");
}

TEST_F(RatingAndGroup, AGroupListsItsEntriesInAnyLetterCase) {
    waehle(5);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "\xBB Gruppe : Rock");
    // "Rock" matches "Rock", "rock" and " ROCK ", which are entries 2, 3 and 6.
    EXPECT_EQ(ergebnis(), (std::vector<std::string>{"  2. r2", "  3. r3", "  6. r4"}));
    waehle(6);
    EXPECT_EQ(ergebnis(), std::vector<std::string>{"  4. r5"});
}

TEST_F(RatingAndGroup, BackToTitlesClearsTheEntry) {
    waehle(0);
    // A minimum of 1 lists r2, r3, r5 and r4. The rating-0 entry and the entry without a rating
    // are left out.
    ASSERT_EQ(ergebnis().size(), 4u);
    klicke(*w->I_check_titel_artist);
    EXPECT_EQ(w->Suchbegriffeingabe->style(), ui::TComboBox::csSimple);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "");
    EXPECT_TRUE(w->Suchbegriffeingabe->items().empty());
    // Back on the title source, the same box is an edit field again and searches titles as before.
    EXPECT_EQ(sucheMitEnter("r5"), std::vector<std::string>{"  4. r5"});
}

// ------------------------------------------------------------ Enter and "All"

TEST_F(SearchBox, EnterOnAnEmptyBoxIsSwallowedAndSearchesNothing) {
    w->Suchbegriffeingabe->setFocus();
    enter();
    // The empty box starts nothing: no count, no focus timer and no index load. The focus stays in
    // the box.
    EXPECT_EQ(w->count_label->caption(), "");
    EXPECT_FALSE(w->Restoretimer.enabled());
    EXPECT_TRUE(w->indexleer());
    EXPECT_TRUE(w->Suchbegriffeingabe->focused());
}

TEST_F(SearchBox, TheAllButtonListsEveryEntry) {
    klicke(*w->I_B_alle);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "*");
    EXPECT_EQ(ergebnis().size(), kTitel.size());
    // The count is kTitel's size, so that list has 12 titles.
    EXPECT_EQ(w->count_label->caption(), "=> 12 MP3s");
}

// The result lists keep their rows' storage from one search to the next: a
// row of a new result shows nothing of the row that stood there before,
// neither a mark, nor the reader's text, nor a longer title or path.
TEST_F(SearchBox, ANewResultCarriesNothingOfTheOldRows) {
    std::vector<Eintrag> eintraege = titel(kTitel);
    // Entry 3's path is much longer than any other. A shorter path later written into that row
    // must not show leftover characters from it.
    eintraege[2].pfad = "D:\\MP3\\" + std::string(300, 'p') + ".mp3";
    aktuellerIndex("Lang", eintraege);
    w->einstellungen.Zusatzinfosladen = false;
    auto zeilenVon = [&](const std::vector<int>& nummern) {
        // ASSERT inside the lambda returns only from the lambda. The test itself goes on with the
        // next search.
        ASSERT_EQ(w->Stringgrid1->rowCount(), static_cast<int>(nummern.size()));
        ASSERT_EQ(w->StringGrid2->rowCount(), static_cast<int>(nummern.size()));
        for (size_t i = 0; i < nummern.size(); ++i) {
            const int r = static_cast<int>(i);
            const Eintrag& e = eintraege[static_cast<size_t>(nummern[i] - 1)];
            EXPECT_EQ(w->Stringgrid1->cell(0, r), "  " + std::to_string(nummern[i]) + ". " + e.titel);
            EXPECT_EQ(w->Stringgrid1->cell(1, r), "");
            EXPECT_EQ(w->StringGrid2->cell(0, r), e.pfad);
            EXPECT_EQ(w->StringGrid2->cell(1, r), playlist("Lang.M3U"));
            EXPECT_EQ(w->StringGrid2->cell(2, r), e.record);
        }
    };

    sucheMitEnter("*");
    std::vector<int> alle;
    for (int n = 1; n <= static_cast<int>(kTitel.size()); ++n) alle.push_back(n);
    zeilenVon(alle);
    // Every row marked and given a reader's text, as the user and the reader
    // leave them.
    for (int r = 0; r < w->Stringgrid1->rowCount(); ++r) {
        w->Stringgrid1->setRow(r);
        // Markieren1Click marks the row set just before as current. The setCell afterwards stands
        // in for the reader's text in column 1.
        w->Markieren1Click();
        w->Stringgrid1->setCell(1, r, "3:45 128 kbit");
    }
    // The mark shows as the first byte of the title cell. Every later check of column 0 expects
    // rows without it.
    ASSERT_EQ(w->Stringgrid1->cell(0, 0)[0], '\xD7');

    sucheMitEnter("rock");
    // Entry 3 moves from row 2 to row 1, so each row now shows another entry's path and record.
    zeilenVon({2, 3, 10, 11});
    sucheMitEnter("queen");
    zeilenVon({1, 2});
    // The long path returns to row 2 exactly, without marks or reader text from the first round.
    sucheMitEnter("*");
    zeilenVon(alle);
    sucheMitEnter("nothing at all");
    EXPECT_EQ(w->Stringgrid1->rowCount(), 1);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "");
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), "");
    EXPECT_EQ(w->StringGrid2->cell(0, 0), "");
    EXPECT_EQ(w->StringGrid2->cell(2, 0), "");
    EXPECT_EQ(w->count_label->caption(), "=> 0 MP3s");
}

TEST_F(SearchBox, ThePanelIsCentredBelowTheMiddleAndHiddenAfterwards) {
    sucheMitEnter("queen");
    // The panel is 121 by 118 pixels, centred and then moved 25 pixels down. Width 800 gives 400 -
    // 60.5 = 339.5, which nearbyint rounds to 340. Height 600 gives 300 - 59 + 25 = 266.
    EXPECT_EQ(w->bittewarten->left(), static_cast<int>(std::nearbyint(w->width() / 2.0 - 121 / 2.0)));
    EXPECT_EQ(w->bittewarten->top(), static_cast<int>(std::nearbyint(w->height() / 2.0 - 118 / 2.0 + 25)));
    EXPECT_FALSE(w->bittewarten->visible());
}

class SearchClearsBox : public SearchBox {
    // SOFORTSUCHEEINGABELOESCHEN=1 makes a search empty the box after it has run.
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nSOFORTSUCHEEINGABELOESCHEN=1\r\n"; }
};

TEST_F(SearchClearsBox, EnterSearchesAndEmptiesTheBox) {
    EXPECT_EQ(sucheMitEnter("abba"), zeilen({1}));
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "");
    // The cleared box does not clear the last search term.
    EXPECT_EQ(w->letztersuchbegriff, "abba");
}

// ------------------------------------------------------------ typing

class SearchWhileTyping : public SearchBox {
    // With search-while-typing on, each change starts Suchtimer, and SUCHDELAY sets its interval
    // in milliseconds.
    std::string iniZeilen() const override { return "SOFORTSUCHE=1\r\nSUCHDELAY=300\r\n"; }
};

TEST_F(SearchWhileTyping, TheDelaySearchesWhatWasTyped) {
    w->Suchbegriffeingabe->setFocus();
    tippe("queen");
    EXPECT_TRUE(w->Suchtimer.enabled());
    EXPECT_EQ(w->Suchtimer.interval(), 300);
    // The search runs only when the delay expires. The wait therefore polls for the count label
    // instead of checking it straight away.
    ASSERT_TRUE(waitUntil([this] { return w->count_label->caption() == "=> 2 MP3s"; }, 3000));
    EXPECT_EQ(ergebnis(), zeilen({1, 2}));
    EXPECT_FALSE(w->Suchtimer.enabled());
    EXPECT_EQ(w->letztersuchbegriff, "queen");
    nachDerSuche();
    // Once the type-ahead timer has run out, the focus has moved to the result list.
    EXPECT_TRUE(listeHatFokus());
}

TEST_F(SearchWhileTyping, BlanksAloneStartNoDelay) {
    w->Suchbegriffeingabe->setFocus();
    tippe("  ");
    // Text made only of blanks is not searched, so the delay is not started at all.
    EXPECT_FALSE(w->Suchtimer.enabled());
}

TEST_F(SearchWhileTyping, ASuppressedChangeStartsNoDelayOnce) {
    // The way another window sets the text without the delay.
    w->aenderungunterdruecken = true;
    w->Suchbegriffeingabe->setText("queen");
    // The flag swallows exactly one change and resets itself.
    w->SuchbegriffeingabeChange();
    EXPECT_FALSE(w->Suchtimer.enabled());
    EXPECT_FALSE(w->aenderungunterdruecken);
    // The next change, with the same text, starts the delay as usual.
    w->SuchbegriffeingabeChange();
    EXPECT_TRUE(w->Suchtimer.enabled());
}

TEST_F(SearchWhileTyping, KeysTypedIntoTheListGoToTheBoxAndTheListKeepsTheFocus) {
    w->Stringgrid1->setFocus();
    QCoreApplication::processEvents();
    tippe("m\xE4n");
    // The list passes the typed characters on to the box but keeps the focus itself, and the delay
    // then searches the new text.
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "m\xE4n");
    EXPECT_TRUE(listeHatFokus());
    ASSERT_TRUE(waitUntil([this] { return w->count_label->caption() == "=> 1 MP3s"; }, 3000));
    EXPECT_EQ(ergebnis(), zeilen({4}));
}

TEST_F(SearchBox, WithoutSearchWhileTypingAKeyInTheListMovesToTheBoxAtTheEnd) {
    sucheMitEnter("que");
    nachDerSuche();
    ASSERT_TRUE(listeHatFokus());
    tippe("e");
    EXPECT_TRUE(w->Suchbegriffeingabe->focused());
    // The caret at 4 is the end of "quee", so the key was appended rather than inserted at the
    // start.
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "quee");
    EXPECT_EQ(w->Suchbegriffeingabe->selStart(), 4);
    QTest::keyClick(fenster, Qt::Key_Backspace); // now in the box itself
    enter();
    // Backspace in the box removed the "e", so "que" is searched again and finds entries 1 and 2.
    EXPECT_EQ(ergebnis(), zeilen({1, 2}));
    nachDerSuche();
    QTest::keyClick(fenster, Qt::Key_Backspace); // in the list again
    // After the search the focus is back in the list, and Backspace there still edits the box,
    // leaving "qu".
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "qu");
}

TEST_F(SearchBox, APlusOnAnEmptyResultIsTypedIntoTheBox) {
    EXPECT_TRUE(sucheMitEnter("zzz").empty());
    nachDerSuche();
    ASSERT_TRUE(listeHatFokus());
    tippe("+");
    // On an empty result, "+" is typed into the box like any letter, with no dialog.
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "zzz+");
    EXPECT_TRUE(w->Suchbegriffeingabe->focused());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SearchBox, KeysTypedDuringASearchFollowTheOldText) {
    suchtext("abba");
    // Three letters and a Backspace wait in the queue behind the Enter.
    for (const char* k : {"x", "y", "q", "\b", "z"}) {
        const QString t = QString::fromLatin1(k);
        const int key = t == "\b" ? static_cast<int>(Qt::Key_Backspace) : t.at(0).toUpper().unicode();
        QCoreApplication::postEvent(fenster, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, t));
    }
    enter();
    // The search uses the text that was in the box when Enter came. The queued keys are applied
    // only afterwards.
    EXPECT_EQ(w->letztersuchbegriff, "abba");
    EXPECT_EQ(ergebnis(), zeilen({1}));
    nachDerSuche();
    // "abba" + x, y, q, Backspace, z gives "abbaxyz", and the buffer holding the keys is empty
    // again.
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abbaxyz");
    EXPECT_EQ(w->eingabepuffer, "");
    EXPECT_TRUE(listeHatFokus());
}

// ------------------------------------------------------------ the reader

TEST_F(SearchBox, EachSearchStopsTheRunningReaderAndStartsANewOne) {
    std::atomic<bool> gestoppt{false};
    delete getlengththread;
    getlengththread = new Getlength();
    // This reader loops until stopthread is set and only then records that it stopped.
    getlengththread->Execute = [&](Getlength& self) {
        while (!self.stopthread) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gestoppt = true;
    };
    getlengththread->Resume();
    ASSERT_TRUE(waitUntil([] { return getlengththread->threadlaeuft.load(); }));

    sucheMitEnter("rock");
    // The check runs right after the search returns, with no wait. The search itself must have set
    // stopthread and waited for the loop to end.
    EXPECT_TRUE(gestoppt);
    // A fresh reader was started after the lists were complete.
    EXPECT_FALSE(getlengththread->stopthread);
    // The reader started afterwards runs its normal work and finishes by itself.
    EXPECT_TRUE(waitUntil([] { return getlengththread->threadbeendet.load(); }));
}

class SearchWithoutReader : public SearchBox {
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }
};

TEST_F(SearchWithoutReader, NoReaderIsStartedAfterTheSearch) {
    Getlength* alt = getlengththread;
    sucheMitEnter("rock");
    // With Zusatzinfosladen=0 the reader object stays the same one and is never started.
    EXPECT_EQ(getlengththread, alt);
    EXPECT_FALSE(alt->threadlaeuft);
    EXPECT_FALSE(alt->threadbeendet); // never started
    // Even without a reader, the search still passes the step that stops the reader, which is the
    // last entry in the log.
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nThread 01:8 stoppen\r\n");
}

// ------------------------------------------------------------ an index without entries

struct OhneEintrag {
    const char* name;
    std::string m3u, alb;
    // When true, a second empty pair is written and the option to search all lists is checked.
    bool alleListen; // a second empty pair beside it, all lists searched
};
// Tells the test framework to print a parameter by its name.
void PrintTo(const OhneEintrag& o, std::ostream* os) { *os << o.name; }

class IndexWithoutEntries : public SearchWindow, public ::testing::WithParamInterface<OhneEintrag> {
protected:
    void SetUp() override {
        SearchWindow::SetUp();
        const OhneEintrag& o = GetParam();
        dir.write("Playlists/Leer.M3U", o.m3u);
        dir.write("Playlists/Leer.ALB", o.alb);
        waehleIndex(playlist("Leer.M3U"));
        if (o.alleListen) {
            dir.write("Playlists/Leer2.M3U", "#EXTM3U\r\n");
            dir.write("Playlists/Leer2.ALB", "#EXTALB\r\n");
            klicke(*w->I_Check_alle);
            // Clicking the image must check the hidden check box that the search reads.
            ASSERT_TRUE(w->check_alle->checked());
        }
    }
    // No row that play, mark, print or export could take for an entry.
    void keineZeile() {
        EXPECT_EQ(w->Stringgrid1->rowCount(), 1);
        EXPECT_EQ(w->Stringgrid1->cell(0, 0), "");
        EXPECT_EQ(w->StringGrid2->rowCount(), 1);
        EXPECT_EQ(w->StringGrid2->cell(0, 0), "");
        EXPECT_EQ(w->count_label->caption(), "=> 0 MP3s");
        // The message after << is only built when the expectation fails, that is when a dialog was
        // shown, so front() has an element then.
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    }
};

TEST_P(IndexWithoutEntries, TheAllButtonListsNoRow) {
    klicke(*w->I_B_alle);
    keineZeile();
    // The result guard holds: Enter on the list plays nothing.
    nachDerSuche();
    ASSERT_TRUE(listeHatFokus());
    enter();
    // With no entry row, Enter on the list gets the hint to search first instead of playing
    // anything.
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!"});
}

TEST_P(IndexWithoutEntries, ABlankListsNoRowWithAnyMethod) {
    for (ui::TImage* m : {w->I_Check_oder.get(), w->I_Check_genau.get(), w->I_Check_und.get()}) {
        // Each round first waits out the previous search's focus timer, so the click and the
        // typing reach the box.
        nachDerSuche();
        klicke(*m);
        sucheMitEnter(" ");
        keineZeile();
    }
}

TEST_P(IndexWithoutEntries, ARatingOfZeroListsNoRow) {
    klicke(*w->i_check_spez);
    // The rating 0 is not among the offered items, so the test adds it itself. End then selects
    // it, and the selection searches at once.
    w->Suchbegriffeingabe->addItem("\xBB Wertung mind. : 0");
    w->Suchbegriffeingabe->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(fenster, Qt::Key_End);
    ASSERT_EQ(w->Suchbegriffeingabe->text(), "\xBB Wertung mind. : 0");
    keineZeile();
}

INSTANTIATE_TEST_SUITE_P(
    EmptyIndexes, IndexWithoutEntries,
    ::testing::Values(OhneEintrag{"headerOnlyPair", "#EXTM3U\r\n", "#EXTALB\r\n", false},
                      OhneEintrag{"titleLinesOnly", "#EXTM3U\r\n#EXTINF:225,Lost Title\r\n#EXTINF:100,Other\r\n",
                                  "#EXTALB\r\n\r\n", false},
                      OhneEintrag{"emptyPairsInAllLists", "#EXTM3U\r\n", "#EXTALB\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ editing keys

namespace {

// A key with Ctrl as the X server delivers it: its text is the control
// character (Ctrl+A: 1).
void strg(QWindow* fenster, char buchstabe) {
    // 'c' gives Key_C with the text character 'c' - 'a' + 1 = 3.
    QTest::sendKeyEvent(QTest::Click, fenster, Qt::Key(Qt::Key_A + (buchstabe - 'a')),
                        QString(QChar(buchstabe - 'a' + 1)), Qt::ControlModifier);
}

} // namespace

TEST_F(SearchBox, TheStandardEditingKeysWorkInTheBox) {
    suchtext("abba gold");
    // After Ctrl+Z restores the text, Ctrl+A, Ctrl+C, End and Ctrl+V append a copy of the whole
    // text.
    strg(fenster, 'a'); // all selected: the next letter replaces it
    tippe("x");
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "x");
    strg(fenster, 'z');
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba gold");
    strg(fenster, 'a');
    strg(fenster, 'c');
    drive::taste(fenster, Qt::Key_End);
    strg(fenster, 'v');
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba goldabba gold");
}

TEST_F(SearchWhileTyping, AfterTheSearchTheEditingKeysStillActOnTheSearchText) {
    w->Suchbegriffeingabe->setFocus();
    tippe("queen");
    ASSERT_TRUE(waitUntil([this] { return w->count_label->caption() == "=> 2 MP3s"; }, 3000));
    nachDerSuche();
    ASSERT_TRUE(listeHatFokus());
    // The user goes on as in the box: select all, type anew.
    strg(fenster, 'a');
    EXPECT_TRUE(w->Suchbegriffeingabe->focused());
    tippe("abba");
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba");
    ASSERT_TRUE(waitUntil([this] { return w->count_label->caption() == "=> 1 MP3s"; }, 3000));
    nachDerSuche();
    ASSERT_TRUE(listeHatFokus());
    // Paste from the list puts the clipboard's text at the end; Ctrl+Z takes it back.
    QGuiApplication::clipboard()->setText(QStringLiteral(" gold"));
    strg(fenster, 'v');
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba gold");
    // A paste counts as a change, so it starts the delay just as typing does.
    EXPECT_TRUE(w->Suchtimer.enabled()); // a change, as typed
    strg(fenster, 'z');
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba");
    EXPECT_TRUE(dialogs.shown.empty());
}

namespace {

// A key as the X server delivers it to the result list: Shift+Insert and
// Shift+Delete without text, Ctrl+Shift+Z with its control character.
void ausDerListe(QWindow* fenster, Qt::Key k, Qt::KeyboardModifiers m, const QString& text = {}) {
    // QTest::Click sends the key press followed by its release.
    QTest::sendKeyEvent(QTest::Click, fenster, k, text, m);
}

} // namespace

// The other editing keys that the list hands to the box: each acts there as
// in the box itself.
TEST_F(SearchBox, ShiftInsertInTheListPastesIntoTheSearchText) {
    suchtext("abba");
    w->Stringgrid1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(listeHatFokus());
    QGuiApplication::clipboard()->setText(QStringLiteral(" gold"));
    // Shift+Insert arrives without text. The paste still lands at the box's end, and the box takes
    // the focus.
    ausDerListe(fenster, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba gold");
    EXPECT_TRUE(w->Suchbegriffeingabe->focused());
}

TEST_F(SearchBox, CutInTheListCutsWhatIsSelectedInTheSearchText) {
    for (const bool shiftEntf : {false, true}) {
        SCOPED_TRACE(shiftEntf ? "Shift+Delete" : "Ctrl+X");
        suchtext("abba gold");
        // "abba" selected in the box; the list then has the focus and the
        // box keeps what it selected (as an edit field of the class library
        // does, whose selection outlives the focus).
        w->Suchbegriffeingabe->setSelStart(0);
        drive::taste(fenster, Qt::Key_Home);
        for (int i = 0; i < 4; ++i) drive::taste(fenster, Qt::Key_Right, Qt::ShiftModifier);
        // The clipboard is cleared first, so any text found in it afterwards came from this cut.
        QGuiApplication::clipboard()->clear();
        w->Stringgrid1->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(listeHatFokus());
        if (shiftEntf) ausDerListe(fenster, Qt::Key_Delete, Qt::ShiftModifier);
        else ausDerListe(fenster, Qt::Key_X, Qt::ControlModifier, QString(QChar(0x18)));
        EXPECT_TRUE(w->Suchbegriffeingabe->focused());
        EXPECT_NE(w->Suchbegriffeingabe->text(), "abba gold");
        // " gold" left in the box plus "abba" on the clipboard shows that exactly the selected
        // part was cut.
        EXPECT_EQ(w->Suchbegriffeingabe->text() + ui::cps(QGuiApplication::clipboard()->text()), " goldabba");
    }
    // A selection that the user gave up in the box is not taken up again.
    suchtext("abba gold");
    drive::taste(fenster, Qt::Key_Home);
    drive::taste(fenster, Qt::Key_Right, Qt::ShiftModifier);
    w->Stringgrid1->setFocus();
    QCoreApplication::processEvents();
    w->Suchbegriffeingabe->setFocus();
    QCoreApplication::processEvents();
    // End in the box drops the selection. The later Ctrl+X from the list then finds nothing to
    // cut.
    drive::taste(fenster, Qt::Key_End);
    w->Stringgrid1->setFocus();
    QCoreApplication::processEvents();
    ausDerListe(fenster, Qt::Key_X, Qt::ControlModifier, QString(QChar(0x18)));
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba gold");
}

TEST_F(SearchBox, RedoInTheListRedoesTheSearchTextsLastUndo) {
    suchtext("abba");
    tippe(" gold");
    strg(fenster, 'z');
    const std::string rueckgaengig = w->Suchbegriffeingabe->text();
    ASSERT_NE(rueckgaengig, "abba gold");
    w->Stringgrid1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(listeHatFokus());
    // Ctrl+Shift+Z arrives with the control character 0x1a and redoes the box's last undo.
    ausDerListe(fenster, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x1a)));
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba gold");
    EXPECT_TRUE(w->Suchbegriffeingabe->focused());
}

TEST_F(SearchBox, AfterAnEnterSearchSelectAllInTheListSelectsTheSearchText) {
    sucheMitEnter("que");
    nachDerSuche();
    ASSERT_TRUE(listeHatFokus());
    strg(fenster, 'a');
    tippe("abba");
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba");
    enter();
    EXPECT_EQ(ergebnis(), zeilen({1}));
    nachDerSuche();
    // The list's own keys keep their meaning.
    ASSERT_TRUE(listeHatFokus());
    // With results listed, "+" stays in the list: the box text does not change and the list keeps
    // the focus, unlike on an empty result.
    tippe("+");
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "abba");
    EXPECT_TRUE(listeHatFokus());
}
