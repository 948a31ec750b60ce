// Commands of the result list on the current entry: its folder in the file
// manager, deleting its file, and the key of the fast copy.
#include "app/mainunit.h"
#include "app/shellwarnung.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/spezialseite.h"
#include "mp3info/getlength.h"

#include "platform/shellopen.h"
#include "platform/text.h"
#include "ui/shortcut.h"

namespace txt = plat::text;

void TMainform::ergebnisbefehleanlegen() {
    ui::addShortcut(*this, 'K', true, [this] { FastcopyExecute(); });
}

void TMainform::Verzeichnis1Click() {
    if (!ergebnisvorhanden()) return;
    const std::string path = TMainform::specialtrim(StringGrid2->cell(0, Stringgrid1->row()));
    if (path.empty()) return;
    const std::string ordner = txt::upperAscii(TMainform::specialtrim(path.substr(0, 7))) == "HTTP://"
                                   ? einstellungen.DOWNLOADDIR
                                   : FilePath2path(path);
    // Always on this computer: the folder is for the user in front of it.
    const std::string was = "Der Ordner '" + ordner + "'";
    shellopenwarnung(
        plat::shellExecute(0, "Open", "Explorer", "\"" + ordner + "\"", "", plat::SW_SHOW, spaeterewarnung(was)), was);
}

void TMainform::MP3lschen1Click() {
    if (!ergebnisvorhanden()) return;
    // The reader writes into the result lists, which the deletion rebuilds.
    Debug("Thread 01:2 stoppen");
    if (getlengththread) getlengththread->anhalten();
    std::string path = StringGrid2->cell(0, Stringgrid1->row());
    Debug("MP3 l\xF6schen: " + path);
    if (!checktodownload(path)) return;
    // From the result list a file is always deleted, never marked.
    spezialseite::automatikaus();
    hauptlisteloeschen = true;
    if (!dateiloeschen) return;
    dateiloeschen->Label2->setCaption(path);
    dateiloeschen->ShowModal();
    // Closed by its close box: the request ends here too, so that a later
    // deletion from the review is not taken for one of the result list.
    hauptlisteloeschen = false;
}
