// The duplicate search of the special-functions window: names, sizes and
// pairs in three passes under the status window, then the review.
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "maintenance/doppeltevergleich.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/journalsperre.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/undojournal.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "platform/fileident.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/filelists.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace txt = plat::text;

double Tspezialfunktionen::vergl1(std::string_view s1, std::string_view s2, bool ordered) {
    return doppelte::vergl1(s1, s2, ordered);
}
bool Tspezialfunktionen::Plausibel1(std::string_view s1, std::string_view s2) { return doppelte::plausibel1(s1, s2); }
bool Tspezialfunktionen::Plausibel2(std::string_view s1, std::string_view s2) { return doppelte::plausibel2(s1, s2); }
std::string endmarkenentfernen(std::string_view t) { return doppelte::endmarkenentfernen(t); }

namespace {

// The match percentage: a decimal number with a point; nothing else.
std::optional<double> dezimalzahl(std::string_view s) {
    const std::string t = txt::trim(s);
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    size_t ziffern = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++ziffern;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++ziffern;
    }
    if (ziffern == 0 || i != t.size()) return std::nullopt;
    // from_chars reads the point whatever locale the program runs under;
    // strtod would stop at it under a German one.
    const char* anfang = t.data() + (t[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(anfang, t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The size limit in KB: a whole number.
std::optional<long long> ganzzahl(std::string_view s) {
    const std::string t = txt::trim(s);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i >= t.size() || t.size() - i > 15) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::strtoll(t.c_str(), nullptr, 10);
}

// The size of a file read by opening it for reading only; a file that
// exists and cannot be opened ends the search with the system's error.
long long dateigroesse(const std::string& pfad) {
    plat::FileHandle h;
    if (!h.open(pfad, plat::FileHandle::Read)) {
        const int code = errno;
        throw ui::EInOutError(code, plat::lastErrorText());
    }
    const long long s = h.size();
    if (s < 0) {
        const int code = errno;
        throw ui::EInOutError(code, plat::lastErrorText());
    }
    return s;
}

// Appends a finding and keeps the one empty row at the end.
void trefferAnhaengen(ui::TStringGrid& g, std::vector<std::string> zeile) {
    zeile.resize(6);
    const int r = g.rowCount() - 1;
    g.setRowCount(r + 2);
    for (int c = 0; c < 6; ++c) g.setCell(c, r, std::move(zeile[static_cast<size_t>(c)]));
}

} // namespace

void Tspezialfunktionen::doppeltefinden_startClick() {
    TZusatzoptionen& z = *Zusatzoptionen;
    std::optional<double> prozent;
    std::optional<long long> kb;
    const bool weiter = startvorbereiten(kFrageLang, [&] {
        prozent = dezimalzahl(z.prozein->text());
        kb = ganzzahl(z.mingroeein->text());
        // A value that is no number counts as missing.
        if (!prozent || !kb) {
            ui::messageDlg("Bitte Eingabe vervollst\xE4ndigen", ui::MsgType::Information, ui::mbOK);
            return false;
        }
        // Only an empty first line is refused; one of blanks is taken as it stands.
        if (loeschlaufw->checked() && (loeschlaufwerke->lines().empty() || loeschlaufwerke->lines()[0].empty())) {
            ui::messageDlg("Bitte Laufwerk f\xFCr bevorzugtes l\xF6schen eingeben!", ui::MsgType::Information, ui::mbOK);
            return false;
        }
        return true;
    }, [&] {
        const std::string journal = programmverzeichnis + "\\Undo.TMP";
        if (!TMainform::Fileexists2(journal)) return;
        if (ui::messageDlg("M\xF6" "chten Sie die Logfile der letzten Verarbeitung l\xF6schen ?",
                           ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
            return;
        if (!undojournal::entfernen(journal, undojournal::fenstersperre(journal)))
            ui::messageDlg("Fehler beim l\xF6schen der Datei Undo.TMP !", ui::MsgType::Warning, ui::mbOK);
    });
    if (!weiter) return;

    // A review still open shows findings that are about to go.
    pruefungschliessen();
    if (Mainform) Mainform->clearstringgrid(StringGrid3);
    StringGrid3->setColCount(6);
    const long long grenze = *kb * 1000;

    doppelte::Optionen o;
    o.prozent = *prozent;
    o.reihenfolge = z.reihenfolgeja->checked();
    o.plausibel1 = !z.plausibilitaetspruefungnein->checked();
    o.plausibel2 = !z.plausibilitaetspruefung2nein->checked();
    o.ignorieren = ignorieren->CheckBox1->checked();
    o.worte = {ignorieren->Edit1->text(), ignorieren->Edit2->text(), ignorieren->Edit3->text(),
               ignorieren->Edit4->text(), ignorieren->Edit5->text(), ignorieren->Edit6->text()};

    try {
        // Pass 1: the display names.
        bool ok = durchlauf("Lese MP3's - Bitte warten", "Daten einlesen", false, [&](int r, const std::string& pfad) {
            if (Mainform) Mainform->Debug("doppelte suchen (Phase1): " + pfad);
            if (!TMainform::Fileexists2(pfad)) return true;
            std::string title, artist, album, year, genre, comment, track;
            if (Mainform) Mainform->ReadHeaderall(pfad, title, artist, album, year, genre, comment, track);
            title = TMainform::norm(title, false);
            artist = TMainform::norm(artist, false);
            StringGrid2->setCell(1, r,
                                 title.empty() && artist.empty() ? TMainform::Name(pfad) : artist + " - " + title);
            return true;
        });
        if (!ok) return;

        // Pass 2: the files at or under the size limit.
        ok = durchlauf("\xDC" "berpr\xFC" "fe Dateigr\xF6\xDF" "en", "Dateigr\xF6\xDF" "en pr\xFC" "fen", false,
                       [&](int r, const std::string& pfad) {
                           if (Mainform) Mainform->Debug("doppelte suchen (Phase2): " + pfad);
                           if (!TMainform::Fileexists2(pfad)) return true;
                           const long long s = dateigroesse(pfad);
                           if (s <= grenze) trefferAnhaengen(*StringGrid3, {pfad, StringGrid2->cell(1, r), std::to_string(s)});
                           return true;
                       });
        if (!ok) return;

        // Pass 3: the pairs.
        const int anzahl = StringGrid2->rowCount();
        std::vector<std::string> namen(static_cast<size_t>(anzahl)), pfade(static_cast<size_t>(anzahl));
        for (int r = 0; r < anzahl; ++r) {
            pfade[static_cast<size_t>(r)] = StringGrid2->cell(0, r);
            namen[static_cast<size_t>(r)] = StringGrid2->cell(1, r);
        }
        statusframe->setCaption("Suche nach doppelten MP3's");
        statusframe->Show();
        std::vector<std::vector<std::string>> paare;
        ok = doppelte::paareSchnell(
            namen, o,
            [&](int i) {
                statusframe->setaktion("Daten vergleichen");
                if (!statusframe->pos(i, anzahl, pfade[static_cast<size_t>(i)], true)) return false;
                if (i == 0) verzeichnislauf::uebergangeneProtokollieren(*statusframe, uebergangen);
                if (Mainform) Mainform->Debug("doppelte suchen (Phase3): " + pfade[static_cast<size_t>(i)]);
                // Each pass is a run of the status window, which empties the
                // log of the one before; so a name the platform cannot open
                // goes to the tag reader here, in the last pass, and its
                // words for it stay in the log at the end.
                if (Mainform && nameNichtLesbar(pfade[static_cast<size_t>(i)])) {
                    std::string t, a, al, y, g, c, tr;
                    Mainform->ReadHeaderall(pfade[static_cast<size_t>(i)], t, a, al, y, g, c, tr);
                }
                return true;
            },
            [&](int i, int j) {
                const std::string& a = pfade[static_cast<size_t>(i)];
                const std::string& b = pfade[static_cast<size_t>(j)];
                if (!TMainform::Fileexists2(a) || !TMainform::Fileexists2(b)) return;
                // The same file entered twice (a folder read twice, or
                // reached by two paths) is no duplicate of itself.
                if (plat::sameFile(a, b)) return;
                paare.push_back({a, namen[static_cast<size_t>(i)], std::to_string(dateigroesse(a)), b,
                                 namen[static_cast<size_t>(j)], std::to_string(dateigroesse(b))});
            });
        if (!ok) {
            abbrechen();
            return;
        }
        StringGrid3->beginUpdate();
        for (auto& p : paare) trefferAnhaengen(*StringGrid3, std::move(p));
        StringGrid3->endUpdate();
        statusframe->abgeschlossen();
    } catch (const std::exception& e) {
        // The search ends with the system's message; no review starts.
        statusframe->Close();
        ui::handleException(e);
        return;
    }
    if (Mainform) Mainform->Debug("doppelte suchen (fertig) ");
    pruefungstarten();
}

void Tspezialfunktionen::optionen1Click() { Zusatzoptionen->ShowModal(); }
void Tspezialfunktionen::einschraenkungenClick() { ignorieren->ShowModal(); }

void Tspezialfunktionen::AutomatikClick() {
    const bool an = Automatik->checked();
    if (!an) loeschlaufw->setChecked(false);
    loeschlaufw->setEnabled(an);
    verz_hinzufuegen->setEnabled(an);
    memo_clear->setEnabled(an);
    loeschlaufwerke->setEnabled(an);
    label_lp->setEnabled(an);
    loeschlaufwerke->setFillColor(an ? 0xFFFFFF : 0xC0C0C0);
}

void Tspezialfunktionen::loeschlaufwClick() {
    if (loeschlaufw->checked() && !Automatik->checked())
        ui::messageDlg("Diese bevorzugten L\xF6schverzeichnisse werden nur in Verbindung\n\r"
                       "mit dem automatischen Umbenennen zu \"*.MP3(d)\" benutzt!",
                       ui::MsgType::Warning, ui::mbOK);
}
