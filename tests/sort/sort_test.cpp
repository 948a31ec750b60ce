// Sorting the result list through the sort menu, marking rows and the sum
// of the play lengths, in the skinned main window with mouse and keys.
#include "search/search_fixture.h"
#include "skin/skin_fixture.h"

#include "mp3info/getlength.h"

#include <QListWidget>
#include <QBackingStore>
#include <QTableView>

#include <atomic>
#include <map>
#include <chrono>
#include <thread>

namespace {

// One-character string of the field separator, used by satz to join record fields.
const std::string T(1, feldtrenner);
const std::string kKeinErgebnis = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";
const std::string kLeserLaeuft = "Es wurden noch nicht alle Dateien eingelesen, bitte versuchen Sie es sp\xE4ter noch "
                                 "einmal !\n\r(wenn der rote Punkt links unten verschwunden ist)";

// A complete record with the fields that the keys read.
std::string satz(const std::string& album, const std::string& laenge, const std::string& rate,
                 const std::string& bitrate, const std::string& wertung, const std::string& gruppe,
                 const std::string& datum, const std::string& track) {
    // Field order: album, length, three fixed format fields, sampling rate, bit rate, a blank
    // field, rating, group, date and track, with a separator after each field. The sort keys and
    // the information column read these positions.
    return album + T + laenge + T + "MPEG 1" + T + "Layer III" + T + "Stereo" + T + rate + T + bitrate + T + " " + T +
           wertung + T + gruppe + T + datum + T + track + T;
}

class Sorting : public SkinWindow {
protected:
    // Turns on the background reader, so suche waits for it and the records are complete.
    std::string iniZeilen() const override { return "Zusatzinfosladen=1\r\n"; }

    // Writes the entries as an index playlist, then adds that playlist to the selection box and
    // selects it as the last item, so the next search reads it.
    void index(const std::vector<Eintrag>& eintraege) {
        schreibeIndex(dir, "Playlists/Liste", eintraege);
        w->mp3indexwahl->addItem(dir.win("Playlists\\Liste.M3U"));
        w->mp3indexwahl->setItemIndex(w->mp3indexwahl->count() - 1);
    }
    // Searches and waits until the background reader is through.
    void suche(const std::string& text) {
        w->Suchbegriffeingabe->setText(text);
        // 13 is carriage return, so the handler takes it as Enter and starts the search.
        char enter = 13;
        w->SuchbegriffeingabeKeyPress(enter);
        // With the reader switched off, no thread exists to wait for.
        if (!w->einstellungen.Zusatzinfosladen) return;
        // Fails the test if the reader has not set threadbeendet before the timeout.
        ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
        // Two passes also handle events that the first pass posts, so the grid holds the reader's
        // results before any assertion.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> titel() const {
        std::vector<std::string> v;
        // Column 0 of each grid row holds the number, an optional mark and the title.
        for (int r = 0; r < w->Stringgrid1->rowCount(); ++r) v.push_back(w->Stringgrid1->cell(0, r));
        return v;
    }
    // The row of the list box's entry, clicked as a user does.
    void waehle(int eintrag) {
        // The combo's widget is a QListWidget, so the click lands on the item's rectangle in
        // viewport coordinates and goes through the list's own mouse handling.
        auto* liste = static_cast<QListWidget*>(w->sortwahlbox->widget());
        const QRect r = liste->visualItemRect(liste->item(eintrag));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

TEST_F(Sorting, TheMenuSlidesOpenUnderTheButtonAndAChoiceSortsTheList) {
    index({{"Gamma", "D:\\MP3\\g.mp3", satz("A", "3:45", "44100 Hz", "128 kbit", "1", "", "2001-01-01", "2")},
           {"Alpha", "D:\\MP3\\a.mp3", satz("B", "10:05", "8000 Hz", "64 kbit", "5", "", "2002-01-01", "10")},
           {"beta", "D:\\MP3\\b.mp3", satz("C", "4:00", "22050 Hz", "96 kbit", "3", "", "2003-01-01", "-")}});
    suche("*");
    ASSERT_EQ(titel(), (std::vector<std::string>{"  1. Gamma", "  2. Alpha", "  3. beta"}));
    std::map<std::string, std::string> info;
    // substr(5) drops the five-character prefix "  1. " to key by title. Column 1 is the
    // information text that must follow its row.
    for (int r = 0; r < 3; ++r) info[w->Stringgrid1->cell(0, r).substr(5)] = w->Stringgrid1->cell(1, r);
    // Rating 3 is shown as three stars, and the empty group as the placeholder text.
    ASSERT_EQ(info.at("beta"), " (4:00, * * * , _keine Gruppe_) ");
    // Gamma is marked; the mark goes with its row.
    w->Stringgrid1->setRow(0);
    w->Markieren1Click();

    EXPECT_FALSE(w->sortwahlmenue->visible());
    klicke(*w->I_b_sort);
    EXPECT_NE(breadcrumb().find("B_sort_Mouseup"), std::string::npos);
    EXPECT_TRUE(w->sortwahlmenue->visible());
    EXPECT_EQ(w->sortwahlmenue->left(), 408);
    EXPECT_EQ(w->sortwahlmenue->top(), 120);
    EXPECT_EQ(w->sortwahlmenue->height(), 181);
    // No item is preselected, so any click counts as a new choice.
    EXPECT_EQ(w->sortwahlbox->itemIndex(), -1);
    // The close timer starts when the menu opens.
    EXPECT_TRUE(w->sortwahlclosetimer.enabled());

    waehle(0); // "nach Name"
    EXPECT_FALSE(w->sortwahlmenue->visible());
    // The mark takes the place of the two leading spaces, and the row keeps its original number 1.
    EXPECT_EQ(titel(), (std::vector<std::string>{"  2. Alpha", "  3. beta", "\xD7" "1. Gamma"}));
    // StringGrid2 holds the paths row-parallel to the titles. Row 1 is now beta, so its path moved
    // with it.
    EXPECT_EQ(w->StringGrid2->cell(0, 1), "D:\\MP3\\b.mp3") << "the hidden list moves along";
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), info.at("beta")) << "the information column moves along";
    // The breadcrumb records the last function and the chosen key number, 1.
    EXPECT_EQ(breadcrumb(), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nEintr\xE4ge in Suchergebnis "
                            "sortieren\n\r=> 3 MP3s -> Sortiere nach:1\r\n");

    // Descending, chosen in the menu.
    klicke(*w->I_b_sort);
    // Clicking the checkbox toggles descending before a key is chosen.
    QTest::mouseClick(w->absteigend->widget(), Qt::LeftButton);
    EXPECT_TRUE(w->absteigend->checked());
    // Descending text order of "4:00", "3:45" and "10:05" puts beta, Gamma, Alpha, because '1'
    // sorts before '3' and '4'.
    waehle(2); // "nach L\xE4nge", compared as text
    EXPECT_EQ(titel(), (std::vector<std::string>{"  3. beta", "\xD7" "1. Gamma", "  2. Alpha"}));
}

struct SortFall {
    const char* name;
    // Key number passed to sortieren. 0 leaves the order as it is.
    int key;
    // true sorts ascending, false descending.
    bool auf;
    std::vector<std::string> erwartet; // entry numbers in the order
};

// Without the reader, so that an album-only record stays incomplete.
class SortKeys : public Sorting, public ::testing::WithParamInterface<SortFall> {
    // With the reader off, the one-field record "nur Album" has empty fields past the album. Those
    // empty keys sort first ascending and last in the descending rating case.
    std::string iniZeilen() const override { return "Zusatzinfosladen=0\r\n"; }
};

TEST_P(SortKeys, OrderOfTheEntries) {
    index({{"Gamma", "D:\\MP3\\Rock\\g.mp3", satz("Zeta", "3:45", "44100 Hz", "128 kbit", "1", "Pop", "2001-05-01", "2")},
           {"Alpha", "D:\\MP3\\Jazz\\a.mp3", satz("alpha", "10:05", "8000 Hz", "64 kbit", "5", "Jazz", "1999-01-01", "10")},
           {"beta", "D:\\MP3\\Blues\\b.mp3", satz("Mitte", "4:00", "22050 Hz", "96 kbit", "3", "Rock", "2003-01-01", "-")},
           {"Delta", "D:\\MP3\\Alt\\d.mp3", "nur Album"}});
    suche("*");
    w->sortieren(GetParam().key, GetParam().auf);
    std::vector<std::string> nummern;
    // Takes the text between the two leading spaces and the dot, e.g. "3" from "  3. beta". This
    // only works on unmarked rows.
    for (const std::string& t : titel()) nummern.push_back(t.substr(2, t.find('.') - 2));
    EXPECT_EQ(nummern, GetParam().erwartet);
    for (int r = 0; r < w->Stringgrid1->rowCount(); ++r) {
        const std::string& t = w->Stringgrid1->cell(0, r);
        const char* pfad[] = {"", "D:\\MP3\\Rock\\g.mp3", "D:\\MP3\\Jazz\\a.mp3", "D:\\MP3\\Blues\\b.mp3",
                              "D:\\MP3\\Alt\\d.mp3"};
        // stoi stops at the dot, so the entry number indexes pfad. Slot 0 is unused because
        // numbers start at 1.
        EXPECT_EQ(w->StringGrid2->cell(0, r), pfad[std::stoi(t.substr(2))]) << "the lists stay row-parallel";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SortKeys,
    ::testing::Values(SortFall{"name, capitals fold", 1, true, {"2", "3", "4", "1"}},
                      SortFall{"album", 2, true, {"2", "3", "4", "1"}},
                      SortFall{"length as text", 3, true, {"4", "2", "1", "3"}},
                      SortFall{"sampling rate padded", 4, true, {"4", "2", "3", "1"}},
                      SortFall{"bit rate padded", 5, true, {"4", "2", "3", "1"}},
                      SortFall{"folder", 6, true, {"4", "3", "2", "1"}},
                      SortFall{"rating descending, incomplete last", 7, false, {"2", "3", "1", "4"}},
                      SortFall{"group", 8, true, {"4", "2", "1", "3"}},
                      SortFall{"date", 9, true, {"4", "2", "1", "3"}},
                      SortFall{"track as text", 10, true, {"4", "3", "2", "1"}},
                      SortFall{"key 0 changes nothing", 0, true, {"1", "2", "3", "4"}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "name, capitals fold"
        // becomes "name__capitals_fold".
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(Sorting, EscClosesTheMenuAtOnceAndAClickInTheListSlidesItShut) {
    klicke(*w->I_b_sort);
    ASSERT_TRUE(w->sortwahlmenue->visible());
    w->sortwahlbox->setFocus();
    // Escape hides the menu at once, without waiting for the timer.
    QTest::keyClick(w->sortwahlbox->widget(), Qt::Key_Escape);
    EXPECT_FALSE(w->sortwahlmenue->visible());

    klicke(*w->I_b_sort);
    ASSERT_TRUE(w->sortwahlmenue->visible());
    QTableView* liste = w->Stringgrid1->view();
    // A click into the first row of the result grid also closes an open menu.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_FALSE(w->sortwahlmenue->visible());
}

TEST_F(Sorting, TheMenuClosesThreeSecondsAfterTheLastMouseMoveOverTheList) {
    klicke(*w->I_b_sort);
    ASSERT_TRUE(w->sortwahlmenue->visible());
    QWidget* liste = static_cast<QListWidget*>(w->sortwahlbox->widget())->viewport();
    // Moving over the list for longer than the timer's interval keeps it open.
    for (int i = 0; i < 8; ++i) {
        // Alternating x by one pixel makes every move a real change of position.
        QTest::mouseMove(liste, QPoint(10 + i % 2, 10));
        QTest::qWait(500);
        ASSERT_TRUE(w->sortwahlmenue->visible()) << i;
    }
    EXPECT_TRUE(waitUntil([this] { return !w->sortwahlmenue->visible(); }, 10000));
    // The timer keeps running after the menu hides and stops on its next tick.
    EXPECT_TRUE(waitUntil([this] { return !w->sortwahlclosetimer.enabled(); }, 10000))
        << "the timer stops on the first tick that finds the menu shut";
}

TEST_F(Sorting, MarkingWithThePlusKeyAndThePopUpMenu) {
    std::vector<Eintrag> v;
    // Seventeen entries titled "Titel 1" to "Titel 17", each with length 1:00.
    for (int i = 1; i <= 17; ++i) v.push_back({"Titel " + std::to_string(i), "D:\\" + std::to_string(i) + ".mp3",
                                               satz("A", "1:00", "", "", "0", "", "", "-")});
    index(v);
    // The search matches case-insensitively, so exactly one row is found.
    suche("titel 17");
    ASSERT_EQ(titel(), std::vector<std::string>{"  17. Titel 17"});
    w->Stringgrid1->setFocus();
    w->Stringgrid1->setRow(0);
    // '+' toggles the mark of the current row, and a second press removes it.
    QTest::keyClick(w->Stringgrid1->view(), '+');
    EXPECT_EQ(titel(), std::vector<std::string>{"\xD7" "17. Titel 17"});
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "titel 17") << "the mark key is no search text";
    QTest::keyClick(w->Stringgrid1->view(), '+');
    EXPECT_EQ(titel(), std::vector<std::string>{"  17. Titel 17"});

    suche("titel 1");
    w->Stringgrid1->setRow(2);
    w->Markieren1Click();
    // Row 2 is marked before marking all, to show that a marked row is not toggled back.
    const std::string vorher = w->Stringgrid1->cell(0, 2);
    w->allemarkieren1Click();
    for (const std::string& t : titel()) EXPECT_EQ(t[0], '\xD7') << t;
    EXPECT_EQ(w->Stringgrid1->cell(0, 2), vorher) << "a marked row stays as it was";
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "\xD7" "1. Titel 1");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Sorting, OnAnEmptyListMarkingAndTheSumAnswerThatThereIsNoResult) {
    for (auto befehl : {&TMainform::Markieren1Click, &TMainform::allemarkieren1Click,
                        &TMainform::Spiellngeausrechnen1Click}) {
        // Each command is checked on its own dialog list.
        dialogs.clear();
        (w->*befehl)();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, "Information");
        EXPECT_EQ(dialogs.shown[0].text, kKeinErgebnis);
    }
    // The empty grid still has one row with an empty title cell.
    EXPECT_EQ(titel(), std::vector<std::string>{""});
}

TEST_F(Sorting, ThePlayLengthSumSkipsUnknownLengths) {
    index({{"Eins", "D:\\1.mp3", satz("A", "3:30", "", "", "0", "", "", "-")},
           {"Zwei", "D:\\2.mp3", satz("A", "4:45", "", "", "0", "", "", "-")},
           {"Drei", "D:\\3.mp3", satz("A", "??", "", "", "0", "", "", "-")}});
    suche("*");
    w->Spiellngeausrechnen1Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_EQ(dialogs.shown[0].text, "Die Spieldauer betr\xE4gt \n\r0 Stunden, 8 Minuten und 15 Sekunden\n\r\n\r"
                                     "(3 Titel verarbeitet)");
    std::string s;
    // gesamtlaenge writes only the sum text, without the dialog's frame.
    w->gesamtlaenge(s);
    EXPECT_EQ(s, "0 Stunden, 8 Minuten und 15 Sekunden");
}

TEST_F(Sorting, LongSumsCarryIntoHours) {
    index({{"Eins", "D:\\1.mp3", satz("A", "59:59", "", "", "0", "", "", "-")},
           {"Zwei", "D:\\2.mp3", satz("A", "61:02", "", "", "0", "", "", "-")},
           {"Drei", "D:\\3.mp3", satz("A", "1:2x", "", "", "0", "", "", "-")}});
    suche("*");
    std::string s;
    w->gesamtlaenge(s);
    // 59:59 + 61:02 + 1:02 ("1:2x" counts as 1:02) = 122:03, which carries into 2 hours, 2 minutes
    // and 3 seconds.
    EXPECT_EQ(s, "2 Stunden, 2 Minuten und 3 Sekunden");
}

TEST_F(Sorting, WhileTheReaderRunsSortingAndTheSumRefuse) {
    index({{"Eins", "D:\\1.mp3", satz("A", "3:30", "", "", "0", "", "", "-")},
           {"Zwei", "D:\\2.mp3", satz("A", "4:45", "", "", "0", "", "", "-")}});
    suche("*");
    std::atomic<bool> ende{false};
    // Replaces the finished reader with one that counts as running until ende is set.
    delete getlengththread;
    getlengththread = new Getlength();
    getlengththread->Execute = [&](Getlength&) {
        while (!ende) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // Resume starts the thread, so the three calls below all see a running reader.
    getlengththread->Resume();
    const std::vector<std::string> vorher = titel();

    w->sortieren(1, false);
    std::string s = "x";
    w->gesamtlaenge(s);
    w->Spiellngeausrechnen1Click();
    // Sorting, the sum and the sum dialog each refuse with one warning.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    for (const auto& d : dialogs.shown) {
        EXPECT_EQ(d.kind, "Warning");
        EXPECT_EQ(d.text, kLeserLaeuft);
    }
    // gesamtlaenge clears the string instead of leaving "x" in it.
    EXPECT_EQ(s, "");
    EXPECT_EQ(titel(), vorher);
    ende = true;
    // The thread body reads the local ende by reference, so it is released and joined before the
    // test returns.
    getlengththread->WaitFor();
}

// A window tall enough for fifteen rows of the result list.
class SortingTall : public Sorting {
protected:
    // Window at 0,0 with 640 by 760 pixels, enough height for rows 0 to 14.
    std::string iniZeilen() const override { return "Zusatzinfosladen=1\r\nLEFT=0\r\nTOP=0\r\nWIDTH=640\r\nHEIGHT=760\r\n"; }
};

// What the screen shows of a result row: the pixels last drawn into the
// window, not a fresh rendering.
QImage aufDemSchirm(QWidget* w, QTableView* liste, int row) {
    QRect r = liste->visualRect(liste->model()->index(row, 0));
    r.setLeft(0);
    // Widened to the whole viewport width, so every column of the row is compared.
    r.setWidth(liste->viewport()->width());
    // The backing store covers the whole window, so the row's corner is mapped into window
    // coordinates.
    const QPoint oben = liste->viewport()->mapTo(w, r.topLeft());
    // The offscreen platform draws a window into an image: its backing store.
    QPaintDevice* schirm = w->backingStore()->paintDevice();
    // An empty image compares unequal, so zeigt stays false when the store is not an image.
    if (!schirm || schirm->devType() != QInternal::Image) return {};
    // Converted to the same format as frischGezeichnet, so == compares pixels only.
    return static_cast<QImage*>(schirm)->copy(QRect(oben, r.size())).convertToFormat(QImage::Format_RGB32);
}
// The same row drawn now from the cells it holds.
QImage frischGezeichnet(QTableView* liste, int row) {
    QRect r = liste->visualRect(liste->model()->index(row, 0));
    r.setLeft(0);
    r.setWidth(liste->viewport()->width());
    QImage bild(r.size(), QImage::Format_RGB32);
    // Renders only region r of the viewport, placed at the image origin.
    liste->viewport()->render(&bild, QPoint(), QRegion(r));
    return bild;
}

TEST_F(SortingTall, TheScreenShowsTheSortedOrder) {
    std::vector<Eintrag> v;
    for (int i = 0; i < 20; ++i) {
        // 'T' - i runs from 'T' for entry 1 down to 'A' for entry 20, so the name sort reverses
        // the list.
        const std::string name = std::string(1, static_cast<char>('T' - i)) + " Lied";
        v.push_back({name, "D:\\MP3\\" + std::to_string(i) + ".mp3", satz("A", "1:00", "", "", "0", "", "", "-")});
    }
    index(v);
    suche("*");
    QTableView* liste = w->Stringgrid1->view();
    // The current row is none of the two looked at, so no highlight differs.
    w->Stringgrid1->setRow(19);
    const QRect zeile14 = liste->visualRect(liste->model()->index(14, 0));
    ASSERT_TRUE(!zeile14.isEmpty() && liste->viewport()->rect().contains(zeile14)) << "rows 0 to 14 are on the screen";
    auto zeigt = [&](int row) { return aufDemSchirm(w, liste, row) == frischGezeichnet(liste, row); };
    // Drawing is asynchronous, so the test waits until both rows on screen match a fresh
    // rendering.
    ASSERT_TRUE(waitUntil([&] { return zeigt(0) && zeigt(14); }, 3000)) << "the screen has caught up";
    const QImage zeile0vorher = aufDemSchirm(w, liste, 0);
    ASSERT_EQ(w->Stringgrid1->cell(0, 0).substr(0, 7), "  1. T ");

    klicke(*w->I_b_sort);
    waehle(0); // "nach Name"
    ASSERT_EQ(w->Stringgrid1->cell(0, 0).substr(0, 8), "  20. A ");
    // Row 14 is the fifteenth letter, 'O', which is 'T' - 5, i.e. entry 6.
    ASSERT_EQ(w->Stringgrid1->cell(0, 14).substr(0, 7), "  6. O ");
    // What the screen shows of both rows is what they now hold.
    EXPECT_TRUE(waitUntil([&] { return zeigt(0) && zeigt(14); }, 3000))
        << "row 0: " << zeigt(0) << ", row 14: " << zeigt(14);
    // Rules out that both images simply kept the old pixels.
    EXPECT_NE(aufDemSchirm(w, liste, 0), zeile0vorher);
}

class SortingWithoutReader : public Sorting {
    std::string iniZeilen() const override { return "Zusatzinfosladen=0\r\n"; }
};

TEST_F(SortingWithoutReader, TheSumWarnsThatTheReaderIsOffAndStillAddsUp) {
    index({{"Eins", "D:\\1.mp3", satz("A", "3:30", "", "", "0", "", "", "-")}, {"Zwei", "D:\\2.mp3", "nur Album"}});
    // Search is started by hand, since suche would wait for a reader that is off.
    w->Suchbegriffeingabe->setText("*");
    char enter = 13;
    w->SuchbegriffeingabeKeyPress(enter);
    w->Stringgrid1->setRow(0);
    w->Spiellngeausrechnen1Click();
    // A warning that the reader is off, then the sum itself.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Das einlesen der Zusatzinformationen wurde in der Konfiguration deaktiviert!");
    // The "nur Album" record has no length and adds nothing, but both records count as processed.
    EXPECT_EQ(dialogs.shown[1].text, "Die Spieldauer betr\xE4gt \n\r0 Stunden, 3 Minuten und 30 Sekunden\n\r\n\r"
                                     "(2 Titel verarbeitet)");
}

} // namespace
