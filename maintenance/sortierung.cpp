#include "maintenance/sortierung.h"

#include "app/mainunit.h"
#include "platform/fileident.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cerrno>

namespace sortierung {

namespace txt = plat::text;

Verschiebung verschieben(const std::string& von, const std::string& nach) {
    // A destination that is the source itself (a target folder among the
    // chosen ones) must not be copied onto and then deleted.
    if (plat::sameFile(von, nach)) return Verschiebung::SchonDort;
    // A link moves as a link that still leads to its file: renamed as it is,
    // a relative one would lead nowhere from its new folder, and copied to
    // another file system it would turn into a second copy of the file.
    if (plat::isSymbolicLink(von))
        return plat::moveSymbolicLink(von, nach) ? Verschiebung::Verschoben : Verschiebung::Kopierfehler;
    if (plat::renameFile(von, nach)) return Verschiebung::Verschoben;
    if (errno != EXDEV) return Verschiebung::Kopierfehler;
    // Another file system: the copy is flushed before its name appears, and
    // only then is the source deleted.
    if (!plat::copyFile(von, nach, true)) return Verschiebung::Kopierfehler;
    if (!plat::deleteFile(von)) return Verschiebung::Loeschfehler;
    return Verschiebung::Verschoben;
}

namespace {

void melden(Verschiebung v, const std::string& von, const std::string& nach, std::string_view kopierfehler,
            const Logfunktion& addlog) {
    if (v == Verschiebung::Kopierfehler) addlog(von + " -> " + nach, kopierfehler);
    else if (v == Verschiebung::Loeschfehler) addlog(von, "Fehler beim L\xF6schen der Datei!");
}

} // namespace

std::string Vormerkliste::schluessel(std::string_view key) { return TMainform::strupper1(txt::trimView(key)); }

void Vormerkliste::abgleichen() {
    if (bekannt_ == g_.rowCount()) return;
    zeilen_.clear();
    for (int r = 0; r < g_.rowCount(); ++r) {
        if (r == 0 && g_.rowCount() == 1 && g_.cell(0, 0).empty()) continue;
        zeilen_[schluessel(g_.cell(0, r))].push_back(r);
    }
    bekannt_ = g_.rowCount();
}

void Vormerkliste::loeschen() {
    g_.setColCount(3);
    g_.setRowCount(1);
    g_.clearCells();
    zeilen_.clear();
    bekannt_ = 1;
}

void Vormerkliste::merken(const std::string& key, const std::string& quelle, const std::string& ziel) {
    abgleichen();
    int r;
    if (g_.rowCount() == 1 && g_.cell(0, 0).empty()) {
        r = 0;
    } else {
        r = g_.rowCount();
        g_.setRowCount(r + 1);
    }
    g_.setCell(0, r, key);
    g_.setCell(1, r, quelle);
    g_.setCell(2, r, ziel);
    zeilen_[schluessel(key)].push_back(r);
    bekannt_ = g_.rowCount();
}

bool Vormerkliste::pruefen(std::string_view key) {
    abgleichen();
    return zeilen_.count(schluessel(key)) != 0;
}

void Vormerkliste::verschieben(std::string_view key, const Logfunktion& addlog) {
    abgleichen();
    auto it = zeilen_.find(schluessel(key));
    if (it == zeilen_.end()) return;
    for (int r : it->second) {
        const std::string von = g_.cell(1, r), nach = g_.cell(2, r);
        if (von.empty() || nach.empty()) continue;
        melden(sortierung::verschieben(von, nach), von, nach, "Fehler beim kopieren der Datei!", addlog);
        g_.setCell(1, r, "");
        g_.setCell(2, r, "");
    }
}

void platzieren(Vormerkliste& liste, const std::string& pfad, const std::string& key, bool quelle,
                const std::string& ziel, const Sortierart& art,
                const std::function<void(std::string_view)>& aktion, const Logfunktion& addlog) {
    std::string folder = TMainform::FilePath2path(pfad);
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const std::string dateiname = pfad.size() > folder.size() ? pfad.substr(folder.size()) : std::string();
    if (!quelle) folder = ziel;
    const std::string gruppe = folder + key;
    const std::string nach = gruppe + "\\" + dateiname;
    if (!liste.pruefen(gruppe)) {
        liste.merken(gruppe, pfad, nach);
        return;
    }
    aktion(art.verzeichnisAktion);
    // An existing folder is found whatever its letter case. A file of the
    // group's name is no folder: creating one there fails, and the group
    // waits, as for any folder that cannot be made.
    if (!plat::directoryExists(gruppe) && !plat::createDirectory(gruppe))
        addlog(gruppe, "Fehler beim Anlegen des Verzeichnisses!");
    if (!plat::directoryExists(gruppe)) return;
    aktion("Datei verschieben");
    liste.verschieben(gruppe, addlog);
    melden(verschieben(pfad, nach), pfad, nach, art.kopierfehler, addlog);
}

std::string namensgruppe(std::string_view name, const std::vector<std::string>& trenner) {
    std::string g;
    for (char c : name) {
        bool trifft = false;
        for (const std::string& t : trenner)
            if (t.size() == 1 && t[0] == c) trifft = true;
        if (trifft) break;
        g += c;
    }
    return g;
}

} // namespace sortierung
