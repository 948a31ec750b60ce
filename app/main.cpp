// The program block of Sonbrix: the single-instance guard, then all windows
// in their fixed order, the main window first, then the message loop.
#include "app/mainunit.h"
#include "app/windows.h"
#include "mp3info/tagobjects.h"
#include "platform/mutex.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setUiFont();
    ui::installDialogHandlerFromEnvironment();
    for (const QString& a : QCoreApplication::arguments().mid(1)) kommandozeile.push_back(ui::cps(a));

    newtagobjects();
    if (!plat::acquireNamedMutex("Sonbrix")) {
        ui::messageBox("Anwendung l\xE4uft bereits!", "Sonbrix", ui::mbOK);
        freetagobjects();
        return 0;
    }

    ui::setApplicationTitle("Sonbrix");
    createAllWindows();
    ui::installSystemCloseHandler(Mainform);
    Mainform->Show();
    int rc = app.exec();
    destroyAllWindows();
    freetagobjects();
    return rc;
}
