// Loading a skin and the borderless main window: the shipped skin, the
// transparency rule, a missing file, the input picture, the search settings
// check, the picture buttons, moving, resizing, the column-width button and
// the close button, all through real mouse events.
#include "skin_fixture.h"

#include "app/maininfo_unit.h"
#include "app/mp3indexerstellen_unit.h"
#include <QTimer>
#include "app/sonbrixkonfig_unit.h"
#include "platform/shellopen.h"

#include <QColor>
#include <QPalette>
#include <QTableView>
#include <QTimer>
#include <QImageReader>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>

namespace {

int farbe(const QColor& c) { return static_cast<int>(c.rgb() & 0xFFFFFFu); }

// Notes that a window was shown.
class Zeigewache : public QObject {
public:
    explicit Zeigewache(bool& gezeigt) : gezeigt_(gezeigt) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) gezeigt_ = true;
        return false;
    }

private:
    bool& gezeigt_;
};

// The information window opens modally: `klick` returns once it is closed
// again. True when it showed. (A test that ended the application leaves
// every later modal loop returning at once; the show still counts.)
bool infofensterGeoeffnet(const std::function<void()>& klick) {
    bool offen = false;
    Zeigewache zeige(offen);
    maininfo->installEventFilter(&zeige);
    QTimer wache;
    wache.setInterval(5);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (maininfo->isVisible()) maininfo->Close();
    });
    wache.start();
    klick();
    maininfo->removeEventFilter(&zeige);
    return offen;
}

// A 60 x 22 bitmap in the see-through colour magenta (bottom-left pixel)
// with a blue middle; its top-left pixel decides the rule.
void knopfbild(const std::string& pfad, QColor obenlinks) {
    QImage bild(60, 22, QImage::Format_RGB32);
    bild.fill(QColor(255, 0, 255));
    for (int y = 8; y < 14; ++y)
        for (int x = 20; x < 40; ++x) bild.setPixelColor(x, y, QColor(0, 0, 255));
    bild.setPixelColor(0, 0, obenlinks);
    ASSERT_TRUE(bild.save(QString::fromStdString(pfad), "BMP"));
}

} // namespace

// ------------------------------------------------------- the shipped skin

using ShippedSkin = SkinWindow;

TEST_F(ShippedSkin, LoadsCompletelyAndColoursTheWindow) {
    EXPECT_TRUE(dialogs.shown.empty());
    for (const auto& bild : w->skinbilder) EXPECT_TRUE(bild->hasPicture());
    for (ui::TImage* b : {w->I_Hintergrund.get(), w->I_Titelbalken.get(), w->I_B_X.get(), w->I_Fader.get(),
                          w->I_B_Size.get(), w->laeuft.get(), w->i_eingabesplash.get(), w->I_check_Player1.get(),
                          w->I_Unterkante_Titelbalken.get(), w->I_fernsteuerung_P2.get()})
        EXPECT_TRUE(b->hasPicture());
    EXPECT_EQ(w->Titellabel->caption(), "Sonbrix Ver. 3.52a");

    // Colours are the samples' pixel (5, 5).
    const int titel = skinpixel("Titeltextfarbe.bmp", 5, 5);
    const int label = skinpixel("Labeltextfarbe.bmp", 5, 5);
    const int text = skinpixel("Eingabetextfarbe.bmp", 5, 5);
    const int grund = skinpixel("Hintergrundfarbe_eingabe.bmp", 5, 5);
    EXPECT_EQ(farbe(w->Titellabel->widget()->palette().color(QPalette::WindowText)), titel);
    EXPECT_EQ(farbe(w->count_label->widget()->palette().color(QPalette::WindowText)), label);
    EXPECT_EQ(farbe(w->Label_text10->widget()->palette().color(QPalette::WindowText)), label);
    EXPECT_EQ(farbe(w->suchoptionstexte[0]->widget()->palette().color(QPalette::WindowText)), label);
    for (QWidget* eingabe : {w->Suchbegriffeingabe->widget(), w->mp3indexwahl->widget(),
                             static_cast<QWidget*>(w->Stringgrid1->view())}) {
        EXPECT_EQ(farbe(eingabe->palette().color(QPalette::Text)), text);
        EXPECT_EQ(farbe(eingabe->palette().color(QPalette::Base)), grund);
    }

    // The input picture lies over the result list's cells, inside its border.
    ASSERT_TRUE(w->Eingabesplash->visible());
    const int rand = w->Stringgrid1->borderWidth();
    EXPECT_GT(rand, 0);
    EXPECT_EQ(w->Eingabesplash->left(), w->Stringgrid1->left() + rand);
    EXPECT_EQ(w->Eingabesplash->top(), w->Stringgrid1->top() + rand);
    EXPECT_EQ(w->Eingabesplash->width(), w->Stringgrid1->width() - 2 * rand);
    EXPECT_EQ(w->Eingabesplash->height(), w->Stringgrid1->height() - 2 * rand);
    // Player 1 is the active player at start.
    EXPECT_EQ(w->I_check_Player1->pixelColor(6, 6), w->checkboxbild_2->pixelColor(6, 6));
    EXPECT_EQ(w->I_check_Player2->pixelColor(6, 6), w->checkboxbild_1->pixelColor(6, 6));
    // The picture buttons are drawn with their corners left out.
    EXPECT_TRUE(w->I_B_laden->transparent());
    EXPECT_FALSE(w->I_Titelbalken->transparent());
}

// The row a caption stands on, in the window as drawn: the lowest row of ink
// under its first letter, a capital without descender. Ink is what differs
// clearly from the button's face beside the caption in the same row.
static int grundlinie(const QImage& bild, const ui::TImage& knopf, const QPoint& oben) {
    auto tinte = [&](int x, int y) {
        const QRgb flaeche = bild.pixel(oben.x() + 3, oben.y() + y);
        return std::abs(qGray(bild.pixel(oben.x() + x, oben.y() + y)) - qGray(flaeche)) > 80;
    };
    int erste = -1;
    for (int x = 4; x < knopf.width() - 4 && erste < 0; ++x)
        for (int y = 3; y < knopf.height() - 3; ++y)
            if (tinte(x, y)) {
                erste = x;
                break;
            }
    if (erste < 0) return -1;
    int unten = -1;
    for (int x = erste; x < erste + 3; ++x)
        for (int y = 3; y < knopf.height() - 3; ++y)
            if (tinte(x, y)) unten = std::max(unten, y);
    return unten;
}

TEST_F(ShippedSkin, TheCaptionsOfTheButtonsStandOnOneLine) {
    const QImage bild = gezeichnet();
    struct Knopf {
        const char* name;
        ui::TImage* bild;
    };
    const Knopf knoepfe[] = {
        {"\xD6" "ffnen", w->I_B_laden.get()}, {"Erstellen", w->I_B_erst.get()},
        {"Alle", w->I_B_alle.get()},         {"Spezial", w->I_B_spezial.get()},
        {"Info", w->I_B_info.get()},         {"Optionen", w->I_B_einstellungen.get()},
        {"Alben", w->I_B_alben.get()},       {"Sortieren", w->I_b_sort.get()},
        {"Zusatz", w->I_b_zusatz.get()},
    };
    const int soll = grundlinie(bild, *w->I_B_info, imFenster(*w->I_B_info, 0, 0));
    ASSERT_GT(soll, 8) << "no caption found on Info";
    for (const Knopf& k : knoepfe) {
        ASSERT_EQ(k.bild->height(), w->I_B_info->height()) << k.name;
        EXPECT_EQ(grundlinie(bild, *k.bild, imFenster(*k.bild, 0, 0)), soll) << k.name;
    }
    // The player's smaller buttons share their own line.
    EXPECT_EQ(grundlinie(bild, *w->i_b_autofade, imFenster(*w->i_b_autofade, 0, 0)),
              grundlinie(bild, *w->I_B_Datei, imFenster(*w->I_B_Datei, 0, 0)));
}

TEST_F(ShippedSkin, ShowsTheInputPictureAgainWhenAnotherIndexIsChosen) {
    w->Eingabesplash->hide();
    w->mp3indexwahlChange();
    EXPECT_TRUE(w->Eingabesplash->visible());
    // A resize places a shown picture anew.
    w->resize(700, 450);
    QCoreApplication::processEvents();
    const int rand = w->Stringgrid1->borderWidth();
    EXPECT_EQ(w->Eingabesplash->width(), w->Stringgrid1->width() - 2 * rand);
    EXPECT_EQ(w->Eingabesplash->height(), w->Stringgrid1->height() - 2 * rand);
}

// ------------------------------------------------------- a second skin

class TestSkin : public SkinWindow {
protected:
    std::string iniZeilen() const override { return "SKIN=TEST\r\n"; }
    std::string ordner;
    void vorbereiten() override { ordner = testskin("TEST"); }
};

struct RegelFall {
    const char* name;
    QColor obenlinks;
    bool durchsichtig;
};
class TransparencyRule : public TestSkin, public ::testing::WithParamInterface<RegelFall> {};

TEST_P(TransparencyRule, TheTopLeftPixelDecides) {
    knopfbild(ordner + "/B_laden_1.bmp", GetParam().obenlinks);
    w->skinladen();
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(w->I_B_laden->transparent(), GetParam().durchsichtig);

    // Drawn: the magenta field shows or lets the background through; the
    // blue middle shows in both cases.
    w->repaint();
    const QImage bild = gezeichnet();
    const QColor feld = bild.pixelColor(imFenster(*w->I_B_laden, 5, 5));
    const QColor blau = bild.pixelColor(imFenster(*w->I_B_laden, 30, 11));
    EXPECT_EQ(feld == QColor(255, 0, 255), !GetParam().durchsichtig);
    EXPECT_EQ(blau, QColor(0, 0, 255));
}
INSTANTIATE_TEST_SUITE_P(TopLeft, TransparencyRule,
                         ::testing::Values(RegelFall{"white", QColor(255, 255, 255), true},
                                           RegelFall{"almostWhite", QColor(255, 255, 254), false},
                                           RegelFall{"red", QColor(255, 0, 0), false}),
                         [](const auto& info) { return std::string(info.param.name); });

class WhiteInputPicture : public TestSkin {
protected:
    void vorbereiten() override {
        TestSkin::vorbereiten();
        QImage bild(40, 20, QImage::Format_RGB32);
        bild.fill(QColor(0, 128, 0));
        bild.setPixelColor(0, 0, Qt::white);
        bild.save(QString::fromStdString(ordner + "/Hintergrund_Eingabe.bmp"), "BMP");
    }
};

TEST_F(WhiteInputPicture, NeverShowsTheInputPicture) {
    EXPECT_FALSE(w->Eingabesplash->visible());
    w->zeigeeingabesplash(true);
    EXPECT_FALSE(w->Eingabesplash->visible());
    w->mp3indexwahlChange();
    EXPECT_FALSE(w->Eingabesplash->visible());
    // The index-creation button shows the picture too, where a skin allows.
    // The creation window runs modally; a look while it is up, then it closes.
    bool offen = false;
    auto* zu = new QTimer(w);
    zu->setInterval(0);
    QObject::connect(zu, &QTimer::timeout, [&, zu] {
        if (!mp3indexerstellen->isVisible()) return;
        zu->stop();
        offen = mp3indexerstellen->isVisible();
        mp3indexerstellen->Close();
    });
    zu->start();
    klicke(*w->I_B_erst);
    zu->stop();
    EXPECT_TRUE(offen);
    EXPECT_FALSE(w->Eingabesplash->visible());
    w->resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->Eingabesplash->visible());
}

class MissingFile : public TestSkin {
protected:
    void vorbereiten() override {
        TestSkin::vorbereiten();
        std::filesystem::remove(ordner + "/Fader.bmp");
    }
};

TEST_F(MissingFile, StopsAtThatFileAndKeepsWhatWasLoaded) {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Error");
    EXPECT_NE(dialogs.shown[0].text.find(dir.win("Skins\\TEST\\Fader.bmp")), std::string::npos)
        << dialogs.shown[0].text;
    // Loaded before it: the check boxes, the track, the buttons.
    EXPECT_TRUE(w->checkboxbild_2->hasPicture());
    EXPECT_TRUE(w->I_Fader_hintergrund->hasPicture());
    EXPECT_TRUE(w->I_B_info->hasPicture());
    // Not reached: the knob and everything after it, the colours and the input picture.
    EXPECT_FALSE(w->I_Fader->hasPicture());
    EXPECT_FALSE(w->I_B_alben->hasPicture());
    EXPECT_FALSE(w->i_eingabesplash->hasPicture());
    EXPECT_FALSE(w->I_check_Player1->hasPicture());
    EXPECT_FALSE(w->Eingabesplash->visible());
    EXPECT_NE(farbe(w->Titellabel->widget()->palette().color(QPalette::WindowText)),
              skinpixel("Titeltextfarbe.bmp", 5, 5));

    // The program goes on: its buttons work.
    EXPECT_TRUE(infofensterGeoeffnet([&] { klicke(*w->I_B_info); }));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// A valid picture too large for the reader's memory limit (9000 x 5000
// points, 24 bits): the message says why it cannot be loaded.
class HugePicture : public TestSkin {
protected:
    void vorbereiten() override {
        TestSkin::vorbereiten();
        const int32_t breite = 9000, hoehe = 5000;
        const uint32_t zeile = breite * 3; // a multiple of 4: no padding
        const uint32_t daten = zeile * hoehe;
        std::string kopf(54, '\0');
        auto le = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) kopf[at + i] = static_cast<char>(v >> (8 * i));
        };
        kopf[0] = 'B';
        kopf[1] = 'M';
        le(2, 54 + daten, 4);
        le(10, 54, 4);
        le(14, 40, 4);
        le(18, breite, 4);
        le(22, hoehe, 4);
        le(26, 1, 2);
        le(28, 24, 2);
        le(34, daten, 4);
        std::ofstream f(ordner + "/Hintergrund.bmp", std::ios::binary | std::ios::trunc);
        f << kopf;
        const std::string reihe(zeile, '\x40');
        for (int y = 0; y < hoehe; ++y) f.write(reihe.data(), reihe.size());
    }
};

TEST_F(HugePicture, IsRefusedWithTheReason) {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Error");
    EXPECT_EQ(dialogs.shown[0].text, "Die Skin-Datei \"" + dir.win("Skins\\TEST\\Hintergrund.bmp") +
                                         "\" kann nicht geladen werden.\n\r"
                                         "Das Bild ist mit 9000 x 5000 Punkten zu gro\xDF: es br\xE4uchte 172 MB, "
                                         "erlaubt sind " + std::to_string(QImageReader::allocationLimit()) +
                                         " MB je Bild.");
    EXPECT_FALSE(w->I_Hintergrund->hasPicture());
}

// ------------------------------------------------ search settings check

struct PruefFall {
    const char* name;
    char verfahren, quelle;
    char verfahrenDanach, quelleDanach;
};
class SearchSettingsCheck : public SkinWindow, public ::testing::WithParamInterface<PruefFall> {};

TEST_P(SearchSettingsCheck, KeepsKnownLettersAndCorrectsOthers) {
    const PruefFall& f = GetParam();
    w->einstellungen.Suchverfahren = f.verfahren;
    w->einstellungen.Suchquelle = f.quelle;
    w->skinladen();
    EXPECT_EQ(w->einstellungen.Suchverfahren, f.verfahrenDanach);
    EXPECT_EQ(w->einstellungen.Suchquelle, f.quelleDanach);
    EXPECT_TRUE(dialogs.shown.empty());
    // The check images show the letters in force.
    const int an = w->checkboxbild_2->pixelColor(6, 6);
    EXPECT_EQ(w->I_Check_und->pixelColor(6, 6) == an, f.verfahrenDanach == 'u');
    EXPECT_EQ(w->I_Check_genau->pixelColor(6, 6) == an, f.verfahrenDanach == 'g');
    EXPECT_EQ(w->I_check_alben->pixelColor(6, 6) == an, f.quelleDanach == 'a');
    EXPECT_EQ(w->I_check_titel_artist->pixelColor(6, 6) == an, f.quelleDanach == 't');
}
INSTANTIATE_TEST_SUITE_P(Letters, SearchSettingsCheck,
                         ::testing::Values(PruefFall{"andByAlbumKept", 'u', 'a', 'u', 'a'},
                                           PruefFall{"unknownSource", 'u', 'x', 'u', 't'},
                                           PruefFall{"unknownMethod", 'q', 'a', 'g', 'a'}),
                         [](const auto& info) { return std::string(info.param.name); });

// ----------------------------------------------------- picture buttons

using PictureButton = SkinWindow;

TEST_F(PictureButton, PressShowsThePressedPictureAndReleaseInsideActs) {
    ui::TImage& b = *w->I_B_einstellungen;
    const int normal = skinpixel("B_Einstellungen_1.bmp", 4, 16);
    const int gedrueckt = skinpixel("B_Einstellungen_2.bmp", 4, 16);
    ASSERT_NE(normal, gedrueckt);
    EXPECT_EQ(b.pixelColor(4, 16), normal);
    druecke(mitte(b));
    EXPECT_EQ(b.pixelColor(4, 16), gedrueckt);
    EXPECT_FALSE(sonbrixkonfig->isVisible());
    // The release opens the settings dialog, modally.
    bool offen = false;
    EXPECT_TRUE(drive::modal(*sonbrixkonfig, [&] { lasse(mitte(b)); }, [&] {
        offen = sonbrixkonfig->isVisible();
        EXPECT_EQ(b.pixelColor(4, 16), normal);
        EXPECT_NE(breadcrumb().find("B_Einstellungen_Mouseup"), std::string::npos);
    }));
    EXPECT_TRUE(offen);
}

struct LoslassFall {
    const char* name;
    int dx, dy; // release point relative to the bottom-right corner
    bool handelt;
};
class ReleasePoint : public SkinWindow, public ::testing::WithParamInterface<LoslassFall> {};

TEST_P(ReleasePoint, OnlyInsideTheImageEdgesIncludedActs) {
    ui::TImage& b = *w->I_B_info;
    druecke(mitte(b));
    ziehe(imFenster(b, b.width() + GetParam().dx, b.height() + GetParam().dy));
    EXPECT_EQ(infofensterGeoeffnet([&] { lasse(imFenster(b, b.width() + GetParam().dx, b.height() + GetParam().dy)); }),
              GetParam().handelt);
    // The normal picture comes back and the breadcrumb is written either way;
    // opening the window writes its own over it.
    EXPECT_EQ(b.pixelColor(30, 11), skinpixel("B_info_1.bmp", 30, 11));
    EXPECT_NE(breadcrumb().find(GetParam().handelt ? "Infoframe anzeigen" : "B_info_Mouseup"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Points, ReleasePoint,
                         ::testing::Values(LoslassFall{"bottomRightEdge", 0, 0, true},
                                           LoslassFall{"oneRightOfIt", 1, 0, false},
                                           LoslassFall{"oneBelowIt", 0, 1, false},
                                           LoslassFall{"farAway", 200, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureButton, IndexCreationDropsTheIndexAndOpensItsWindow) {
    w->backupgrid->setRowCount(3);
    w->backupgrid->setCell(0, 0, "Titel");
    w->Stringgrid1->setRowCount(2);
    w->Stringgrid1->setCell(0, 1, "  2. Titel");
    w->Eingabesplash->hide();
    // The creation window runs modally: what holds while it is up.
    bool offen = false, splash = false;
    auto* zu = new QTimer(w);
    zu->setInterval(0);
    QObject::connect(zu, &QTimer::timeout, [&, zu] {
        if (!mp3indexerstellen->isVisible()) return;
        zu->stop();
        offen = mp3indexerstellen->isVisible();
        splash = w->Eingabesplash->visible();
        mp3indexerstellen->Close();
    });
    zu->start();
    klicke(*w->I_B_erst);
    zu->stop();
    EXPECT_NE(breadcrumb().find("Thread 01:11 stoppen"), std::string::npos);
    EXPECT_TRUE(w->indexleer());
    EXPECT_EQ(w->Stringgrid1->rowCount(), 1);
    EXPECT_EQ(w->StringGrid2->rowCount(), 1);
    EXPECT_TRUE(splash);
    EXPECT_TRUE(offen);
}

TEST_F(PictureButton, TheContextMenuOpensBesideTheSelectedRow) {
    ui::TStringGrid& liste = *w->Stringgrid1;
    liste.setRowCount(40);
    for (int r = 0; r < 40; ++r) liste.setCell(0, r, "  " + std::to_string(r + 1) + ". Titel");
    w->Eingabesplash->hide();
    w->setBoundsRect(20, 30, 535, 350);
    QCoreApplication::processEvents();
    const int h = liste.defaultRowHeight();
    auto erwartet = [&](int zeile) {
        return QPoint(20 + liste.left() + 50,
                      30 + liste.top() + (zeile - liste.topRow() + 1) * h - static_cast<int>(std::nearbyint(h / 4.0)));
    };

    liste.setRow(3);
    klicke(*w->I_b_zusatz);
    ASSERT_TRUE(w->PopupMenu1->isOpen());
    EXPECT_EQ(liste.row(), 3);
    EXPECT_EQ(w->PopupMenu1->menu()->pos(), erwartet(3));
    EXPECT_NE(breadcrumb().find("B_zusatz_Mouseup"), std::string::npos);
    w->PopupMenu1->menu()->close();

    // A selected row scrolled out of sight gives way to the first visible one.
    liste.setRow(39);
    liste.setTopRow(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(liste.topRow(), 0);
    klicke(*w->I_b_zusatz);
    EXPECT_EQ(liste.row(), 0);
    ASSERT_TRUE(w->PopupMenu1->isOpen());
    EXPECT_EQ(w->PopupMenu1->menu()->pos(), erwartet(0));
    w->PopupMenu1->menu()->close();
}

TEST_F(PictureButton, NextAndPreviousStepThroughTheResults) {
    plat::setShellExecuteFunction([](const plat::ShellRequest&) { return plat::kShellOk; });
    w->Stringgrid1->setRowCount(3);
    w->StringGrid2->setRowCount(3);
    w->Stringgrid1->setRow(0);
    klicke(*w->I_B_next);
    EXPECT_EQ(w->Stringgrid1->row(), 1);
    klicke(*w->I_B_next);
    klicke(*w->I_B_Prev);
    EXPECT_EQ(w->Stringgrid1->row(), 1);
    plat::setShellExecuteFunction(nullptr);
}

TEST_F(PictureButton, MinimiseSendsTheProgramToTheTaskBar) {
    klicke(*w->I_B_M);
    EXPECT_TRUE(w->isMinimized());
}

TEST_F(PictureButton, CloseSavesTheSettingsAndEndsCleanly) {
    w->setBoundsRect(40, 60, 610, 380);
    QCoreApplication::processEvents();
    w->einstellungen.Spaltenposition = 150;
    klicke(*w->I_B_X);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(iniValue("BEENDET"), "1");
    EXPECT_EQ(iniValue("LEFT"), "40");
    EXPECT_EQ(iniValue("TOP"), "60");
    EXPECT_EQ(iniValue("WIDTH"), "610");
    EXPECT_EQ(iniValue("HEIGHT"), "380");
    EXPECT_EQ(iniValue("Spaltenposition"), "150");
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
}

// ------------------------------------------------ moving and resizing

using Borderless = SkinWindow;

TEST_F(Borderless, TheTitleBarMovesTheWindow) {
    w->setBoundsRect(100, 100, 535, 350);
    QCoreApplication::processEvents();
    // The mouse is followed on the screen; the window moves under it.
    auto amBildschirm = [this](QPoint schirm) { return schirm - w->pos(); };
    const QPoint start = w->pos() + imFenster(*w->I_Titelbalken, 120, 10);
    druecke(amBildschirm(start));
    EXPECT_NE(breadcrumb().find("B_bewegen_Mousedown"), std::string::npos);
    ziehe(amBildschirm(start + QPoint(30, 15)));
    EXPECT_EQ(w->pos(), QPoint(130, 115));
    // Now the pointer lies where it was pressed in the bar: no change.
    ziehe(amBildschirm(start + QPoint(30, 15)));
    EXPECT_EQ(w->pos(), QPoint(130, 115));
    ziehe(amBildschirm(start + QPoint(-50, 5)));
    EXPECT_EQ(w->pos(), QPoint(50, 105));
    lasse(amBildschirm(start + QPoint(-50, 5)));
    EXPECT_NE(breadcrumb().find("B_bewegen_Mouseup"), std::string::npos);
    // Without the button held the window stays.
    ziehe(amBildschirm(start + QPoint(80, 40)));
    EXPECT_EQ(w->pos(), QPoint(50, 105));
}

TEST_F(Borderless, TheGripKeepsTheMinimumForEveryMove) {
    w->einstellungen.Spaltenposition = 180;
    w->setBoundsRect(50, 50, 560, 330);
    QCoreApplication::processEvents();
    ui::TImage& g = *w->I_groesseveraendern;
    QPoint p = mitte(g);
    druecke(p);
    EXPECT_NE(breadcrumb().find("B_groesse_Mousedown"), std::string::npos);
    // From above the minimum to below it in one move: stops at the minimum.
    p += QPoint(-40, -20);
    ziehe(p);
    EXPECT_EQ(w->height(), 320);
    EXPECT_EQ(w->width(), 535);
    lasse(p);
    // One fast move far beyond the minimum, as a quick drag delivers it.
    w->setBoundsRect(50, 50, 900, 700);
    QCoreApplication::processEvents();
    p = mitte(g);
    druecke(p);
    p += QPoint(-3000, -2000);
    ziehe(p);
    EXPECT_EQ(w->width(), 535);
    EXPECT_EQ(w->height(), 320);
    // The grip now lies far below and right of the pointer; moving back
    // towards it keeps the minimum until the pointer passes the corner.
    p += QPoint(2000, 1000);
    ziehe(p);
    EXPECT_EQ(w->width(), 535);
    EXPECT_EQ(w->height(), 320);
    lasse(p);
    // Downward and to the right always grows.
    p = mitte(g);
    druecke(p);
    p += QPoint(40, 30);
    ziehe(p);
    EXPECT_EQ(w->height(), 350);
    EXPECT_EQ(w->width(), 575);
    lasse(p);
    EXPECT_NE(breadcrumb().find("B_groesse_Mouseup"), std::string::npos);
    EXPECT_EQ(w->Stringgrid1->colWidth(0), w->Stringgrid1->width() - 180);
    // The grip sits in the corner again.
    EXPECT_EQ(g.left() + g.width() + 2, w->width());
    EXPECT_EQ(g.top() + g.height() + 2, w->height());
}

// ------------------------------------------------- column-width button

struct SpaltenFall {
    const char* name;
    int start;
    bool rechts;
    int klicks;
    int danach;
};
class ColumnWidthButton : public SkinWindow, public ::testing::WithParamInterface<SpaltenFall> {};

TEST_P(ColumnWidthButton, StepsByTenWithinItsLimits) {
    const SpaltenFall& f = GetParam();
    w->einstellungen.Spaltenposition = f.start;
    ui::TImage& b = *w->I_B_Size;
    const QPoint p = imFenster(b, f.rechts ? b.width() / 2 : b.width() / 2 - 1, b.height() / 2);
    for (int i = 0; i < f.klicks; ++i) {
        druecke(p);
        lasse(p);
    }
    EXPECT_EQ(w->einstellungen.Spaltenposition, f.danach);
    EXPECT_EQ(w->Stringgrid1->colWidth(0), w->Stringgrid1->width() - f.danach);
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), "|");
    EXPECT_NE(breadcrumb().find("B_spaltengr\xF6\xDF" "e_Mouseup"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(
    Steps, ColumnWidthButton,
    ::testing::Values(SpaltenFall{"rightHalfStopsAtTwenty", 60, true, 6, 20},
                      SpaltenFall{"rightHalfStepsBelowTwentyOnce", 25, true, 3, 15},
                      SpaltenFall{"leftHalfGrows", 100, false, 2, 120},
                      // The list is 519 pixels wide: growing stops at 499.
                      SpaltenFall{"leftHalfStopsNearTheListWidth", 489, false, 3, 499}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------- a password that cannot be sealed

TEST_F(PictureButton, CloseWithAPasswordThatCannotBeSealedWritesEveryOtherKeyAndCloses) {
    dir.write("Sonbrix.INI", ini() + "SERVER_PW={SBXPROT}alt\r\n");
    // No key store can be made below a HOME that is no folder.
    setenv("HOME", "/dev/null", 1);
    w->einstellungen.SERVER_PW = "geheim";
    w->einstellungen.MAILPASSWORT = "postfach";
    w->einstellungen.MAILEMPFAENGER_ZAEHLUNG = "zaehlung@example.org";
    w->einstellungen.FASTCOPY_Ziel = "F:\\";
    klicke(*w->I_B_X);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text,
              "Das Passwort SERVER_PW konnte nicht gesch\xFCtzt gespeichert werden.\n\r"
              "Das Passwort MAILPASSWORT konnte nicht gesch\xFCtzt gespeichert werden.\n\r"
              "In Sonbrix.INI bleibt der bisherige Wert.");
    EXPECT_EQ(iniValue("SERVER_PW"), "{SBXPROT}alt");
    EXPECT_EQ(iniValue("MAILPASSWORT"), "<missing>");
    EXPECT_EQ(iniValue("AUTOLOADIP"), "0");
    EXPECT_EQ(iniValue("FASTCOPY_Ziel"), "F:\\");
    EXPECT_EQ(iniValue("MAILEMPFAENGER_ZAEHLUNG"), "zaehlung@example.org");
    EXPECT_EQ(ini().find("geheim"), std::string::npos);
    EXPECT_EQ(ini().find("postfach"), std::string::npos);
}

TEST_F(ShippedSkin, AfterASkinLoadThePictureHidesEveryRowOfTheList) {
    // A result, its first row selected at the top of the list.
    std::vector<Indexeintrag> eintraege;
    for (int i = 0; i < 40; ++i) eintraege.push_back({"Queen - Titel " + std::to_string(i), "Album", 3, "Rock"});
    sammlungWaehlen(eintraege);
    suche("queen");
    ASSERT_TRUE(waitUntil([this] { return !w->Restoretimer.enabled(); }, 3000));
    ASSERT_EQ(w->Stringgrid1->rowCount(), 40);
    ASSERT_FALSE(w->Eingabesplash->visible());

    w->skinladen();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->Eingabesplash->visible());
    const QRect liste(w->Stringgrid1->left(), w->Stringgrid1->top(), w->Stringgrid1->width(), w->Stringgrid1->height());
    const QImage mitZeilen = w->grab(liste).toImage();

    // What the list shows under the picture must not depend on its rows:
    // drawn anew without them, it looks the same.
    w->Stringgrid1->setRowCount(1);
    w->Stringgrid1->clearCells();
    QCoreApplication::processEvents();
    const QImage ohneZeilen = w->grab(liste).toImage();
    ASSERT_EQ(mitZeilen.size(), ohneZeilen.size());
    int anders = 0;
    QPoint erstes(-1, -1);
    for (int y = 0; y < mitZeilen.height(); ++y)
        for (int x = 0; x < mitZeilen.width(); ++x)
            if (mitZeilen.pixel(x, y) != ohneZeilen.pixel(x, y) && anders++ == 0) erstes = QPoint(x, y);
    EXPECT_EQ(anders, 0) << "pixels of the rows beside the picture, the first at " << erstes.x() << "," << erstes.y()
                         << " of the list";
}
