// The album explorer through the main window's album button: docking and
// the slide, the album search typed into its box with and without the
// delay, choosing an album into the main result list, the index it loads,
// moving with snapping, resizing and the close button.
#include "album_fixture.h"

#include "app/mp3indexerstellen_unit.h"

#include <QTimer>

namespace {

using Alben = std::vector<std::pair<std::string, std::string>>;

// Albums in letter-case variants, with umlauts, empty and blank.
std::vector<Eintrag> sammlung() {
    return {
        albumEintrag("Eins", "Sommerhits"),                      // 1
        albumEintrag("Zwei", "Zebra", true),                     // 2, album alone
        albumEintrag("Drei", "sommerhits  "),                    // 3, same album
        albumEintrag("Vier", ""),                                // 4, no album
        albumEintrag("F\xFCnf", "Gr\xFCne Wiese"),               // 5
        albumEintrag("Sechs", "apfel"),                          // 6
        albumEintrag("Sieben", "GR\xDCNE WIESE"),                // 7
        albumEintrag("Acht", "Sommerhits"),                      // 8
        albumEintrag("Neun", "\xC4pfel und Birnen"),             // 9
        albumEintrag("Zehn", "   "),                             // 10, blanks only
        albumEintrag("Elf", "", true),                           // 11, empty album alone
    };
}

} // namespace

class Explorer : public AlbumWindow {
protected:
    void SetUp() override {
        AlbumWindow::SetUp();
        aktuellerIndex("CD01", sammlung());
    }
};

// ------------------------------------------------------------- opening

TEST_F(Explorer, TheAlbumButtonOpensItDockedWithTheMainWindowsSkin) {
    oeffnen();
    EXPECT_TRUE(e->angedockt());
    EXPECT_EQ(e->pos(), dockpunkt());
    EXPECT_EQ(e->width(), 245);
    EXPECT_EQ(e->height(), w->height());
    EXPECT_TRUE(e->suchbegriffeingabe->focused());
    EXPECT_EQ(e->Titellabel->caption(), "Albenexplorer");
    EXPECT_EQ(e->Label_text1->caption(), "Suchbegriff:");

    // Pictures and colours come from the main window's skin.
    for (ui::TImage* b : {e->I_hintergrund.get(), e->I_Titelbalken.get(), e->I_B_X.get(),
                          e->I_groesseveraendern.get(), e->I_rand_unten.get(), e->I_Unterkante_Titelbalken.get()})
        EXPECT_TRUE(b->hasPicture());
    EXPECT_EQ(e->I_B_X->pixelColor(0, 0), w->I_B_X->pixelColor(0, 0));
    EXPECT_EQ(e->I_B_X->transparent(), w->I_B_X->transparent());
    EXPECT_EQ(e->I_groesseveraendern->transparent(), w->I_groesseveraendern->transparent());
    EXPECT_EQ(e->Titellabel->textColor(), w->Titellabel->textColor());
    EXPECT_EQ(e->Label_text1->textColor(), w->Label_text1->textColor());
    EXPECT_EQ(e->count_label->textColor(), w->count_label->textColor());
    EXPECT_EQ(e->suchbegriffeingabe->textColor(), w->Suchbegriffeingabe->textColor());
    EXPECT_EQ(e->suchbegriffeingabe->fillColor(), w->Suchbegriffeingabe->fillColor());
    EXPECT_EQ(e->ergebnissgrid->fillColor(), w->Stringgrid1->fillColor());
    EXPECT_EQ(e->ergebnissgrid->textColor(), w->Stringgrid1->textColor());

    // The grid and the box fill the width; the count has the last 50 pixels.
    EXPECT_EQ(e->ergebnissgrid->left() + e->ergebnissgrid->width() + 4, 245);
    EXPECT_EQ(e->suchbegriffeingabe->left() + e->suchbegriffeingabe->width() + 4, 245);
    EXPECT_EQ(e->ergebnissgrid->colWidth(0), e->ergebnissgrid->width() - 50);

    // The open state is what the settings store.
    w->Konfigspeichern();
    EXPECT_EQ(iniValue("ALBENEXPLORER"), "1");

    // The button again slides it shut and hides it.
    albenknopf();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->width(), 245 - 3 * 80);
    w->Konfigspeichern();
    EXPECT_EQ(iniValue("ALBENEXPLORER"), "0");

    // Opened again, it docks again at full width.
    oeffnen();
    EXPECT_EQ(e->width(), 245);
    EXPECT_EQ(e->pos(), dockpunkt());
}

// ------------------------------------------------------- the album search

struct SuchFall {
    const char* name;
    const char* text;
    Alben alben;
    const char* anzahl;
};

void PrintTo(const SuchFall& f, std::ostream* os) { *os << f.name; }

class AlbumSearch : public Explorer, public ::testing::WithParamInterface<SuchFall> {};

TEST_P(AlbumSearch, ListsEveryAlbumOnceWithItsCountSortedByBytes) {
    const SuchFall& f = GetParam();
    oeffnen();
    suche(f.text);
    EXPECT_EQ(alben(), f.alben);
    EXPECT_EQ(e->count_label->caption(), f.anzahl);
    EXPECT_FALSE(w->bittewarten->visible());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_NE(breadcrumb().find("Eintr\xE4ge in Albenexplorer sortieren"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AlbumSearch,
    ::testing::Values(
        // Small letters find the album in any case; the variants that differ
        // in case and trailing blanks count as one, named as met first.
        SuchFall{"SmallLetters", "somm", {{"Sommerhits", "(3)"}}, "=> 1 Alben"},
        // Capitals before small letters, umlauts after z; no empty or blank album.
        SuchFall{"Star",
                 "*",
                 {{"GR\xDCNE WIESE", "(1)"},
                  {"Gr\xFCne Wiese", "(1)"},
                  {"Sommerhits", "(3)"},
                  {"Zebra", "(1)"},
                  {"apfel", "(1)"},
                  {"\xC4pfel und Birnen", "(1)"}},
                 "=> 6 Alben"},
        // A small umlaut finds it in both cases; the two spellings are two
        // albums, since only a to z count as the same letter.
        SuchFall{"Umlaut", "gr\xFCn", {{"GR\xDCNE WIESE", "(1)"}, {"Gr\xFCne Wiese", "(1)"}}, "=> 2 Alben"},
        SuchFall{"CapitalUmlautIsItsOwnLetter", "\xC4pfel", {{"\xC4pfel und Birnen", "(1)"}}, "=> 1 Alben"},
        SuchFall{"InsideWords", "PFEL", {{"apfel", "(1)"}, {"\xC4pfel und Birnen", "(1)"}}, "=> 2 Alben"},
        // The text is not trimmed: a leading blank must be in the name.
        SuchFall{"LeadingBlank", " birnen", {{"\xC4pfel und Birnen", "(1)"}}, "=> 1 Alben"},
        SuchFall{"Nothing", "xyz", {}, "=> 0 Alben"}),
    [](const ::testing::TestParamInfo<SuchFall>& i) { return std::string(i.param.name); });

TEST_F(Explorer, EnterOnAnEmptyBoxSearchesNothing) {
    oeffnen();
    suche("somm");
    ASSERT_EQ(alben().size(), 1u);
    e->suchbegriffeingabe->setText("");
    enter();
    EXPECT_EQ(alben().size(), 1u);
    EXPECT_EQ(e->count_label->caption(), "=> 1 Alben");
}

TEST_F(Explorer, WithSearchWhileTypingTheSearchFollowsTheDelay) {
    w->einstellungen.SOFORTSUCHE = true;
    w->einstellungen.SUCHDELAY = 3000;
    oeffnen();
    tippe("wie");
    // Each key restarts the delay; nothing is searched yet.
    EXPECT_TRUE(e->Suchtimer.enabled());
    EXPECT_EQ(e->Suchtimer.interval(), 3000);
    EXPECT_TRUE(alben().empty());
    // Enter is swallowed and starts nothing while typing searches.
    enter();
    EXPECT_EQ(e->suchbegriffeingabe->text(), "wie");
    ASSERT_TRUE(waitUntil([this] { return !alben().empty(); }));
    EXPECT_EQ(alben(), (Alben{{"GR\xDCNE WIESE", "(1)"}, {"Gr\xFCne Wiese", "(1)"}}));
    EXPECT_FALSE(e->Suchtimer.enabled());
}

TEST_F(Explorer, WithoutSearchWhileTypingOnlyEnterSearches) {
    w->einstellungen.SUCHDELAY = 50;
    oeffnen();
    tippe("zeb");
    // The delay runs out and stops itself without a search.
    ASSERT_TRUE(waitUntil([this] { return !e->Suchtimer.enabled(); }));
    EXPECT_TRUE(alben().empty());
    enter();
    EXPECT_EQ(alben(), (Alben{{"Zebra", "(1)"}}));
}

// ------------------------------------------------------ the loaded index

TEST_F(Explorer, LoadsTheIndexWhenNoneIsLoadedAndKeepsIt) {
    ASSERT_TRUE(w->indexleer());
    oeffnen();
    suche("zebra");
    EXPECT_EQ(alben(), (Alben{{"Zebra", "(1)"}}));
    EXPECT_FALSE(w->indexleer());
    EXPECT_EQ(w->backupgrid->rowCount(), 11);
}

TEST_F(Explorer, ALoadFailureShowsItsMessageAndTheEntriesReadBeforeStay) {
    // One record more than entries, and not empty.
    const std::vector<Eintrag> zwei = {albumEintrag("A", "Erstes"), albumEintrag("B", "Zweites")};
    schreibeIndex(dir, "Playlists/KAPUTT", zwei);
    dir.write("Playlists/KAPUTT.ALB", dir.read("Playlists/KAPUTT.ALB") + "Ueberzaehlig\r\n");
    w->mp3indexwahl->addItem(playlist("KAPUTT.M3U"));
    w->mp3indexwahl->setItemIndex(w->mp3indexwahl->count() - 1);
    oeffnen();
    suche("*");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim Laden des MP3-Index:\n\r" + playlist("KAPUTT.alb") +
                                         " ist passt nicht zur M3U Datei! (ALB ist zu lang)"
                                         "\n\r\n\rErstellen Sie den MP3-Index mit Sonbrix ggf. neu!");
    EXPECT_EQ(alben(), (Alben{{"Erstes", "(1)"}, {"Zweites", "(1)"}}));
    // They stay loaded: the next search reads no file and shows no message.
    EXPECT_FALSE(w->indexleer());
    suche("zweit");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(alben(), (Alben{{"Zweites", "(1)"}}));
}

TEST_F(Explorer, AnotherIndexChoiceEmptiesTheAlbumList) {
    oeffnen();
    suche("*");
    ASSERT_FALSE(alben().empty());
    w->mp3indexwahlChange();
    EXPECT_TRUE(alben().empty());
    EXPECT_EQ(e->ergebnissgrid->rowCount(), 1);
}

TEST_F(Explorer, TheIndexCreationButtonEmptiesTheAlbumList) {
    oeffnen();
    suche("*");
    ASSERT_FALSE(alben().empty());
    // The creation window runs modally; it closes again at once.
    auto* zu = new QTimer(w);
    zu->setInterval(0);
    QObject::connect(zu, &QTimer::timeout, [zu] {
        if (!mp3indexerstellen || !mp3indexerstellen->isVisible()) return;
        zu->stop();
        mp3indexerstellen->Close();
    });
    zu->start();
    klicke(*w->I_B_erst);
    EXPECT_TRUE(alben().empty());
    EXPECT_TRUE(w->indexleer());
}

TEST_F(Explorer, RemovingAMissingEntryEmptiesTheAlbumList) {
    oeffnen();
    suche("*");
    ASSERT_FALSE(alben().empty());
    // The file is missing: no medium inserted, then the entry is removed.
    dialogs.answers = {"OK", "Yes"};
    w->PlayMP3("", "", "D:\\MP3\\Eins.mp3", playlist("CD01.M3U"), false);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Wollen Sie diesen Eintrag aus dem MP3-Index entfernen?");
    EXPECT_TRUE(alben().empty());
    // The next album search reads the changed index: the first entry of
    // the album is gone, so it shows as the next one writes it.
    suche("somm");
    EXPECT_EQ(alben(), (Alben{{"sommerhits  ", "(2)"}}));
}

// ----------------------------------------------------- choosing an album

enum class Wahl { Doppelklick, Enter, Menue };

struct WahlFall {
    const char* name;
    Wahl wahl;
    bool sofortsuche;
};

void PrintTo(const WahlFall& f, std::ostream* os) { *os << f.name; }

class ChoosingAnAlbum : public Explorer, public ::testing::WithParamInterface<WahlFall> {};

TEST_P(ChoosingAnAlbum, ShowsItsEntriesInTheMainResultList) {
    const WahlFall& f = GetParam();
    w->einstellungen.SOFORTSUCHE = f.sofortsuche;
    w->einstellungen.SUCHDELAY = 100;
    // Whatever the search was set to, the album search takes over.
    w->einstellungen.Suchquelle = 't';
    w->einstellungen.Suchverfahren = 'o';
    w->suchverfahrenanzeige();
    oeffnen();
    e->suchbegriffeingabe->setText("*");
    e->albumsuchen();
    const int zeile = zeileVon("Sommerhits");
    ASSERT_GE(zeile, 0);

    const QPoint p = zeilenpunkt(zeile);
    switch (f.wahl) {
    case Wahl::Doppelklick:
        QTest::mouseClick(explorerfenster(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(explorerfenster(), Qt::LeftButton, Qt::NoModifier, p);
        break;
    case Wahl::Enter:
        QTest::mouseClick(explorerfenster(), Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_EQ(e->ergebnissgrid->row(), zeile);
        QTest::keyClick(explorerfenster(), Qt::Key_Return);
        break;
    case Wahl::Menue:
        QTest::mouseClick(explorerfenster(), Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_EQ(e->Albenmenue->caption(e->MP3sZeigen1), "MP3's zeigen");
        e->Albenmenue->click(e->MP3sZeigen1);
        break;
    }

    EXPECT_EQ(w->Suchbegriffeingabe->text(), "Sommerhits");
    EXPECT_EQ(w->einstellungen.Suchquelle, 'a');
    EXPECT_EQ(w->einstellungen.Suchverfahren, 'g');
    const std::vector<std::string> erwartet = {"  1. Eins", "  3. Drei", "  8. Acht"};
    if (f.sofortsuche) {
        // After the main window's delay.
        EXPECT_TRUE(w->Suchtimer.enabled());
        ASSERT_TRUE(waitUntil([&] { return hauptergebnis() == erwartet; }));
    } else {
        // At once.
        EXPECT_EQ(hauptergebnis(), erwartet);
    }
    EXPECT_EQ(w->count_label->caption(), "=> 3 MP3s");
    EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ChoosingAnAlbum,
                         ::testing::Values(WahlFall{"DoubleClick", Wahl::Doppelklick, false},
                                           WahlFall{"EnterInTheList", Wahl::Enter, false},
                                           WahlFall{"MenuItem", Wahl::Menue, false},
                                           WahlFall{"DoubleClickWhileTyping", Wahl::Doppelklick, true},
                                           WahlFall{"MenuItemWhileTyping", Wahl::Menue, true}),
                         [](const ::testing::TestParamInfo<WahlFall>& i) { return std::string(i.param.name); });

TEST_F(Explorer, AnEmptyListChoosesNothing) {
    oeffnen();
    suche("xyz");
    w->Suchbegriffeingabe->setText("vorher");
    e->MP3sZeigen1Click();
    char key = 13;
    e->ergebnissgridKeyPress(key);
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "vorher");
    EXPECT_TRUE(hauptergebnis().empty());
}

// ------------------------------------------------ moving and snapping

TEST_F(Explorer, DraggedAwaySlightlyItSnapsBackMovingLeftAndDetachesToTheRight) {
    oeffnen();
    const QPoint dock = dockpunkt();
    const QPoint start = e->pos() + imExplorer(*e->I_Titelbalken, 120, 10);
    drueckeE(vomSchirm(start));
    // 10 pixels to the right: no longer docked, the window follows.
    zieheE(vomSchirm(start + QPoint(10, 0)));
    EXPECT_FALSE(e->angedockt());
    EXPECT_EQ(e->pos(), dock + QPoint(10, 0));
    // Back to the left within reach: it sticks to the edge.
    zieheE(vomSchirm(start + QPoint(7, 0)));
    EXPECT_TRUE(e->angedockt());
    EXPECT_EQ(e->pos(), dock);
    // Down within reach while below the main window's top: it follows.
    zieheE(vomSchirm(start + QPoint(0, 8)));
    EXPECT_EQ(e->pos(), dock + QPoint(0, 8));
    // Up toward the top again: snapped.
    zieheE(vomSchirm(start + QPoint(0, 5)));
    EXPECT_EQ(e->pos(), dock);
    // To the right out of reach: detached for good.
    zieheE(vomSchirm(start + QPoint(40, 0)));
    EXPECT_EQ(e->pos(), dock + QPoint(40, 0));
    zieheE(vomSchirm(start + QPoint(30, 0)));
    EXPECT_EQ(e->pos(), dock + QPoint(30, 0));
    EXPECT_FALSE(e->angedockt());
    lasseE(vomSchirm(start + QPoint(30, 0)));
    // Released, a move of the pointer moves nothing.
    zieheE(vomSchirm(start + QPoint(60, 20)));
    EXPECT_EQ(e->pos(), dock + QPoint(30, 0));
}

TEST_F(Explorer, DockedItFollowsTheMainWindowAndDetachedItStays) {
    oeffnen();
    // Moving the main window by its title bar takes the docked explorer along.
    auto amSchirm = [this](QPoint schirm) { return schirm - w->pos(); };
    const QPoint griff = w->pos() + imFenster(*w->I_Titelbalken, 120, 10);
    druecke(amSchirm(griff));
    ziehe(amSchirm(griff + QPoint(20, 30)));
    lasse(amSchirm(griff + QPoint(20, 30)));
    EXPECT_EQ(e->pos(), dockpunkt());
    EXPECT_EQ(e->width(), 245);

    // Resizing the main window gives the docked explorer its height.
    QPoint p = mitte(*w->I_groesseveraendern);
    druecke(p);
    p += QPoint(0, 40);
    ziehe(p);
    lasse(p);
    EXPECT_EQ(w->height(), 390);
    EXPECT_EQ(e->height(), 390);
    EXPECT_EQ(e->pos(), dockpunkt());

    // Detached, it stays where it is.
    const QPoint start = e->pos() + imExplorer(*e->I_Titelbalken, 120, 10);
    drueckeE(vomSchirm(start));
    zieheE(vomSchirm(start + QPoint(60, 0)));
    lasseE(vomSchirm(start + QPoint(60, 0)));
    const QPoint frei = e->pos();
    druecke(amSchirm(griff + QPoint(20, 30)));
    ziehe(amSchirm(griff + QPoint(-10, 30)));
    lasse(amSchirm(griff + QPoint(-10, 30)));
    EXPECT_EQ(e->pos(), frei);
}

// ------------------------------------------------------------ resizing

TEST_F(Explorer, ResizingBelowTheMinimumIsUndoneOnTheNextMove) {
    oeffnen();
    e->setBoundsRect(e->x(), e->y(), 245, 300);
    QCoreApplication::processEvents();
    ui::TImage& g = *e->I_groesseveraendern;
    QPoint p = imExplorer(g, 8, 8);
    drueckeE(p);
    // Up from above the minimum to below it: taken as it is; narrower than
    // the minimum at the minimum: the minimum.
    p += QPoint(-10, -160);
    zieheE(p);
    EXPECT_EQ(e->height(), 140);
    EXPECT_EQ(e->width(), 245);
    // Not larger at or below the minimum: back to the minimum.
    p += QPoint(0, -5);
    zieheE(p);
    EXPECT_EQ(e->height(), 150);
    // Outward always grows; the grip stays in the corner, so positions in
    // it measure from there.
    p = imExplorer(g, 8, 8) + QPoint(30, 20);
    zieheE(p);
    EXPECT_EQ(e->height(), 170);
    EXPECT_EQ(e->width(), 275);
    lasseE(p);
    EXPECT_EQ(g.left() + g.width(), e->width());
    EXPECT_EQ(g.top() + g.height(), e->height());
    EXPECT_EQ(e->ergebnissgrid->left() + e->ergebnissgrid->width() + 4, 275);
    EXPECT_EQ(e->ergebnissgrid->colWidth(0), e->ergebnissgrid->width() - 50);
}

// --------------------------------------------------------- close button

TEST_F(Explorer, TheCloseButtonShowsItsPressedPictureAndClosesOnlyInside) {
    oeffnen();
    ui::TImage& x = *e->I_B_X;
    const ui::TImage& gedrueckt = w->schliessbild(true);
    const ui::TImage& normal = w->schliessbild(false);
    // A pixel at which the skin's two pictures differ tells them apart.
    QPoint unterschied(-1, -1);
    for (int py = 0; py < normal.pictureHeight() && unterschied.x() < 0; ++py)
        for (int px = 0; px < normal.pictureWidth(); ++px)
            if (normal.pixelColor(px, py) != gedrueckt.pixelColor(px, py)) {
                unterschied = QPoint(px, py);
                break;
            }
    ASSERT_GE(unterschied.x(), 0);
    const int ux = unterschied.x(), uy = unterschied.y();
    EXPECT_EQ(x.pixelColor(ux, uy), normal.pixelColor(ux, uy));
    drueckeE(imExplorer(x, 5, 5));
    EXPECT_EQ(x.pixelColor(ux, uy), gedrueckt.pixelColor(ux, uy));
    // Released outside: the normal picture and still open.
    lasseE(imExplorer(x, 5, 40));
    EXPECT_EQ(x.pixelColor(ux, uy), normal.pixelColor(ux, uy));
    EXPECT_TRUE(e->isVisible());
    drueckeE(imExplorer(x, 5, 5));
    lasseE(imExplorer(x, 5, 5));
    EXPECT_FALSE(e->isVisible());
}
