// Printing the result list on an A4 sheet laid out in millimetres.
#include "app/mainunit.h"

#include "app/maininfo_unit.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/printer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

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
constexpr int kInfospalte = 180;
// The information column is never offered further left than this: the
// titles keep the most of the line, and what is wider still breaks.
constexpr int kInfospalteMindestens = 100;

// `text` in lines that fit into `breite` pixels in the printer's font:
// broken at the last blank that fits, else within the word. Nothing is cut
// off. A room narrower than one letter takes the text as it is.
std::vector<std::string> umbrechen(const ui::TPrinter& printer, const std::string& text, int breite) {
    if (breite <= 0 || printer.TextWidth(text) <= breite || printer.TextWidth("W") > breite) return {text};
    std::vector<std::string> zeilen;
    std::string_view rest = text;
    while (!rest.empty() && printer.TextWidth(rest) > breite) {
        // The longest start that fits; one character at least.
        size_t lo = 1, hi = rest.size();
        while (lo < hi) {
            const size_t mitte = (lo + hi + 1) / 2;
            if (printer.TextWidth(rest.substr(0, mitte)) <= breite) lo = mitte;
            else hi = mitte - 1;
        }
        // A blank right after that start ends a word too.
        size_t schnitt = lo;
        const size_t blank = rest.substr(0, lo + 1).find_last_of(' ');
        if (blank != std::string_view::npos && rest.substr(0, blank).find_first_not_of(' ') != std::string_view::npos)
            schnitt = blank;
        std::string_view zeile = rest.substr(0, schnitt);
        while (!zeile.empty() && zeile.back() == ' ') zeile.remove_suffix(1);
        zeilen.emplace_back(zeile);
        rest.remove_prefix(schnitt);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    }
    if (!rest.empty()) zeilen.emplace_back(rest);
    return zeilen;
}

} // namespace

void TMainform::MP3ListeDrucken1Click() {
    if (!ergebnisvorhanden()) return;
    printlist();
}

void TMainform::printlist() {
    ui::TPrintDialog PrintDialog1;
    if (!PrintDialog1.Execute()) return;
    ui::TPrinter& printer = ui::Printer();
    int infox = kInfospalte;
    if (einstellungen.AlseigeneSpalte) {
        // Offered so that the widest information ends within the printable
        // area (a printer's area is narrower than the sheet).
        printer.setFont("Times new Roman", 12, false);
        const double mm = printer.PageWidth() / 210.0;
        int breiteste = 0;
        for (int r = 0; r < Stringgrid1->rowCount(); ++r)
            breiteste = std::max(breiteste, printer.TextWidth(Stringgrid1->cell(1, r)));
        const int passt = static_cast<int>(std::floor((printer.PageWidth() - breiteste) / mm)) - 1;
        std::string eingabe = std::to_string(std::clamp(passt, kInfospalteMindestens, kInfospalte));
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
        // A text that does not fit before the information column or the
        // page's edge goes on in the lines below, so nothing is cut off.
        const bool spalte = einstellungen.AlseigeneSpalte;
        const int rand = printer.PageWidth();
        const int titelende = spalte && infox > 12 ? px(infox - 2, mmX) : rand;
        const std::vector<std::string> titel = umbrechen(printer, Stringgrid1->cell(0, r) + suffix, titelende - px(10, mmX));
        const std::vector<std::string> info =
            spalte ? umbrechen(printer, Stringgrid1->cell(1, r) + suffix, rand - px(infox, mmX)) : std::vector<std::string>();
        for (size_t i = 0; i < std::max(titel.size(), info.size()); ++i) {
            if (i < titel.size()) textout(10, y, titel[i]);
            if (i < info.size()) textout(infox, y, info[i]);
            y += kZeilenabstand;
            if (y >= kSeitenende) {
                printer.NewPage();
                y = kSeitenanfang;
            }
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
