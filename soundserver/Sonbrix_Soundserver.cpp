// Program block of Sonbrix_Soundserver.
#include "links/ipcom/ipcom_unit.h"
#include "soundserver/Soundserver_mainunit.h"
#include "soundserver/soundserver_NichtDoppeltStarten.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    ui::QtArguments qtArgs(argv[0]);
    QApplication app(qtArgs.argc(), qtArgs.argv());
    ui::setUiFont();
    ui::loadGermanTranslations();
    ui::installDialogHandlerFromEnvironment();
    if (!soundserverNichtDoppeltStarten()) return 0;
    ui::setApplicationTitle("Sonbrix Soundserver");
    Mainform = new TMainform();
    ipcom = new Tipcom();
    ui::installSystemCloseHandler(Mainform);
    Mainform->Show();
    // Closing the main window ends the program, as the class library does.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int rc = app.exec();
    // The listening socket closes with the link window.
    delete ipcom;
    delete Mainform;
    return rc;
}
