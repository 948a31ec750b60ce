/*
 * Builds the fixed welcome window: a logo image in each top corner, a centred title and team line,
 * an empty version label, a read-only memo filled from hinweiszeilen, and a close button. All
 * positions derive from kBreite and kHoehe, so the layout stays mirrored and centred if either
 * changes. Closing the window returns keyboard focus to the main window's result grid.
 */
#include "app/einfuehrung_unit.h"

#include "app/mainunit.h"
#include "dist/bilder.h"
#include "ui/hooks.h"
#include "ui/textstyle.h"

Teinfuehrung* einfuehrung = nullptr;

namespace {
constexpr int kBreite = 520;
constexpr int kHoehe = 410;

// Centres horizontally against the form width constant, not the label's parent, so it needs the
// label's final width; e.g. width 120 gives left (520 - 120) / 2 = 200.
void zentrieren(ui::TLabel& l) { l.setLeft((kBreite - l.width()) / 2); }
} // namespace

std::vector<std::string> Teinfuehrung::hinweiszeilen() {
    return {
        "",
        "Es wird empfolen als MP3Player Winamp 5.x zu verwenden,",
        "da Ihnen sonst Features von Sonbrix entgehen k\xF6nnten !",
        "",
        "Des weiteren wird eine Aufl\xF6sung von min. 800x600 (256 Farben) ben\xF6tigt,",
        "eine Aufl\xF6sung von 1024x768 (High Color) oder h\xF6her wird empfohlen !",
        "",
        "Erstellen Sie bitte zuerst mit Hilfe des \"erst.\" - Button einen MP3-Index ",
        "\xFC" "ber ihren gesamten MP3-Best\xE4nde um die Features wie das schnelle",
        "und bequeme Suchen nach Ihren Lieblingssongs zu erm\xF6glichen.",
        "",
        "Weitere Features wie z.b. die Suche nach doppelten MP3s und ",
        "viele andere Funktionen finden Sie \xFC" "ber das \"Spezial\"-Button.",
    };
}

Teinfuehrung::Teinfuehrung() : ui::TForm("einfuehrung", "Herzlich Willkommen") {
    resize(kBreite, kHoehe);

    Image1 = std::make_unique<ui::TImage>(this);
    Image1->setBounds(12, 12, 80, 80);
    Image2 = std::make_unique<ui::TImage>(this);
    // 520 - 92 = 428, so the right image ends at 508 and keeps the same 12-pixel margin as the
    // left one.
    Image2->setBounds(kBreite - 92, 12, 80, 80);
    for (ui::TImage* bild : {Image1.get(), Image2.get()}) {
        bild->setStretch(true);
        bild->loadFromData(bilder::daten("logo"));
    }

    Titel = std::make_unique<ui::TLabel>(this, "- SONBRIX -");
    Titel->setAutoSize(true);
    ui::setFontStyle(*Titel, 26, true, false);
    Titel->setTop(20);
    // Centred only after the font is set, because the auto-sized width depends on the 26-point
    // bold font.
    zentrieren(*Titel);
    Entwickler = std::make_unique<ui::TLabel>(this, "vom Sonbrix-Team");
    Entwickler->setAutoSize(true);
    Entwickler->setTop(58);
    zentrieren(*Entwickler);
    // Start-up fills the version line; it keeps its width so that the text fits.
    Info = std::make_unique<ui::TLabel>(this);
    Info->setBounds(110, 78, kBreite - 220, 18);
    ui::setCentred(*Info);

    informationen = std::make_unique<ui::TMemo>(this);
    // The memo ends at 104 + 256 = 360, which leaves room for the button at 410 - 38 = 372.
    informationen->setBounds(12, 104, kBreite - 24, kHoehe - 154);
    informationen->setReadOnly(true);
    for (const std::string& z : hinweiszeilen()) informationen->add(z);

    schliessen = std::make_unique<ui::TButton>(this, "Schlie\xDF" "en");
    schliessen->setBounds((kBreite - 100) / 2, kHoehe - 38, 100, 26);
    schliessen->OnClick = [this] { schliessenClick(); };

    ui::setDialogBorder(*this, true);
    ui::centerOnDesktop(*this);
}

void Teinfuehrung::schliessenClick() {
    Close();
    // Both pointers are checked, so closing only hides the window when the main form or its grid
    // is null.
    if (Mainform && Mainform->Stringgrid1) Mainform->Stringgrid1->setFocus();
}
