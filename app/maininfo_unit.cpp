/*
 * Builds the information window as a fixed-size form of labels, two logo images and two buttons,
 * placed by absolute coordinates, with most text lines centred on the window width. The click
 * handlers open the help page or the web and mail shortcut files in the program folder through the
 * shell, or show the picture window modally. The window's logo animation is stopped both in the
 * close query and in the destructor, and infozeile formats the version line.
 */
#include "app/maininfo_unit.h"
#include "app/shellwarnung.h"

#include "app/bildervonmir_unit.h"
#include "app/mainunit.h"
#include "dist/bilder.h"
#include "platform/shellopen.h"
#include "ui/hooks.h"
#include "ui/textstyle.h"

Tmaininfo* maininfo = nullptr;

std::string infozeile(std::string_view version, std::string_view datum) {
    // The version is cut at its first blank: "3.52a extra" gives "Version 3.52a - " plus the date,
    // and a version without a blank is kept whole, because find returns npos and substr(0, npos)
    // takes the entire text.
    return "Version " + std::string(version.substr(0, version.find(' '))) + " - " + std::string(datum);
}

namespace {

// The centring helpers and the right-hand image and button are placed from these sizes, so
// changing them moves every centred line.
constexpr int kBreiteInfo = 441;
constexpr int kHoeheInfo = 452;
constexpr int kLinkfarbe = 0x0000FF;

// An auto-sized label centred on the window.
std::unique_ptr<ui::TLabel> zeile(QWidget* fenster, std::string_view text, int top) {
    auto l = std::make_unique<ui::TLabel>(fenster, text);
    l->setAutoSize(true);
    l->setTop(top);
    // This uses the width after auto-size, and integer division drops the half pixel: a width of
    // 141 gives a left of (441-141)/2 = 150.
    l->setLeft((kBreiteInfo - l->width()) / 2);
    return l;
}

// This centres the label again after a font change, because a bold or underlined font changes the
// auto-sized width that zeile centred.
void zentrierenInfo(ui::TLabel& l) { l.setLeft((kBreiteInfo - l.width()) / 2); }

} // namespace

Tmaininfo::Tmaininfo() : ui::TForm("maininfo", "Produktinformationen") {
    resize(kBreiteInfo, kHoeheInfo);

    Image1 = std::make_unique<ui::TImage>(this);
    Image1->setBounds(10, 10, 70, 70);
    Image3 = std::make_unique<ui::TImage>(this);
    Image3->setBounds(kBreiteInfo - 80, 10, 70, 70);
    // Both corner images load the same "logo" picture, stretched into 70x70.
    for (ui::TImage* bild : {Image1.get(), Image3.get()}) {
        bild->setStretch(true);
        bild->loadFromData(bilder::daten("logo"));
    }

    Info = std::make_unique<ui::TLabel>(this, "Version 0.00 - 00.00.0000");
    // The label has a fixed width of 441-180 = 261 pixels between the two images, and its text is
    // centred within that width.
    Info->setBounds(90, 22, kBreiteInfo - 180, 22);
    ui::setCentred(*Info);
    ui::setFontStyle(*Info, 15, true, false);
    Label5 = zeile(this, "Programmiert vom Sonbrix-Team", 52);
    Label5->setHint("Ein Klick zeigt Bilder aus der Werkstatt");
    ui::setLinkCursor(*Label5);
    Label5->OnClick = [this] { Label5Click(); };

    // The logo animation draws over this label once its first frame comes.
    Label3 = std::make_unique<ui::TLabel>(this, "- Einen Moment -");
    Label3->setAutoSize(true);
    // This centres the label in the box from 152 to 289 horizontally and from 104 to 225
    // vertically: a width of 97 gives a left of 152+20 = 172.
    Label3->setLeft(152 + (137 - Label3->width()) / 2);
    Label3->setTop(104 + (121 - Label3->height()) / 2);

    Label4 = zeile(this, "Bei Problemen, Fehlern oder Verbesserungsvorschl\xE4gen ", 236);
    Label2 = zeile(this, "wenden Sie sich einfach an mich:", 253);
    Label10 = zeile(this, "sonbrix.example.org", 274);
    Label10->setHint("Ein Klick bringt Sie direkt zu meiner Seite im WWW !");
    Label8 = zeile(this, "kontakt@sonbrix.example.org", 291);
    Label8->setHint("Wollen Sie mir etwas mitteilen? Nur zu, klicken Sie !");
    // Both links get the same underline, colour and cursor, and are centred again because the
    // style change can alter their widths.
    for (ui::TLabel* link : {Label10.get(), Label8.get()}) {
        ui::setFontStyle(*link, 0, false, true);
        link->setTextColor(kLinkfarbe);
        ui::setLinkCursor(*link);
        zentrierenInfo(*link);
    }
    Label10->OnClick = [this] { Label10Click(); };
    Label8->OnClick = [this] { Label8Click(); };

    Label13 = zeile(this, "Vielen Dank, das Sie meine Software benutzen !", 316);
    ui::setFontStyle(*Label13, 0, true, false);
    zentrierenInfo(*Label13);
    Label14 = zeile(this, "Speziellen Dank", 340);
    ui::setFontStyle(*Label14, 0, true, false);
    zentrierenInfo(*Label14);
    Label15 = zeile(this, "an alle, die Sonbrix getestet und mit Ideen bereichert haben,", 357);
    Label1 = zeile(this, "und jeden der sich f\xFCr die Weiternetwicklung von Sonbrix einsetzt!", 374);

    startinfo = std::make_unique<ui::TLabel>(this);
    startinfo->setAutoSize(true);
    startinfo->setTop(396);
    ui::setFontStyle(*startinfo, 10, false, false);
    startinfo->setTextColor(0x808080);

    // Each button is 35 pixels above the bottom with a height of 25, leaving a 10-pixel margin;
    // the right button starts at 441-100 = 341.
    hilfe = std::make_unique<ui::TButton>(this, "Hilfe");
    hilfe->setBounds(10, kHoeheInfo - 35, 90, 25);
    hilfe->OnClick = [this] { hilfeClick(); };
    schliessen = std::make_unique<ui::TButton>(this, "Schlie\xDF" "en");
    schliessen->setBounds(kBreiteInfo - 100, kHoeheInfo - 35, 90, 25);
    schliessen->OnClick = [this] { schliessenClick(); };

    ui::setFixedSingleBorder(*this);
    ui::centerOnDesktop(*this);
}

// Stopping here as well covers a window that is destroyed without going through a close query.
Tmaininfo::~Tmaininfo() { logoanimation.stop(); }

void Tmaininfo::schliessenClick() { Close(); }

void Tmaininfo::hilfeClick() {
    std::string page = programmverzeichnis + "\\doc\\index.html";
    // A missing help page is skipped silently. The quotes keep a folder with blanks as one
    // argument, and the shell's result goes to shellopenwarnung together with a description of the
    // page.
    if (!TMainform::Fileexists2(page)) return;
    shellopenwarnung(plat::shellExecute(0, "Open", "\"" + page + "\"", "", "", 5), "Die Hilfe '" + page + "'");
}

// Unlike the help, the shortcut is opened without an existence check, and its result is not passed
// to shellopenwarnung.
void Tmaininfo::Label10Click() { plat::shellExecute(0, "Open", programmverzeichnis + "\\Homepage.URL", "", "", 5); }

void Tmaininfo::Label8Click() { plat::shellExecute(0, "Open", programmverzeichnis + "\\Mail.URL", "", "", 5); }

void Tmaininfo::Label5Click() {
    // The focus moves to the close button before the modal window opens, and the picture window is
    // shown only if it exists.
    schliessen->setFocus();
    if (bildervonmir) bildervonmir->ShowModal();
}

bool Tmaininfo::FormCloseQuery() {
    // The close is always allowed; the logo animation is only stopped first.
    logoanimation.stop();
    return true;
}
