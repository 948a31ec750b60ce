// The automatic review in a process of its own (the test gives it a small
// stack): findings from the listed files, Automatik checked, the review
// started as the searches start it. Prints every dialog and shell open:
//   automatik_helper <program folder> <list file>
// The list file holds one finding per line: a path, or two paths separated
// by a tab for a pair. Paths are Windows paths.
#include "app/mainunit.h"
#include "app/status_unit.h"
#include "app/statusframe_unit.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "mp3info/tageditor_unit.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"

#include <QApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication app(argc, argv);
    programmverzeichnis = argv[1];
    std::string liste;
    if (!plat::readFile(argv[2], liste)) return 3;

    ui::ScriptedDialogs dialoge;
    ui::ScopedDialogHandler scope(&dialoge);
    std::vector<std::string> geoeffnet;
    plat::setShellExecuteFunction([&](const plat::ShellRequest& r) {
        geoeffnet.push_back(r.file);
        return plat::kShellOk;
    });

    Mainform = new TMainform();
    Tageditor = new TTageditor();
    statusframe = new Tstatusframe();
    Status = new TStatus();
    spezialfunktionen = new Tspezialfunktionen();
    zukleinesmp3 = new Tzukleinesmp3();
    doppeltesmp3 = new Tdoppeltesmp3();
    dateiloeschen = new Tdateiloeschen();

    const std::vector<std::string> zeilen = plat::splitLines(liste);
    ui::TStringGrid& funde = *spezialfunktionen->StringGrid3;
    funde.setColCount(6);
    funde.setRowCount(static_cast<int>(zeilen.size()) + 1);
    for (size_t r = 0; r < zeilen.size(); ++r) {
        const std::string& z = zeilen[r];
        const size_t tab = z.find('\t');
        const int row = static_cast<int>(r);
        const auto datei = [&](int spalte, const std::string& pfad) {
            funde.setCell(spalte, row, pfad);
            funde.setCell(spalte + 1, row, TMainform::Name(pfad));
            funde.setCell(spalte + 2, row, std::to_string(plat::fileSize(pfad)));
        };
        datei(0, z.substr(0, tab));
        if (tab != std::string::npos) datei(3, z.substr(tab + 1));
    }
    spezialfunktionen->Automatik->setChecked(true);
    pruefposition = 1;
    zukleinesmp3->weiterClick();

    // One line each: the line breaks inside a text as \n and \r.
    const auto zeile = [](std::string t) {
        std::string out;
        for (char c : t) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        return out;
    };
    for (const ui::DialogRequest& d : dialoge.shown) std::printf("dialog %s\n", zeile(d.text).c_str());
    for (const std::string& g : geoeffnet) std::printf("shell %s\n", g.c_str());
    std::printf("end\n");
    std::fflush(stdout);
    plat::setShellExecuteFunction(nullptr);
    delete dateiloeschen;
    delete doppeltesmp3;
    delete zukleinesmp3;
    delete spezialfunktionen;
    delete Status;
    delete statusframe;
    delete Tageditor;
    delete Mainform;
    return 0;
}
