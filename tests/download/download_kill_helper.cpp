// download_kill_helper <download folder> <address>: downloads the address
// into the folder through the download window, every question answered
// with its default (Yes), and waits there until a test kills it with
// SIGKILL. Exit 0 when the queue ran dry first, 1 after 30 s.
#include "app/mainunit.h"
#include "links/downloadunit_unit.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogHandler scope(&dialogs);
    // Owned by the process, which ends by exit or by the kill.
    Mainform = new TMainform();
    Mainform->einstellungen.DOWNLOADDIR = argv[1];
    downloadunit = new Tdownloadunit();
    std::string adresse = argv[2];
    if (downloadunit->download(adresse)) std::_Exit(2);
    QTimer fertig;
    fertig.setInterval(100);
    QObject::connect(&fertig, &QTimer::timeout, [] {
        if (downloadunit->warteschlange().empty() && !downloadunit->httpConnected() &&
            downloadunit->Aktuell->caption() == "- -")
            std::_Exit(0);
    });
    fertig.start();
    QTimer::singleShot(30000, [] { std::_Exit(1); });
    return app.exec();
}
