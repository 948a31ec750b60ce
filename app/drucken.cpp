// Printing the result list on an A4 sheet laid out in millimetres.
#include "app/mainunit.h"

#include "app/maininfo_unit.h"
#include "ui/dialogs.h"
#include "ui/printer.h"

#include <cmath>
#include <string>

namespace {

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// The leading whole number of a text: blanks skipped, up to the first
// character that is no digit; 0 when there is none.
int fuehrendeZahl(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > 100000) v = 100000; // far beyond the sheet; keeps the pixel position in range
    }
    return static_cast<int>(v);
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
        infox = fuehrendeZahl(eingabe);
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
        const std::string ordner = trimmed(strupper1(FilePath2path(StringGrid2->cell(0, r))));
        if (ordner != trimmed(strupper1(letzterordner))) {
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
