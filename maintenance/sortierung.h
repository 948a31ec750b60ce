#pragma once
// Sorting files into group folders, without the window: the pending-move
// list, the move that never replaces a file, and the placing of one file.
// The special-functions window's handlers read their controls and call this.
#include "maintenance/str2verzeichnis.h"
#include "ui/grid.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sortierung {

// What became of one move.
enum class Verschiebung {
    Verschoben,   // the file is at its destination and gone from its source
    SchonDort,    // the destination is the source itself: nothing to do
    Kopierfehler, // nothing changed (also: the destination is taken)
    Loeschfehler, // copied, but the source stays as well
};

// Moves a file and never replaces one: within a file system a rename, else
// a flushed copy and then the deletion of the source.
Verschiebung verschieben(const std::string& von, const std::string& nach);

using Logfunktion = std::function<void(std::string_view datei, std::string_view text)>;

// The pending-move list over its three-column grid (group folder, waiting
// file, its destination). Keys compare folded and trimmed; an index keeps
// the rows of each key, so that a run over many files does not walk the
// whole list per file.
class Vormerkliste {
public:
    explicit Vormerkliste(ui::TStringGrid& grid) : g_(grid) {}
    void loeschen();
    void merken(const std::string& key, const std::string& quelle, const std::string& ziel);
    bool pruefen(std::string_view key);
    // Moves every waiting file of the key and clears its file columns.
    void verschieben(std::string_view key, const Logfunktion& addlog);

private:
    static std::string schluessel(std::string_view key);
    void abgleichen();
    ui::TStringGrid& g_;
    std::unordered_map<std::string, std::vector<int>> zeilen_;
    int bekannt_ = -1; // rows the index was built for; -1 builds it first
};

// What differs between the two sorts.
struct Sortierart {
    std::string verzeichnisAktion; // "Verzeichnis anlegen" / "Verzeichnis erstellen"
    std::string kopierfehler;      // "Fehler beim kopieren der Datei!" / "...Kopieren..."
};

// Places one file of the run with its key: the group's first member waits,
// the second makes the group folder and moves both, later ones move at once.
// `ziel` is the fixed target folder (ending with "\") when `quelle` is off.
void platzieren(Vormerkliste& liste, const std::string& pfad, const std::string& key, bool quelle,
                const std::string& ziel, const Sortierart& art,
                const std::function<void(std::string_view)>& aktion, const Logfunktion& addlog);

// The group part of a file name: up to the first character that equals one
// of the separators (an empty one never matches), separator not taken.
std::string namensgruppe(std::string_view name, const std::vector<std::string>& trenner);

} // namespace sortierung
