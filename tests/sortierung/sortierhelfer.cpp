// Sorts the MP3s of one folder by their names' first part, as the sort by
// file name places them, for tests that kill it at any moment:
//   sortierhelfer <folder> [<target folder>]
// Prints one line per file placed.
#include "maintenance/sortierung.h"
#include "platform/files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string ordner = argv[1];
    const std::string ziel = argc > 2 ? std::string(argv[2]) + "\\" : std::string();
    ui::TStringGrid grid(3, 1);
    sortierung::Vormerkliste liste(grid);
    liste.loeschen();
    const sortierung::Sortierart art{"Verzeichnis erstellen", "Fehler beim Kopieren der Datei!"};
    for (const plat::DirEntry& e : plat::listDirectory(ordner, "*.mp3")) {
        if (e.isDirectory) continue;
        const std::string key = spezial::str2verzeichnis(sortierung::namensgruppe(e.name, {"-", "_"}));
        if (key.size() < 2) continue;
        sortierung::platzieren(
            liste, ordner + "\\" + e.name, key, ziel.empty(), ziel, art, [](std::string_view) {},
            [](std::string_view d, std::string_view t) { std::printf("LOG %s %s\n", std::string(d).c_str(), std::string(t).c_str()); });
        std::printf("%s\n", e.name.c_str());
        std::fflush(stdout);
    }
    return 0;
}
