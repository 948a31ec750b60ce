// Commands of the result list on the current entry: its folder in the file
// manager, and the key of the fast copy.
#include "app/mainunit.h"
#include "app/shellwarnung.h"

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
    shellopenwarnung(plat::shellExecute(0, "Open", "Explorer", "\"" + ordner + "\"", "", plat::SW_SHOW),
                     "Der Ordner '" + ordner + "'");
}
