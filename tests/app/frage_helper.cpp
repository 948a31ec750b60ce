// frage_helper <case> <program folder> <music folder> <question>: the whole
// program as its program block builds it (all windows, the system's close on
// SIGTERM, the real dialogs offscreen), which once the start is over runs the
// command of <case> as a click does. Every message box that shows is
// written (UTF-8, one line, "\n" for its breaks) to <program folder>/boxen.txt;
// a box whose text holds <question> is left open for the test's signal,
// every other one is answered as a user does (Yes where it has one, else
// OK). "lauf" answers the start question too and runs "Dateinamen
// nachtragen" over every file of the music folder.
#include "app/exportliste_unit.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "app/windows.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "mp3info/tagobjects.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/grid.h"
#include "ui/qtext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

std::string g_fall, g_ordner, g_musik, g_frage;

void aufschreiben(const std::string& zeile) {
    const std::string datei = plat::hostPath(g_ordner + "\\boxen.txt");
    const int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string z = zeile + "\n";
    if (::write(fd, z.data(), z.size()) < 0) { /* the test then misses the line */ }
    ::close(fd);
}

// The files of the music folder as the tools' file list holds them.
void dateiliste(ui::TStringGrid& grid) {
    std::vector<std::string> namen;
    for (const plat::DirEntry& e : plat::listDirectory(g_musik, "*.mp3"))
        if (!e.isDirectory) namen.push_back(g_musik + "\\" + e.name);
    std::sort(namen.begin(), namen.end());
    grid.setRowCount(static_cast<int>(std::max<size_t>(namen.size(), 1)));
    for (size_t i = 0; i < namen.size(); ++i) grid.setCell(0, static_cast<int>(i), namen[i]);
}

void befehl() {
    if (g_fall == "loeschen") {
        spezialfunktionen->delete_dClick();
    } else if (g_fall == "zurueck") {
        spezialfunktionen->undolastClick();
    } else if (g_fall == "logfile") {
        spezialfunktionen->StringGrid1->setCell(0, 0, g_musik);
        dateiliste(*spezialfunktionen->StringGrid2);
        spezialfunktionen->doppeltefinden_startClick();
    } else if (g_fall == "nachtragen" || g_fall == "lauf") {
        spezialfunktionen->StringGrid1->setCell(0, 0, g_musik);
        dateiliste(*spezialfunktionen->StringGrid2);
        spezialfunktionen->dateinamennachtragen_startClick();
    } else if (g_fall == "index") {
        mp3indexerstellen->StringGrid1->setCell(0, 0, g_musik);
        mp3indexerstellen->indexname->setText("CD01");
        mp3indexerstellen->doerstellen(true);
    } else if (g_fall == "export") {
        exportliste->Dateiname->setText(g_ordner + "\\Export.m3u");
        exportliste->savefilelistm3u();
    } else if (g_fall == "eintrag") {
        Mainform->PlayMP3("", "", "fehlt.mp3", g_ordner + "\\Playlists\\CD01.M3U", false);
    } else if (g_fall == "restore") {
        sonbrixkonfig->restoreClick();
    } else {
        aufschreiben("unbekannter Fall " + g_fall);
    }
    aufschreiben("Befehl zu Ende");
}

// Every message box on screen: recorded once; answered unless it is the
// question the test waits at.
void boxenSehen() {
    // By box and text: one function's boxes come one after the other at
    // the same address.
    static std::set<std::pair<QMessageBox*, std::string>> gesehen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        const std::string text = plat::cp1252ToUtf8(ui::cps(box->text()));
        if (gesehen.insert({box, text}).second) {
            std::string zeile;
            for (char c : text) zeile += c == '\n' ? std::string("\\n") : std::string(1, c);
            aufschreiben("Box: " + zeile);
        }
        if (g_fall != "lauf" && text.find(g_frage) != std::string::npos) continue;
        QAbstractButton* knopf = box->button(QMessageBox::Yes);
        if (!knopf) knopf = box->button(QMessageBox::Ok);
        if (knopf) knopf->click();
    }
}

// The program block's rule: a close of the main window ends the program.
class SchliessenEndet : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Close) {
            // The program's stop begins.
            aufschreiben("Stopp");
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
    if (argc != 5) return 64;
    QApplication app(argc, argv);
    ui::setUiFont();
    ui::loadGermanTranslations();
    g_fall = argv[1];
    g_ordner = plat::winPath(argv[2]);
    g_musik = plat::winPath(argv[3]);
    g_frage = argv[4];
    kommandozeile = {g_ordner};

    newtagobjects();
    ui::setApplicationTitle("Sonbrix");
    createAllWindows();
    ui::installSystemCloseHandler(Mainform);
    Mainform->installEventFilter(new SchliessenEndet(Mainform));
    Mainform->Show();

    QTimer boxen;
    QObject::connect(&boxen, &QTimer::timeout, [] { boxenSehen(); });
    boxen.start(50);
    // The command once the start is over: the main window is enabled.
    QTimer start;
    QObject::connect(&start, &QTimer::timeout, [&start] {
        if (!Mainform || !Mainform->isEnabled()) return;
        start.stop();
        aufschreiben("Start fertig");
        ui::guarded(befehl);
    });
    start.start(100);

    const int rc = app.exec();
    aufschreiben("Ende");
    destroyAllWindows();
    freetagobjects();
    return rc;
}
