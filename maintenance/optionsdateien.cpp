// The special-functions option files ("*.smk" and the snapshot
// "debug2.tmp"): one complete option set of the window, saved and loaded.
#include "app/mainunit.h"
#include "app/verzeichniswahl_unit.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/spezialkonfig.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <stdexcept>

namespace txt = plat::text;

// Builds the whole option set as text in six sections, plus the one spelled 'Sepezial4';
// konfigladen applies it back after spezialkonfig::lesen has parsed it into a Satz. The ignore
// dialog and Zusatzoptionen must exist, while the chosen folders are written only when the folder
// chooser exists.
std::string Tspezialfunktionen::konfigtext() const {
    spezialkonfig::Schreiber w;
    w.abschnitt("Spezial1");
    int n = 0;
    // Numbered from 1: the first folder is Verz1.
    if (verzeichniswahl)
        for (const std::string& v : verzeichniswahl->seldirbackup->items()) w.wert("Verz" + std::to_string(++n), v);
    // The count restarts, so the preferred folders go from bevVerz1.
    n = 0;
    for (const std::string& l : loeschlaufwerke->lines()) w.wert("bevVerz" + std::to_string(++n), l);
    w.wert("automatik", Automatik->checked());
    w.wert("bevorzugen", loeschlaufw->checked());
    // The same box is written again as ueberschreiben in Spezial3; when loading, that later key is
    // the one that stays set.
    w.wert("Tagsueberschreiben", ueberschreiben->checked());
    w.wert("ignorieren", ignorieren->CheckBox1->checked());
    w.wert("ignore1", ignorieren->Edit1->text());
    w.wert("ignore2", ignorieren->Edit2->text());
    w.wert("ignore3", ignorieren->Edit3->text());
    w.wert("ignore4", ignorieren->Edit4->text());
    w.wert("ignore5", ignorieren->Edit5->text());
    w.wert("ignore6", ignorieren->Edit6->text());
    w.wert("proz", Zusatzoptionen->prozein->text());
    w.wert("mingroe", Zusatzoptionen->mingroeein->text());
    w.wert("Reihenfolge", Zusatzoptionen->reihenfolgeja->checked());
    w.wert("Plausibel", Zusatzoptionen->plausibilitaetspruefungja->checked());
    w.wert("Plausibel2", Zusatzoptionen->plausibilitaetspruefung2ja->checked());

    w.abschnitt("Spezial2");
    w.wert("Trenn1", trennzeichen1->text());
    w.wert("Trenn2", trennzeichen2->text());
    w.wert("Trenn3", trennzeichen3->text());
    w.wert("Trenn4", trennzeichen4->text());
    w.wert("Minzeichen", mindestanzzeichen->text());
    w.wert("zielverzeingabe2", zielverzeingabe_2->text());
    w.wert("usequell2", usequell_check2->checked());

    w.abschnitt("Spezial3");
    // The lists are stored by position, not by text, so a changed entry order changes what a file
    // loads.
    w.wert("Wahl1", wahl1->itemIndex());
    w.wert("Wahl2", wahl2->itemIndex());
    w.wert("Wahl3", wahl3->itemIndex());
    w.wert("Wahl4", wahl4->itemIndex());
    w.wert("Sep1", Separator1->text());
    w.wert("Sep2", separator2->text());
    w.wert("Sep3", separator3->text());
    w.wert("Wahlsonst", wahlsonst->itemIndex());
    w.wert("ueberschreiben", ueberschreiben->checked());
    w.wert("id3v2erstellen", id3v2erstellen->checked());
    w.wert("id3v2loeschen", id3v2loeschen->checked());

    w.abschnitt("Spezial4");
    w.wert("Wahl1", n_wahl1->itemIndex());
    w.wert("Wahl2", n_wahl2->itemIndex());
    w.wert("Wahl3", n_wahl3->itemIndex());
    w.wert("Wahl4", n_wahl4->itemIndex());
    w.wert("Pretext", n_pretext->text());
    w.wert("Sep1", n_separator1->text());
    w.wert("Sep2", n_separator2->text());
    w.wert("Sep3", n_separator3->text());
    w.wert("auch_wenn_nicht_alle", auch_wenn_nicht_alle->checked());
    w.wert("nur_dateinamensrep", nur_dateinamensrep->checked());

    // The section name as the files have always spelled it.
    w.abschnitt("Sepezial4");
    w.wert("nur_dateinamensrep_zeichen", nur_dateinamensrep_zeichen->text());

    w.abschnitt("Spezial5");
    // Sort is stored by position too.
    w.wert("Sort", ID3_sort->itemIndex());
    w.wert("zielverzeingabe1", zielverzeingabe_1->text());
    w.wert("usequell1", usequell_check1->checked());

    w.abschnitt("Spezial6");
    w.wert("inhaltpruefen", inhaltpruefen->checked());
    // The text is moved out of the local writer.
    return std::move(w.text);
}

// Replaces filename; the warning for a failed replace names the file as one that could not be
// deleted.
void Tspezialfunktionen::dosavekonfig(const std::string& filename) {
    konfigschreiben(filename, "Fehler beim L\xF6schen der Datei:\n\r" + filename);
}

// Logs the save first; the caller chooses the message shown when the old file cannot be replaced.
void Tspezialfunktionen::konfigschreiben(const std::string& filename, const std::string& ersetzfehler) {
    if (Mainform) Mainform->Debug("Speichern einer Konfiguration f\xFCr das Spezialfunktionenmen\xFC");
    // Written beside the old file and renamed over it: a failure leaves the
    // old option set whole.
    switch (spezialkonfig::schreiben(filename, konfigtext())) {
    case spezialkonfig::Ergebnis::Ok:
        return;
    case spezialkonfig::Ergebnis::Ersetzfehler:
        // The old file cannot be replaced; it stays as it was.
        ui::messageDlg(ersetzfehler, ui::MsgType::Warning, ui::mbOK);
        return;
    // Only a failed write throws, with the system's last error text; the exception propagates out
    // of dosavekonfig and SpeichernClick.
    case spezialkonfig::Ergebnis::Schreibfehler:
        throw std::runtime_error("Fehler beim Schreiben der Datei:\n\r" + filename + "\n\r" + plat::lastErrorText());
    }
}

void Tspezialfunktionen::SpeichernClick() {
    std::string name;
    // A cancelled dialog saves nothing; the dialog opens in the program folder's Konfigs.
    if (!ui::saveFileDialog("", "Sonbrix - Spezialmen\xFCkonfig|*.smk", programmverzeichnis + "\\Konfigs", name))
        return;
    // The dialog's default extension.
    const size_t punkt = name.find_last_of(".\\");
    if (punkt == std::string::npos || name[punkt] != '.') name += ".smk";
    // Without the main window there is no overwrite question.
    if (Mainform && Mainform->Fileexists2(name)) {
        if (ui::messageDlg("Wollen Sie die vorhandene Datei \xFC" "berschreiben?", ui::MsgType::Confirmation,
                           ui::mbYesNo) != ui::mrYes)
            return;
    }
    konfigschreiben(name, "Fehler beim \xFC" "berschreiben der Datei!");
}

void Tspezialfunktionen::LadenClick() {
    std::string name;
    // A cancelled dialog loads nothing and leaves every control as it was.
    if (!ui::openFileDialog("", "Sonbrix - Spezialmen\xFCkonfig|*.smk", programmverzeichnis + "\\Konfigs", name))
        return;
    if (Mainform) Mainform->B_SpezialClick();
    konfigladen(name);
}

void Tspezialfunktionen::konfigladen(const std::string& filename) {
    std::string data;
    // A file that cannot be read loads as one without keys.
    plat::readFile(filename, data);
    if (Mainform) Mainform->Debug("Laden einer Konfiguration f\xFCr das Spezialfunktionenmen\xFC");
    const spezialkonfig::Satz z = spezialkonfig::lesen(data);

    auto fehlt = [](const std::string& ordner) {
        ui::messageDlg("Verzeichnis " + ordner + "\n\rexistiert nicht !", ui::MsgType::Warning, ui::mbOK);
    };
    // The saved folders replace the chooser's list; each one is added by the chooser's own ok
    // step, one at a time.
    verzeichniswahl->seldirbackup->clearItems();
    for (const auto& o : z.verzeichnisse) {
        // This is set before the existence test, so even a missing folder's flag is left in the
        // box, and the last folder's flag is the one that remains.
        verzeichniswahl->mitunterverz->setChecked(o.unterordner);
        if (!plat::directoryExists(o.pfad)) {
            fehlt(o.pfad);
            continue;
        }
        // Read as the chooser's "Ok" reads it.
        spezialverzeichniswahl = true;
        // The chooser is shown before its directory is set and its ok step runs.
        verzeichniswahl->Show();
        verzeichniswahl->DirectoryListBox1->setDirectory(o.pfad);
        verzeichniswahl->okClick();
    }
    // Missing preferred folders are warned about and dropped; the rest keep their saved order.
    loeschlaufwerke->clear();
    for (const std::string& o : z.bevorzugt) {
        if (plat::directoryExists(o)) loeschlaufwerke->add(o);
        else fehlt(o);
    }

    Automatik->setChecked(z.automatik);
    // The handler is run by hand once the box holds the loaded state.
    AutomatikClick();
    loeschlaufw->setChecked(z.bevorzugen);
    // Overwritten further down when the Spezial3 value is loaded.
    ueberschreiben->setChecked(z.tagsueberschreiben);
    ignorieren->CheckBox1->setChecked(z.ignorieren);
    ui::TEdit* const worte[6] = {ignorieren->Edit1.get(), ignorieren->Edit2.get(), ignorieren->Edit3.get(),
                                 ignorieren->Edit4.get(), ignorieren->Edit5.get(), ignorieren->Edit6.get()};
    // The six words fill the six edits in order.
    for (int i = 0; i < 6; ++i) worte[i]->setText(z.ignore[static_cast<size_t>(i)]);
    TZusatzoptionen& zo = *Zusatzoptionen;
    zo.prozein->setText(z.proz);
    zo.mingroeein->setText(z.mingroe);
    // The yes buttons are stored; each partner gets the opposite state.
    auto paar = [](ui::TRadioButton& ja, ui::TRadioButton& nein, bool an) {
        if (an) ja.setChecked(true);
        else nein.setChecked(true);
    };
    paar(*zo.reihenfolgeja, *zo.reihenfolgenein, z.reihenfolge);
    paar(*zo.plausibilitaetspruefungja, *zo.plausibilitaetspruefungnein, z.plausibel);
    paar(*zo.plausibilitaetspruefung2ja, *zo.plausibilitaetspruefung2nein, z.plausibel2);

    ui::TEdit* const trenn[4] = {trennzeichen1.get(), trennzeichen2.get(), trennzeichen3.get(), trennzeichen4.get()};
    for (int i = 0; i < 4; ++i) trenn[i]->setText(z.trenn[static_cast<size_t>(i)]);
    mindestanzzeichen->setText(z.minzeichen);
    zielverzeingabe_2->setText(z.zielverzeingabe2);
    usequell_check2->setChecked(z.usequell2);

    // One row of lists: separators off, later lists blank, then each list
    // with its choice rule, and only then the separator texts.
    auto reihe = [&](bool dateinamen, const std::array<int, 4>& pos, const std::array<std::string, 3>& seps) {
        ui::TComboBox* const listen[4] = {
            dateinamen ? n_wahl1.get() : wahl1.get(), dateinamen ? n_wahl2.get() : wahl2.get(),
            dateinamen ? n_wahl3.get() : wahl3.get(), dateinamen ? n_wahl4.get() : wahl4.get()};
        ui::TEdit* const trenner[3] = {dateinamen ? n_separator1.get() : Separator1.get(),
                                       dateinamen ? n_separator2.get() : separator2.get(),
                                       dateinamen ? n_separator3.get() : separator3.get()};
        for (ui::TEdit* e : trenner) {
            e->setEnabled(false);
            e->setFillColor(0xC0C0C0);
        }
        // Lists 2 to 4 are reset to entry 0 before any list takes its value, so each change
        // handler below runs while the lists after it are still reset.
        for (int j = 1; j < 4; ++j) listen[j]->setItemIndex(0);
        listen[0]->setItemIndex(pos[0]);
        listen[1]->setItemIndex(pos[1]);
        // Each of lists 2 to 4 runs its change handler right after it is set; list 1 runs none.
        dateinamen ? n_wahl2Change() : wahl2Change();
        listen[2]->setItemIndex(pos[2]);
        dateinamen ? n_wahl3Change() : wahl3Change();
        listen[3]->setItemIndex(pos[3]);
        dateinamen ? n_wahl4Change() : wahl4Change();
        // Only the name row has a prefix.
        if (dateinamen) n_pretext->setText(z.pretext);
        // Written last, after the handlers, so the saved separator texts are what the edits end
        // with.
        for (int j = 0; j < 3; ++j) trenner[j]->setText(seps[static_cast<size_t>(j)]);
    };
    // The split row (wahl1 to wahl4, Separator1 to separator3) loads first, and the name row
    // (n_wahl1 to n_wahl4, n_separator1 to n_separator3) after it.
    reihe(false, z.wahl, z.sep);
    wahlsonst->setItemIndex(z.wahlsonst);
    // This value stands, replacing the Tagsueberschreiben one set above.
    ueberschreiben->setChecked(z.ueberschreiben);
    id3v2erstellen->setChecked(z.id3v2erstellen);
    id3v2loeschen->setChecked(z.id3v2loeschen);

    reihe(true, z.nwahl, z.nsep);
    auch_wenn_nicht_alle->setChecked(z.auchwennnichtalle);
    nur_dateinamensrep->setChecked(z.nurdateinamensrep);
    nur_dateinamensrep_zeichen->setText(z.nurdateinamensrepzeichen);

    ID3_sort->setItemIndex(z.sort);
    zielverzeingabe_1->setText(z.zielverzeingabe1);
    usequell_check1->setChecked(z.usequell1);
    inhaltpruefen->setChecked(z.inhaltpruefen);

    // Set last, after every control has been filled.
    geladenekonfig->setCaption(TMainform::FilePath2file(filename));
}
