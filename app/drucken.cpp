// Printing the result list on an A4 sheet laid out in millimetres.
#include "app/mainunit.h"

#include "app/maininfo_unit.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/printer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

namespace txt = plat::text;

// The leading whole number of the typed position after its spaces (only
// spaces: any other byte before the digits reads 0), up to the first
// character that is no digit; 0 when there is none. Capped far beyond the
// sheet, which keeps the pixel position in range.
int zahlNachLeerzeichen(std::string_view s) {
    constexpr long long kGrenze = 100000;
    const size_t start = std::min(s.find_first_not_of(' '), s.size());
    return static_cast<int>(std::min(txt::leadingDigits(s.substr(start), kGrenze), kGrenze));
}

// Nearest pixel, a half to the even neighbour.
int px(double mm, double scale) { return static_cast<int>(std::nearbyint(mm * scale)); }

constexpr int kZeilenabstand = 6;
constexpr int kSeitenende = 290;
constexpr int kSeitenanfang = 20;

} // namespace

void TMainform::MP3ListeDrucken1Click() {
    if (!ergebnisvorhanden()) return;
    printlist();
}

void TMainform::printlist() {
    ui::TPrintDialog PrintDialog1;
    if (!PrintDialog1.Execute()) return;
    int infox = 180;
    if (einstellungen.AlseigeneSpalte) {
        std::string eingabe = "180";
        if (!ui::inputQuery("Druckerkonfiguration:", "Bitte Position f\xFCr Infospalte eingeben (mm von links):",
                            eingabe))
            return;
        infox = zahlNachLeerzeichen(eingabe);
    }
    const bool nummern =
        ui::messageDlg("Wollen Sie Verzeichniss u. Titelnummern mit drucken?\n\r\n\r(ist nur f\xFCr einige mobile "
                       "MP3Player n\xFCtzlich)",
                       ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes;
    // Asked before the job starts, so that its warning never stands over a
    // half-sent document.
    std::string spiellaenge;
    gesamtlaenge(spiellaenge);

    ui::TPrinter& printer = ui::Printer();
    printer.Title = "Sonbrix-Suchergebnis";
    if (!printer.BeginDoc()) {
        ui::messageDlg("Der Druckauftrag konnte nicht gestartet werden.", ui::MsgType::Error, ui::mbOK);
        return;
    }
    const double mmX = printer.PageWidth() / 210.0;
    const double mmY = printer.PageHeight() / 297.0;
    auto textout = [&](double x, double y, const std::string& s) { printer.TextOut(px(x, mmX), px(y, mmY), s); };

    printer.setFont("Times new Roman", 16, true);
    if (maininfo && maininfo->Image1) {
        const int l = px(10, mmX), t = px(10, mmY);
        printer.StretchDraw(l, t, l + px(16, mmX), t + px(16, mmY), *maininfo->Image1);
    }
    textout(30, 10, "Sonbrix Suchergebnis");
    textout(30, 20, "Suchbegriff: \"" + letztersuchbegriff + "\"");

    printer.setFont("Times new Roman", 12, false);
    int y = 35;
    int ordnernummer = 0, titelnummer = 0;
    std::string letzterordner = "???";
    const int zeilen = Stringgrid1->rowCount();
    for (int r = 0; r < zeilen; ++r) {
        const std::string ordner = txt::trim(strupper1(FilePath2path(StringGrid2->cell(0, r))));
        if (ordner != txt::trim(strupper1(letzterordner))) {
            letzterordner = ordner;
            ++ordnernummer;
            titelnummer = 0;
        }
        ++titelnummer;
        const std::string suffix =
            nummern ? " A" + std::to_string(ordnernummer) + "T" + std::to_string(titelnummer) : std::string();
        textout(10, y, Stringgrid1->cell(0, r) + suffix);
        if (einstellungen.AlseigeneSpalte) textout(infox, y, Stringgrid1->cell(1, r) + suffix);
        y += kZeilenabstand;
        if (y >= kSeitenende) {
            printer.NewPage();
            y = kSeitenanfang;
        }
    }
    // The footer stays together: when its last line would fall below the
    // printable height, all three lines go to a new page.
    if (y + 2 * kZeilenabstand >= kSeitenende) {
        printer.NewPage();
        y = kSeitenanfang;
    }
    textout(10, y, "----");
    textout(10, y + 6, "Anzahl der Titel: " + std::to_string(zeilen));
    textout(10, y + 12, "Spiell\xE4nge: " + spiellaenge);
    printer.EndDoc();
}
