// The skin of the borderless main window: its pictures, colours and input
// picture, the picture buttons, and moving and resizing the window by its
// own title bar and grip.
#include "app/mainunit.h"
#include "app/skinbilder.h"

#include "app/albenexplorer_unit.h"
#include "app/maininfo_unit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "mp3info/getlength.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

namespace txt = plat::text;

// The colour value of pure white as pixelColor returns it. A skin uses it in the top-left pixel to
// mark a bitmap as transparent, or to switch the input picture off.
constexpr int kWeissSkin = 0xFFFFFF;
// The grip never makes the window smaller than 535 by 320 pixels.
constexpr int kMindestbreite = 535;
constexpr int kMindesthoehe = 320;

using namespace skinbild;

// A bitmap whose top-left pixel is pure white is drawn transparent.
void transparenzregel(ui::TImage& bild) { bild.setTransparent(bild.pixelColor(0, 0) == kWeissSkin); }

// A point counts as inside up to and including the width and height, one pixel past the last
// column and row, so a release on the far edge still triggers the action.
bool innerhalbSkin(const ui::TImage& bild, int x, int y) {
    return x >= 0 && x <= bild.width() && y >= 0 && y <= bild.height();
}

} // namespace

// ------------------------------------------------------------ the images

void TMainform::skinelementeanlegen() {
    // Every skin image is made here with the window as its parent; the stretched ones scale their
    // bitmap to the bounds that skinlayout gives them.
    auto bild = [this](std::unique_ptr<ui::TImage>& b, bool gestreckt = false) {
        b = std::make_unique<ui::TImage>(this);
        b->setStretch(gestreckt);
    };
    // The four colour probes are hidden 9-by-9 images. Farbenzuweisen reads their pixel at 5,5 as
    // a colour, so these bitmaps only carry a colour and are never seen.
    for (auto* probe : {&I_Eingabetextfarbe, &I_LabelTextfarbe, &I_Hintergrundfarbe_eingabe, &I_Titeltextfarbe}) {
        bild(*probe);
        (*probe)->setBounds(0, 0, 9, 9);
        (*probe)->hide();
    }
    bild(I_Hintergrund, true);
    bild(I_Hintergrund_Optionen, true);
    bild(I_hintergrund_Player, true);
    bild(I_Titelbalken, true);
    for (auto* b : {&I_Rand_links, &I_Rand_rechts, &I_Rand_oben, &I_Rand_unten, &I_Unterkante_Titelbalken})
        bild(*b, true);
    for (auto* b : {&I_B_M, &I_B_X, &I_B_laden, &I_B_erst, &I_B_spezial, &I_B_Prev, &I_B_Datei, &I_B_next, &I_B_info,
                    &I_B_einstellungen, &I_B_alben, &I_b_sort, &I_b_zusatz, &I_B_Size})
        bild(*b);
    for (auto* b : {&I_Fader_hintergrund, &I_Fader, &I_check_Player1, &I_check_Player2, &i_b_autofade,
                    &I_fernsteuerung_P1, &I_fernsteuerung_P2, &laeuft})
        bild(*b);
    laeuft->hide();
    bild(I_groesseveraendern);

    // The input picture sits in a panel of its own, so zeigeeingabesplash can place that panel
    // over the list's cells and raise it above the grid.
    Eingabesplash = std::make_unique<ui::TPanel>(this);
    i_eingabesplash = std::make_unique<ui::TImage>(Eingabesplash->widget());
    i_eingabesplash->setStretch(true);
    Eingabesplash->hide();

    Label_text1 = std::make_unique<ui::TLabel>(this, "MP3-Index:");
    Label_text2 = std::make_unique<ui::TLabel>(this, "Suchbegriff:");
    Label_text10 = std::make_unique<ui::TLabel>(this, "MP3Player1");
    Label_text11 = std::make_unique<ui::TLabel>(this, "MP3Player2");
    label_text12 = std::make_unique<ui::TLabel>(this, "Vol.");

    // Backgrounds below everything, the window's own first.
    I_Hintergrund_Optionen->sendToBack();
    I_hintergrund_Player->sendToBack();
    // Each sendToBack puts its image below all the others, so the last call places the window
    // background lowest.
    I_Hintergrund->sendToBack();
    // The title text lies on the title bar; presses on it move the window.
    Titellabel->bringToFront();
    Titellabel->setMouseTransparent(true);

    // Moving by the title bar.
    I_Titelbalken->setHint("Sonbrix verschieben");
    I_Titelbalken->setCursor(ui::TControl::Cursor::Drag);
    // The press point is kept in the bar's own coordinates. Because the bar moves with the window,
    // each move event's offset from the press point is the step to apply.
    I_Titelbalken->OnMouseDown = [this](int x, int y) {
        Debug("B_bewegen_Mousedown");
        verschieben_ = true;
        druckX_ = x;
        druckY_ = y;
    };
    I_Titelbalken->OnMouseMove = [this](int x, int y) {
        if (!verschieben_) return;
        // For example, pressed at 100,10 and moved to 130,12: the window shifts by 30 and 2, and
        // the press point is under the cursor again.
        setBoundsRect(this->x() + (x - druckX_), this->y() + (y - druckY_), width(), height());
        // A docked album explorer follows the window; setposition gets false here and true from
        // the resize below.
        if (AlbenExplorer && AlbenExplorer->angedockt()) AlbenExplorer->setposition(false);
    };
    I_Titelbalken->OnMouseUp = [this](int, int) {
        Debug("B_bewegen_Mouseup");
        verschieben_ = false;
    };

    // Resizing by the grip. It moves with the bottom-right corner, so a
    // position within it is the change since the last step.
    auto spaltenbreite = [this] { Stringgrid1->setColWidth(0, Stringgrid1->width() - einstellungen.Spaltenposition); };
    I_groesseveraendern->setHint("Gr\xF6\xDF" "e ver\xE4ndern");
    I_groesseveraendern->setCursor(ui::TControl::Cursor::SizeNWSE);
    // druckX_ and druckY_ serve both the title bar and the grip; each press sets them anew.
    I_groesseveraendern->OnMouseDown = [this, spaltenbreite](int x, int y) {
        Debug("B_groesse_Mousedown");
        groesseaendern_ = true;
        druckX_ = x;
        druckY_ = y;
        spaltenbreite();
    };
    I_groesseveraendern->OnMouseMove = [this, spaltenbreite](int x, int y) {
        if (!groesseaendern_) return;
        // The minimum holds for every move: a fast drag delivers one large
        // step, which must not take the window below it either.
        const int h = std::max(height() + (y - druckY_), kMindesthoehe);
        // Worked example: a width of 600, pressed at x 5 and moved to x -95, gives 600 + (-100) =
        // 500, which is raised to 535.
        const int w = std::max(width() + (x - druckX_), kMindestbreite);
        // Only the width and height change; the top-left corner stays where it is.
        setBoundsRect(this->x(), this->y(), w, h);
        if (AlbenExplorer && AlbenExplorer->angedockt()) AlbenExplorer->setposition(true);
        spaltenbreite();
    };
    I_groesseveraendern->OnMouseUp = [this, spaltenbreite](int, int) {
        Debug("B_groesse_Mouseup");
        groesseaendern_ = false;
        // spaltenbreite is applied on press, move and release, each time from the grid's current
        // width.
        spaltenbreite();
    };

    // The picture buttons: pressed picture on a press, normal picture on
    // the release, the action only when the release lies inside.
    auto knopf = [this](ui::TImage& b, int normal, const char* hint, const char* spur, std::function<void()> aktion) {
        b.setHint(hint);
        // OnClick is cleared so the action runs only from the release test below, never a second
        // time as a click.
        b.OnClick = nullptr;
        // skinbilder holds each button's pictures as a pair: index normal is the released picture
        // and normal + 1 the pressed one, both filled by paar in skinladen.
        b.OnMouseDown = [this, &b, normal](int, int) { b.assign(*skinbilder[normal + 1]); };
        // spur is the debug trace text and may be null; the minimise and close buttons pass none.
        b.OnMouseUp = [this, &b, normal, spur, aktion](int x, int y) {
            if (spur) Debug(spur);
            b.assign(*skinbilder[normal]);
            // Releasing outside the button after a press restores the picture without acting, so
            // dragging off the button cancels the press.
            if (aktion && innerhalbSkin(b, x, y)) aktion();
        };
    };
    knopf(*I_B_laden, bLaden, "\xF6" "ffnen eines MP3-Index", "B_Laden_Mouseup", [this] { B_LadenClick(); });
    knopf(*I_B_erst, bErstellen, "erstellen eines MP3-Index", "B_Erst_Mouseup", [this] {
        // Creating an index first stops the length thread and empties the list, the main grid,
        // StringGrid2 and the album explorer's results. The creation dialog then starts from
        // nothing, and the input picture covers the emptied list.
        Debug("Thread 01:11 stoppen");
        if (getlengththread) getlengththread->anhalten();
        loescheliste();
        clearstringgrid(*Stringgrid1);
        clearstringgrid(StringGrid2);
        if (AlbenExplorer) clearstringgrid(*AlbenExplorer->ergebnissgrid);
        zeigeeingabesplash(true);
        // The argument true opens the creation dialog modally.
        if (mp3indexerstellen) mp3indexerstellen->anzeigen(true);
    });
    knopf(*I_B_alle, bAlle, "alle MP3s anzeigen", "B_Alle_Mouseup", [this] {
        // The released picture is painted at once, before the listing runs.
        I_B_alle->repaint();
        B_AlleClick();
    });
    knopf(*I_B_spezial, bSpezial, "Spezialfunktionen: nach doppelten MP3s suchen / MP3s automatisch sortieren",
          "B_Spezial_Mouseup", [this] { B_SpezialClick(); });
    knopf(*I_B_Prev, bVorheriges, "Spielt das vorherige MP3 ab", "B_prev_Mouseup", [this] { B_prevClick(); });
    knopf(*I_B_next, bNaechstes, "Spielt das n\xE4" "chste MP3 ab", "B_next_Mouseup", [this] { B_nextClick(); });
    knopf(*I_B_Datei, bDatei, "Hier kann ein MP3 ge\xF6" "ffnet und abgespielt werden", "B_datei_Mouseup",
          [this] { B_DateiClick(); });
    knopf(*I_B_info, bInfo, "Informationen \xFC" "ber die Software", "B_info_Mouseup", [this] { B_InfoClick(); });
    knopf(*I_B_einstellungen, bEinstellungen, "Sonbrix konfigurieren", "B_Einstellungen_Mouseup", [] {
        if (sonbrixkonfig) sonbrixkonfig->anzeigen();
    });
    knopf(*I_B_alben, bAlben, "Zeigt den Albenexplorer an", "B_alben_Mouseup", [] {
        // The album button toggles: a visible explorer closes, and a hidden one is shown.
        if (!AlbenExplorer) return;
        if (AlbenExplorer->isVisible()) AlbenExplorer->Close();
        else AlbenExplorer->anzeigen();
    });
    // The sort button has no hint and runs the sort picture's own release handler at point 0,0.
    knopf(*I_b_sort, bSort, "", "B_sort_Mouseup", [this] { I_b_sortMouseUp(0, 0); });
    knopf(*I_b_zusatz, bZusatz, "Zusatzoptionen f\xFC" "r das gew\xE4hlte MP3 zeigen", "B_zusatz_Mouseup", [this] {
        // The menu opens beside the selected row; a row scrolled out of
        // sight gives way to the first visible one.
        ui::TStringGrid& liste = *Stringgrid1;
        const int oben = liste.topRow();
        // For example, with top row 10 and 20 visible rows, a selection at row 35 lies out of view
        // and moves to row 10.
        if (liste.row() < oben || liste.row() - oben > liste.visibleRowCount()) liste.setRow(oben);
        const int h = liste.defaultRowHeight();
        const int x = this->x() + liste.left() + 50;
        // The menu point lies 50 pixels into the list and a quarter row above the selected row's
        // lower edge. With a row height of 20, top row 10 and row 12: (12 - 10 + 1) * 20 - 5 = 55
        // below the list's top.
        const int y = this->y() + liste.top() + (liste.row() - oben + 1) * h - static_cast<int>(std::nearbyint(h / 4.0));
        if (PopupMenu1) PopupMenu1->popup(x, y);
    });
    knopf(*I_B_M, bM, "Mu\xDF ich das wirklich erkl\xE4ren ?!?", nullptr, [] { ui::minimizeApplication(); });
    knopf(*I_B_X, bX, "Nein ! Diese Funktion erkl\xE4re ich wirklich nicht !", nullptr, [this] {
        // The close saves the settings (the stop); a save that fails keeps
        // the program open.
        if (close()) ui::terminateApplication();
    });

    // The column-width button has one picture and acts on the release.
    I_B_Size->OnMouseUp = [this](int x, int y) {
        Debug("B_spaltengr\xF6\xDF" "e_Mouseup");
        if (!innerhalbSkin(*I_B_Size, x, y)) return;
        if (txt::trim(Stringgrid1->cell(1, 0)).empty()) Stringgrid1->setCell(1, 0, "|");
        int& position = einstellungen.Spaltenposition;
        // The right half lowers Spaltenposition by 10 while it is above 20, widening column 0. The
        // left half raises it by 10 while it is below the grid width minus 20, widening the
        // right-hand column.
        if (x >= I_B_Size->width() / 2) {
            if (position > 20) position -= 10;
        } else if (position < Stringgrid1->width() - 20) {
            position += 10;
        }
        // Only column 0 is set here; column 1's width of Spaltenposition - 22 is applied by the
        // next skinlayout.
        Stringgrid1->setColWidth(0, Stringgrid1->width() - position);
    };

    skinlayout();
}

// Returns the close button's released or pressed picture from the pair that paar loaded.
ui::TImage& TMainform::schliessbild(bool gedrueckt) { return *skinbilder[gedrueckt ? bX + 1 : bX]; }

// ------------------------------------------------------------- the layout

void TMainform::skinlayout() {
    // Every position derives from the window's width and height alone, so this can rerun after
    // each resize. Controls on the left keep fixed offsets, while those on the right follow the
    // right edge.
    const int W = width(), H = height();

    I_Hintergrund->setBounds(0, 0, W, H);
    // The title bar is 23 pixels high, with its 2-pixel lower edge below it; the four 2-pixel
    // borders lie over the background's edges.
    I_Titelbalken->setBounds(0, 0, W, 23);
    I_Unterkante_Titelbalken->setBounds(0, 23, W, 2);
    I_Rand_oben->setBounds(0, 0, W, 2);
    I_Rand_unten->setBounds(0, H - 2, W, 2);
    I_Rand_links->setBounds(0, 0, 2, H);
    I_Rand_rechts->setBounds(W - 2, 0, 2, H);
    Titellabel->setBounds(10, 4, W - 70, 16);
    I_B_M->setBounds(W - 46, 3, 18, 17);
    I_B_X->setBounds(W - 25, 3, 18, 17);

    // Index and tool buttons.
    int x = 8;
    // Six 60-pixel buttons with 3-pixel gaps sit at x = 8, 71, 134, 197, 260 and 323.
    for (ui::TImage* b : {I_B_laden.get(), I_B_erst.get(), I_B_spezial.get(), I_B_alben.get(),
                          I_B_einstellungen.get(), I_B_info.get()}) {
        b->setBounds(x, 30, 60, 22);
        x += 63;
    }
    I_b_sort->setBounds(W - 130, 30, 60, 22);
    I_b_zusatz->setBounds(W - 68, 30, 60, 22);

    Label_text1->setBounds(8, 61, 72, 16);
    mp3indexwahl->setBounds(82, 58, W - 90, 22);
    Label_text2->setBounds(8, 87, 72, 16);
    Suchbegriffeingabe->setBounds(82, 84, W - 90 - 60, 22);
    I_B_alle->setBounds(W - 62, 84, 54, 22);

    // The two panels at the bottom: search options, then the player.
    const int player = H - 58;
    // For example, a 400-pixel-high window puts the player panel at 342 and the options bar at
    // 318. The list then runs from 112 with a height of 318 - 4 - 112 = 202.
    const int optionen = player - 24;
    Stringgrid1->setBounds(8, 112, W - 16, optionen - 4 - 112);
    // Column 0 takes everything but Spaltenposition; for example, a 500-pixel grid with a position
    // of 100 gives 400, and column 1 below gets 78.
    Stringgrid1->setColWidth(0, Stringgrid1->width() - einstellungen.Spaltenposition);
    // Room for the list's frame and scroll bar, so it needs no sideways scrolling.
    Stringgrid1->setColWidth(1, std::max(0, einstellungen.Spaltenposition - 22));

    I_Hintergrund_Optionen->setBounds(2, optionen, W - 4, 22);
    // These are the left edges of the seven search options; each text starts 16 pixels to the
    // right of its box and keeps its own width.
    static constexpr int kOptionLinks[] = {8, 94, 150, 204, 262, 308, 362};
    ui::TImage* optionen_[] = {I_check_titel_artist.get(), I_check_alben.get(), i_check_spez.get(),
                               I_Check_genau.get(),        I_Check_und.get(),   I_Check_oder.get(),
                               I_Check_alle.get()};
    for (size_t i = 0; i < std::size(optionen_); ++i) {
        optionen_[i]->setBounds(kOptionLinks[i], optionen + 5, 13, 13);
        // Texts are placed only as far as suchoptionstexte has entries; boxes beyond that stay
        // without a label.
        if (i < suchoptionstexte.size()) {
            ui::TLabel& t = *suchoptionstexte[i];
            t.setBounds(kOptionLinks[i] + 16, optionen + 3, t.width(), 17);
        }
    }

    I_hintergrund_Player->setBounds(2, player, W - 4, 56);
    I_check_Player1->setBounds(8, player + 9, 13, 13);
    Label_text10->setBounds(24, player + 7, 76, 17);
    I_fernsteuerung_P1->setBounds(100, player + 5, 40, 20);
    I_Fader_hintergrund->setBounds(146, player + 5, 110, 20);
    // Each layout puts the fader 49 pixels into its 110-pixel track, which centres the 12-pixel
    // knob at 55, the track's middle.
    I_Fader->setBounds(I_Fader_hintergrund->left() + 49, player + 5, 12, 20);
    I_fernsteuerung_P2->setBounds(262, player + 5, 40, 20);
    I_check_Player2->setBounds(312, player + 9, 13, 13);
    Label_text11->setBounds(328, player + 7, 76, 17);
    i_b_autofade->setBounds(404, player + 5, 56, 20);

    I_B_Prev->setBounds(8, player + 31, 40, 20);
    I_B_Datei->setBounds(52, player + 31, 56, 20);
    I_B_next->setBounds(112, player + 31, 40, 20);
    laeuft->setBounds(160, player + 36, 10, 10);
    count_label->setBounds(176, player + 33, 140, 17);
    I_B_Size->setBounds(W - 106, player + 31, 44, 20);

    // The volume knob keeps its place on the track.
    const int knopf = i_volume_fader->top() - i_volume_hintergrund->top();
    label_text12->setBounds(W - 72, player + 7, 30, 17);
    i_volume_hintergrund->setBounds(W - 40, player + 4, 14, 48);
    i_volume_fader->setBounds(W - 40, player + 4 + std::clamp(knopf, 0, 40), 14, 8);

    // The grip sits 2 pixels in from the bottom-right corner, inside the border, and moves with
    // that corner.
    I_groesseveraendern->setBounds(W - 16, H - 16, 14, 14);
}

void TMainform::FormResize() {
    if (!I_Hintergrund) return; // not made yet
    skinlayout();
    // The input picture is refitted to the list's new size; a hidden picture stays hidden.
    if (Eingabesplash) zeigeeingabesplash(Eingabesplash->visible());
}

// ------------------------------------------------------- loading a skin

void TMainform::skinladen() {
    // A skin is a folder of bitmaps named by einstellungen.SKIN under the program's Skins folder,
    // and every file below is required.
    const std::string ordner = programmverzeichnis + "\\Skins\\" + einstellungen.SKIN + "\\";
    // Loads one file; a missing or unreadable one stops the whole load
    // with a message naming it, and what was loaded so far stays.
    auto laden = [&](ui::TImage& ziel, const char* datei) {
        std::string grund;
        if (ziel.loadFromFile(ordner + datei, &grund)) return true;
        ui::messageDlg("Die Skin-Datei \"" + ordner + datei + "\" kann nicht geladen werden." +
                           (grund.empty() ? std::string() : "\n\r" + grund),
                       ui::MsgType::Error, ui::mbOK);
        return false;
    };
    auto einzeln = [&](ui::TImage& ziel, const char* datei, bool regel) {
        if (!laden(ziel, datei)) return false;
        if (regel) transparenzregel(ziel);
        return true;
    };
    // paar fills a button's two skinbilder slots and then shows the released one; transparency
    // follows that picture's top-left pixel.
    auto paar = [&](ui::TImage& ziel, int normal, const char* datei1, const char* datei2) {
        if (!laden(*skinbilder[normal], datei1) || !laden(*skinbilder[normal + 1], datei2)) return false;
        ziel.assign(*skinbilder[normal]);
        transparenzregel(ziel);
        return true;
    };

    // Each step loads its files in the order the skin's files are read.
    using Schritt = std::function<bool()>;
    // The steps run in array order and stop at the first false. A missing file therefore leaves
    // every later image as it was, and skips both the colour assignment and the input picture.
    const Schritt schritte[] = {
        [&] { return einzeln(*I_Eingabetextfarbe, "Eingabetextfarbe.bmp", false); },
        [&] { return einzeln(*I_LabelTextfarbe, "Labeltextfarbe.bmp", false); },
        [&] { return einzeln(*I_Hintergrundfarbe_eingabe, "Hintergrundfarbe_eingabe.bmp", false); },
        [&] { return einzeln(*I_Titeltextfarbe, "Titeltextfarbe.bmp", false); },
        [&] { return einzeln(*I_Hintergrund, "Hintergrund.bmp", false); },
        [&] { return einzeln(*I_Hintergrund_Optionen, "Hintergrund_Optionen.bmp", false); },
        [&] { return einzeln(*I_hintergrund_Player, "Hintergrund_Playerauswahl.bmp", false); },
        [&] { return einzeln(*I_Titelbalken, "Titelbalken.bmp", true); },
        [&] { return paar(*I_B_M, bM, "Button_M_1.bmp", "Button_M_2.bmp"); },
        [&] { return paar(*I_B_X, bX, "Button_X_1.bmp", "Button_X_2.bmp"); },
        [&] { return einzeln(*I_Rand_links, "rand_links.bmp", false); },
        [&] { return einzeln(*I_Rand_rechts, "rand_rechts.bmp", false); },
        [&] { return einzeln(*I_Rand_oben, "rand_oben.bmp", false); },
        [&] {
            if (!einzeln(*I_Rand_unten, "rand_unten.bmp", false)) return false;
            I_Unterkante_Titelbalken->assign(*I_Rand_unten);
            return true;
        },
        [&] { return paar(*I_B_laden, bLaden, "B_laden_1.bmp", "B_laden_2.bmp"); },
        [&] { return paar(*I_B_erst, bErstellen, "B_erstellen_1.bmp", "B_erstellen_2.bmp"); },
        [&] { return paar(*I_B_alle, bAlle, "B_alle_1.bmp", "B_alle_2.bmp"); },
        [&] { return paar(*I_B_spezial, bSpezial, "B_spezial_1.bmp", "B_spezial_2.bmp"); },
        [&] { return paar(*I_B_Prev, bVorheriges, "B_vorheriges_1.bmp", "B_vorheriges_2.bmp"); },
        [&] { return paar(*I_B_Datei, bDatei, "B_datei_1.bmp", "B_datei_2.bmp"); },
        [&] { return paar(*I_B_next, bNaechstes, "B_naechstes_1.bmp", "B_naechstes_2.bmp"); },
        [&] { return paar(*I_B_info, bInfo, "B_info_1.bmp", "B_info_2.bmp"); },
        [&] {
            if (!laden(*checkboxbild_1, "Checkbox_1.bmp") || !laden(*checkboxbild_2, "Checkbox_2.bmp")) return false;
            // The "alle" box shows the second checkbox picture when checked and the first
            // otherwise.
            I_Check_alle->assign(check_alle->checked() ? *checkboxbild_2 : *checkboxbild_1);
            return true;
        },
        [&] {
            // A stored letter outside the known ones falls back silently.
            TEinstellungen& e = einstellungen;
            if (e.Suchverfahren != 'g' && e.Suchverfahren != 'u' && e.Suchverfahren != 'o') e.Suchverfahren = 'g';
            if (e.Suchquelle != 't' && e.Suchquelle != 'a' && e.Suchquelle != 'g') e.Suchquelle = 't';
            suchverfahrenanzeige();
            return true;
        },
        [&] { return einzeln(*I_Fader_hintergrund, "Fader_hintergrund.bmp", true); },
        [&] { return einzeln(*I_Fader, "Fader.bmp", true); },
        [&] {
            // The active player's box shows the checked picture and the other box the empty one;
            // this step loads no file.
            I_check_Player1->assign(player1aktiv ? *checkboxbild_2 : *checkboxbild_1);
            I_check_Player2->assign(player1aktiv ? *checkboxbild_1 : *checkboxbild_2);
            return true;
        },
        [&] { return paar(*I_B_einstellungen, bEinstellungen, "B_Einstellungen_1.bmp", "B_Einstellungen_2.bmp"); },
        [&] { return paar(*I_B_alben, bAlben, "B_alben_1.bmp", "B_alben_2.bmp"); },
        [&] { return paar(*i_b_autofade, bAutofade, "B_autofade_1.bmp", "B_autofade_2.bmp"); },
        [&] { return einzeln(*I_groesseveraendern, "Groesseaendern.bmp", true); },
        [&] {
            // The remote-control buttons have three pictures, and both images start with the first
            // of them.
            if (!laden(*skinbilder[bFernsteuerung], "fernsteuerung_1.bmp") ||
                !laden(*skinbilder[bFernsteuerung + 1], "fernsteuerung_2.bmp") ||
                !laden(*skinbilder[bFernsteuerung + 2], "fernsteuerung_3.bmp"))
                return false;
            // Both images follow the first picture's top-left pixel.
            for (ui::TImage* b : {I_fernsteuerung_P1.get(), I_fernsteuerung_P2.get()}) {
                b->assign(*skinbilder[bFernsteuerung]);
                b->setTransparent(skinbilder[bFernsteuerung]->pixelColor(0, 0) == kWeissSkin);
            }
            return true;
        },
        [&] {
            if (!laden(*skinbilder[bSize], "B_size.bmp")) return false;
            I_B_Size->assign(*skinbilder[bSize]);
            transparenzregel(*I_B_Size);
            return true;
        },
        [&] { return einzeln(*i_volume_hintergrund, "lautst_fader_hintergrund.bmp", true); },
        [&] { return einzeln(*i_volume_fader, "lautst_fader.bmp", true); },
        [&] { return einzeln(*laeuft, "einlesen.bmp", true); },
        [&] { return paar(*I_b_sort, bSort, "B_sort_1.bmp", "B_sort_2.bmp"); },
        [&] { return paar(*I_b_zusatz, bZusatz, "B_zusatz_1.bmp", "B_zusatz_2.bmp"); },
        [&] { return einzeln(*i_eingabesplash, "Hintergrund_Eingabe.bmp", false); },
    };
    for (const Schritt& s : schritte)
        if (!s()) return;

    // Colours are assigned only after every file has loaded, since they come from the probe
    // images' pixels.
    Farbenzuweisen();
    zeigeeingabesplash(true);
}

void TMainform::Farbenzuweisen() {
    // Each colour is the pixel at 5,5 of its probe bitmap. A negative value fails the checks below
    // and leaves the controls' colours as they were.
    const int label = I_LabelTextfarbe->pixelColor(5, 5);
    const int titel = I_Titeltextfarbe->pixelColor(5, 5);
    const int eingabe = I_Eingabetextfarbe->pixelColor(5, 5);
    const int hintergrund = I_Hintergrundfarbe_eingabe->pixelColor(5, 5);

    // Every label of the window, each search option text included, takes the same label colour.
    std::vector<ui::TLabel*> labels = {count_label.get(), Label_text1.get(), Label_text2.get(), Label_text10.get(),
                                       Label_text11.get(), label_text12.get()};
    for (auto& t : suchoptionstexte) labels.push_back(t.get());
    if (label >= 0)
        for (ui::TLabel* l : labels) l->setTextColor(label);
    if (titel >= 0) Titellabel->setTextColor(titel);
    if (eingabe >= 0) {
        mp3indexwahl->setTextColor(eingabe);
        Suchbegriffeingabe->setTextColor(eingabe);
        Stringgrid1->setTextColor(eingabe);
    }
    if (hintergrund >= 0) {
        mp3indexwahl->setFillColor(hintergrund);
        Suchbegriffeingabe->setFillColor(hintergrund);
        Stringgrid1->setFillColor(hintergrund);
    }
}

void TMainform::zeigeeingabesplash(bool zeigen) {
    // A skin switches the picture off with a white top-left pixel.
    if (i_eingabesplash->pixelColor(0, 0) == kWeissSkin) {
        Eingabesplash->hide();
        return;
    }
    if (!zeigen) {
        Eingabesplash->hide();
        return;
    }
    // Over the list's cells, inside its border: a picture inset by more
    // than the border leaves a strip of the rows below it in view.
    const int rand = Stringgrid1->borderWidth();
    // For example, a grid at 8,112 measuring 584 by 202 with a border of 2 gives a panel at 10,114
    // measuring 580 by 198.
    Eingabesplash->setBounds(Stringgrid1->left() + rand, Stringgrid1->top() + rand, Stringgrid1->width() - 2 * rand,
                             Stringgrid1->height() - 2 * rand);
    // The picture fills the panel and is stretched to its size.
    i_eingabesplash->setBounds(0, 0, Eingabesplash->width(), Eingabesplash->height());
    Eingabesplash->show();
    // The panel is raised and repainted after each show, so it lies over the list and is drawn at
    // once.
    Eingabesplash->bringToFront();
    Eingabesplash->repaint();
}
