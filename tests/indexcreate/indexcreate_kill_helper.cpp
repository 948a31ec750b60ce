// indexcreate_kill_helper <program folder> <name> <file list>: creates the
// index <name> in the program folder's "\Playlists" from the MP3s named one
// per line in <file list> (Windows paths), as the automatic update does
// (no questions, all information stored), so that a test can kill it with
// SIGKILL at any moment. Exit 0 when the index was written, 1 otherwise.
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/webconfig_unit.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"
#include "ui/dialogs.h"

#include <QApplication>

#include <cstdlib>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    programmverzeichnis = argv[1];
    kommandozeile = {argv[1]};
    einfuehrungzeigen = debugzeigen = feedbackzeigen = false;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogHandler scope(&dialogs);

    std::string liste;
    if (!plat::readFile(argv[3], liste)) return 65;

    newtagobjects();
    // Owned by the process, which ends by exit or by the kill.
    mp3indexerstellen = new Tmp3indexerstellen();
    webconfig = new Twebconfig();
    statusframe = new Tstatusframe();
    Tageditor = new TTageditor();

    Tmp3indexerstellen& f = *mp3indexerstellen;
    f.anzeigen(false);
    const std::vector<std::string> dateien = plat::splitLines(liste);
    if (dateien.empty()) return 65;
    f.StringGrid1->setCell(0, 0, dateien.front().substr(0, dateien.front().rfind('\\') + 1));
    for (const std::string& datei : dateien) {
        const int r = f.StringGrid2->rowCount();
        f.StringGrid2->setRowCount(r + 1);
        f.StringGrid2->setCell(0, r, datei);
    }
    f.indexname->setText(argv[2]);
    f.doerstellen(false);
    const std::vector<std::string> t = dialogs.texts();
    const bool ok = !t.empty() && t.back().rfind("MP3 Liste wurde erstellt!", 0) == 0;
    if (!ok)
        for (const std::string& s : t) std::fprintf(stderr, "%s\n", s.c_str());
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 1);
}
