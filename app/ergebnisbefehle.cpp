// Commands of the result list on the current entry: its folder in the file
// manager, and the key of the fast copy.
#include "app/mainunit.h"
#include "app/shellwarnung.h"

#include "platform/shellopen.h"
#include "ui/shortcut.h"

namespace {

std::string gross(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

void TMainform::ergebnisbefehleanlegen() {
    ui::addShortcut(*this, 'K', true, [this] { FastcopyExecute(); });
}

void TMainform::Verzeichnis1Click() {
    if (!ergebnisvorhanden()) return;
    const std::string path = TMainform::specialtrim(StringGrid2->cell(0, Stringgrid1->row()));
    if (path.empty()) return;
    const std::string ordner =
        gross(TMainform::specialtrim(path.substr(0, 7))) == "HTTP://" ? einstellungen.DOWNLOADDIR : FilePath2path(path);
    // Always on this computer: the folder is for the user in front of it.
    shellopenwarnung(plat::shellExecute(0, "Open", "Explorer", "\"" + ordner + "\"", "", plat::SW_SHOW),
                     "Der Ordner '" + ordner + "'");
}
