// The program block of Sonbrix: the single-instance guard, then all windows
// in their fixed order, the main window first, then the message loop.
#include "app/mainunit.h"
#include "app/windows.h"
#include "mp3info/tagobjects.h"
#include "platform/cp1252.h"
#include "platform/mutex.h"
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Any close of the main window ends the program, also one by the window
// manager while other windows (the album explorer, the welcome window) are
// still shown: once the close has gone through, the message loop ends.
class MainCloseEndsProgram : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Close) {
            auto* w = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, w, [w] {
                if (!w->isVisible()) ui::terminateApplication();
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    ui::QtArguments qtArgs(argv[0]);
    QApplication app(qtArgs.argc(), qtArgs.argv());
    ui::setUiFont();
    ui::loadGermanTranslations();
    ui::installDialogHandlerFromEnvironment();
    for (int i = 1; i < argc; ++i) kommandozeile.push_back(plat::utf8ToCp1252(argv[i]));

    newtagobjects();
    // The guard and the windows that the players find live in the runtime
    // folder: one that another user could reach is not used.
    const std::string laufzeit = plat::printRuntimeFolderNote("Sonbrix");
    if (!laufzeit.empty()) {
        ui::messageBox(laufzeit, "Sonbrix", ui::mbOK);
        if (plat::runtimeFolder().empty()) {
            freetagobjects();
            return 1;
        }
    }
    // Two instances never share one program folder, also when they were
    // started with different runtime folders (cron, su, ssh).
    if (!plat::acquireNamedMutex("Sonbrix") ||
        plat::acquireFolderLock(programmverzeichnisErmitteln(), "Sonbrix.lock") == plat::FolderLock::Held) {
        ui::messageBox("Anwendung l\xE4uft bereits!", "Sonbrix", ui::mbOK);
        freetagobjects();
        return 0;
    }

    ui::setApplicationTitle("Sonbrix");
    createAllWindows();
    ui::installSystemCloseHandler(Mainform);
    Mainform->installEventFilter(new MainCloseEndsProgram(Mainform));
    Mainform->Show();
    int rc = app.exec();
    destroyAllWindows();
    freetagobjects();
    return rc;
}
