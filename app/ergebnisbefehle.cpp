// Commands of the result list that act on the current entry's file: its
// folder in the file manager, and the one-key copy into a fixed folder.
#include "app/mainunit.h"

#include "platform/files.h"
#include "platform/shellopen.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <cmath>

namespace {

std::string getrimmt(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return std::string(s.substr(b, e - b));
}

std::string gross(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

const char* const kSchnellkopie = "Schnellkopierfunktion:\n\r";

} // namespace

void TMainform::ergebnisbefehleanlegen() {
    ui::addShortcut(this, "Ctrl+K", [this] { FastcopyExecute(); });
}

void TMainform::Verzeichnis1Click() {
    if (!ergebnisvorhanden()) return;
    const std::string path = getrimmt(StringGrid2->cell(0, Stringgrid1->row()));
    if (path.empty()) return;
    const std::string ordner =
        gross(getrimmt(path.substr(0, 7))) == "HTTP://" ? einstellungen.DOWNLOADDIR : FilePath2path(path);
    // Always on this computer: the folder is for the user in front of it.
    plat::shellExecute(0, "Open", "Explorer", "\"" + ordner + "\"", "", plat::SW_SHOW);
}

void TMainform::FastcopyExecute() {
    if (!einstellungen.FASTCOPY_aktiv) return;
    const int r = Stringgrid1->row();
    if (getrimmt(Stringgrid1->cell(0, r)).empty()) {
        ui::messageDlg(std::string(kSchnellkopie) +
                           "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen bevor Sie diese kopieren "
                           "k\xF6nnen!",
                       ui::MsgType::Information, ui::mbOK);
        return;
    }
    std::string path = StringGrid2->cell(0, r);
    if (!checktodownload(path)) return;
    if (!plat::directoryExists(einstellungen.FASTCOPY_Ziel)) {
        ui::messageDlg(std::string(kSchnellkopie) + "Das angegebene Zielverzeichnis existiert nicht!",
                       ui::MsgType::Information, ui::mbOK);
        return;
    }
    bittewarten->setLeft(static_cast<int>(std::nearbyint(width() / 2.0 - bittewarten->width() / 2.0)));
    bittewarten->setTop(static_cast<int>(std::nearbyint(height() / 2.0 - bittewarten->height() / 2.0 + 25)));
    bittewarten->show();
    bittewarten->bringToFront();
    bittewarten->repaint();
    const std::string ziel = einstellungen.FASTCOPY_Ziel + "\\" + FilePath2file(path);
    // Never over an existing file.
    if (!plat::copyFile(path, ziel, true))
        ui::messageDlg("Fehler beim kopieren der Datei nach " + ziel, ui::MsgType::Warning, ui::mbOK);
    bittewarten->hide();
}
