// The equal-size search: its start button, the two passes under the status
// window and the hand-over of the findings to the review.
#include "maintenance/spezialfunktionen_unit.h"

#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "maintenance/groessenvergleich.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/filelists.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {
constexpr const char* kCrumb = "gleiche Dateigr\xF6\xDF" "en suchen: ";
} // namespace

void Tspezialfunktionen::dateigroessenvergleichen_startClick() {
    // Every finding of this search is shown: nothing is deleted unasked.
    if (!startvorbereiten(kFrageLang, {}, [this] { Automatik->setChecked(false); })) return;
    // A review still open shows findings that are about to go.
    pruefungschliessen();
    StringGrid3->setColCount(6);
    StringGrid3->setRowCount(1);
    StringGrid3->clearCells();

    Tstatusframe& status = *statusframe;
    status.setCaption("Dateigr\xF6\xDF" "en einlesen");
    status.Show();
    status.setaktion("Dateig\xF6\xDF" "en einlesen"); // sic, as the window has always said
    const int zeilen = StringGrid2->rowCount();
    std::vector<std::string> pfade(static_cast<size_t>(zeilen));
    std::vector<int64_t> groessen(static_cast<size_t>(zeilen), -1);
    std::vector<std::optional<plat::FileIdentity>> ident(static_cast<size_t>(zeilen));
    for (int i = 0; i < zeilen; ++i) {
        const std::string pfad = StringGrid2->cell(0, i);
        if (!status.pos(i, zeilen, pfad, false)) {
            abbrechen();
            return;
        }
        if (i == 0) verzeichnislauf::uebergangeneProtokollieren(status, uebergangen);
        Mainform->Debug(std::string(kCrumb) + "(einlesen) " + pfad);
        // A name the platform cannot open counts as missing, and is said.
        if (nameNichtLesbar(pfad)) {
            plat::FileHandle h;
            if (!h.open(pfad, plat::FileHandle::Read))
                status.addlog(pfad, std::string(gleichegroesse::kLesefehler) + " " + plat::lastErrorText());
        }
        try {
            groessen[static_cast<size_t>(i)] = gleichegroesse::groesse(pfad, &ident[static_cast<size_t>(i)]);
        } catch (const ui::EInOutError& e) {
            // A file that is there but cannot be opened ends the search.
            status.closeframe();
            ui::handleException(e);
            return;
        }
        StringGrid2->setCell(1, i, std::to_string(groessen[static_cast<size_t>(i)]));
        pfade[static_cast<size_t>(i)] = pfad;
    }

    Mainform->Debug(std::string(kCrumb) + "(vergleichen)");
    status.setCaption("\xDC" "berpr\xFC" "fe Dateigr\xF6\xDF" "en");
    status.Show();
    // The sizes as the list holds them.
    for (int i = 0; i < zeilen; ++i)
        groessen[static_cast<size_t>(i)] = plat::text::leadingSignedDigits(StringGrid2->cell(1, i), INT64_MAX);
    const gleichegroesse::Rueckmeldung r{
        [&status](int i, int n, std::string_view pfad, bool exp) { return status.pos(i, n, pfad, exp); },
        [&status](std::string_view a) { status.setaktion(a); },
        [](std::string_view c) { Mainform->Debug(c); },
        [&status](std::string_view d, std::string_view t) { status.addlog(d, t); }};
    std::vector<gleichegroesse::Paar> paare;
    if (!gleichegroesse::paareSuchen(pfade, groessen, inhaltpruefen->checked(), r, paare, &ident)) {
        abbrechen();
        return;
    }
    // One row per pair, each file with its size text twice (in place of the
    // display name), and the empty row that ends the list.
    StringGrid3->beginUpdate();
    StringGrid3->setRowCount(static_cast<int>(paare.size()) + 1);
    StringGrid3->clearCells();
    for (size_t k = 0; k < paare.size(); ++k) {
        const std::string& p1 = StringGrid2->cell(0, paare[k].erste);
        const std::string& g1 = StringGrid2->cell(1, paare[k].erste);
        const std::string& p2 = StringGrid2->cell(0, paare[k].zweite);
        const std::string& g2 = StringGrid2->cell(1, paare[k].zweite);
        StringGrid3->rowRef(static_cast<int>(k)) = {p1, g1, g1, p2, g2, g2};
    }
    StringGrid3->endUpdate();
    status.abgeschlossen();
    pruefungstarten();
}
