// namen_kill_helper namen|tags <program folder> <music folder>: runs the step
// of one tool over every MP3 of the music folder (Windows paths), as the
// start handler does, and ends with 0; the tests kill it with SIGKILL at
// random moments. "namen" renames after the tags (artist, "-", title),
// "tags" writes artist and title from the names and overwrites.
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "maintenance/namenlauf.h"
#include "namen/wahllisten.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"

#include <QApplication>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string art = argv[1];
    programmverzeichnis = argv[2];
    const std::string ordner = argv[3];
    Mainform = new TMainform();
    statusframe = new Tstatusframe();
    newtagobjects();

    using namespace spezial;
    Umbenennoptionen n;
    n.aufbau.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
    n.aufbau.separator = {"-", "", ""};
    n.aufbau.separatorAn = {true, false, false};
    Nachtragoptionen t;
    t.zerlegung.wahl = n.aufbau.wahl;
    t.zerlegung.separator = n.aufbau.separator;
    t.zerlegung.separatorAn = n.aufbau.separatorAn;
    t.zerlegung.wahlsonst = "Titel";
    t.ueberschreiben = true;

    for (const plat::DirEntry& e : plat::listDirectory(ordner, "*.mp3")) {
        const std::string pfad = ordner + "\\" + e.name;
        if (art == "namen") dateinamennachtragen_datei(pfad, n, headerleser(), statusmeldungen());
        else id3nachtragen_datei(pfad, t, headerleser(), statusmeldungen());
    }
    return 0;
}
