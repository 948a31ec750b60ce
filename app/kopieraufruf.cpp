// The result list's copy commands: the copy/move window for the current,
// the marked or all rows, and the one-key copy into a fixed folder.
#include "app/mainunit.h"

#include "app/dateicopy_unit.h"
#include "mp3info/getlength.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <cmath>
#include <exception>

namespace {

namespace txt = plat::text;

using ui::information;

} // namespace

void TMainform::MP3skopieren1Click() {
    if (!ergebnisvorhanden()) return;
    // The reader writes into the result lists, which a move changes; the
    // next search starts it again.
    Debug("Thread 01:3 stoppen");
    if (getlengththread) getlengththread->anhalten();
    Debug("MP3s kopieren/verschieben Men\xFC" "aufruf: ");
    TDateicopy& d = *Dateicopy;
    d.changeMP3Index->setChecked(false);
    d.changeMP3Index->setEnabled(false);
    d.Kopieren->setChecked(true);
    d.nuraktuelles->setChecked(true);
    d.nuraktuellesClick();
    d.ShowModal();
}

void TMainform::FastcopyExecute() {
    const TEinstellungen& e = einstellungen;
    if (!e.FASTCOPY_aktiv) return;
    const int r = Stringgrid1->row();
    if (txt::trim(Stringgrid1->cell(0, r)).empty()) {
        information("Schnellkopierfunktion:\n\rSie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen bevor Sie "
                    "diese kopieren k\xF6nnen!");
        return;
    }
    std::string path = StringGrid2->cell(0, r);
    if (!checktodownload(path)) return;
    if (!plat::directoryExists(e.FASTCOPY_Ziel)) {
        information("Schnellkopierfunktion:\n\rDas angegebene Zielverzeichnis existiert nicht!");
        return;
    }
    bittewarten->setLeft(static_cast<int>(std::nearbyint(width() / 2.0 - bittewarten->width() / 2.0)));
    bittewarten->setTop(static_cast<int>(std::nearbyint(height() / 2.0 - bittewarten->height() / 2.0 + 25)));
    bittewarten->show();
    bittewarten->bringToFront();
    bittewarten->repaint();
    struct Verbergen {
        ui::TPanel& p;
        ~Verbergen() { p.hide(); }
    } verbergen{*bittewarten};

    // A folder stored with its final backslash gets no second one.
    const std::string& ziel = e.FASTCOPY_Ziel;
    const std::string target =
        ziel + (!ziel.empty() && ziel.back() == '\\' ? "" : "\\") + FilePath2file(path);
    try {
        if (!plat::copyFile(path, target, true))
            ui::messageDlg("Fehler beim kopieren der Datei nach " + target, ui::MsgType::Warning, ui::mbOK);
    } catch (const std::exception& ex) {
        ui::messageDlg("Fehler beim kopieren der Datei nach " + target + "\n\r" + ex.what(), ui::MsgType::Warning,
                       ui::mbOK);
    }
}
