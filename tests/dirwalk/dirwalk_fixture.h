#pragma once
// A real folder tree in a private folder, the walk window, the directory
// chooser and the two windows it hands its lists to; clicks and keys go
// through the window system.
#include "app/app_fixture.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "common/driver.h"
#include "common/rechte.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "ui/grid.h"

#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline std::vector<std::string> spalte0(const ui::TStringGrid& g) {
    std::vector<std::string> v;
    for (int r = 0; r < g.rowCount(); ++r) v.push_back(g.cell(0, r));
    return v;
}

class DirWalk : public ProgramFolder {
protected:
    TempDir baum;   // the folder tree the tests walk
    std::string R;  // its Windows path

    void SetUp() override {
        ProgramFolder::SetUp();
        unsetenv("SONBRIX_DRIVES");
        R = baum.win();
        windows.make(Mainform, mp3indexerstellen, verzeichniswahl, spezialfunktionen, subdirectory);
        spezialverzeichniswahl = false;
        // What the index creation window holds when it opens the chooser.
        mp3indexerstellen->StringGrid2->setCell(0, 0, "#EXTM3U");
    }
    void TearDown() override {
        windows.clear();
        unsetenv("SONBRIX_DRIVES");
        ProgramFolder::TearDown();
    }

    void ordner(const std::string& rel) const { std::filesystem::create_directories(baum.path(rel)); }
    void datei(const std::string& rel) const {
        std::filesystem::create_directories(std::filesystem::path(baum.path(rel)).parent_path());
        baum.write(rel, "ID3");
    }

    // Clicks and keys through the window system, so that modality applies.
    static void klicke(ui::TForm&, ui::TControl& c) { drive::klicke(c); }
    static void taste(ui::TForm& f, Qt::Key k) { drive::taste(f.windowHandle(), k); }
    // Double-clicks the line of the chooser's folder list that reads `name`.
    static bool doppelklickeOrdner(const std::string& name) {
        Tverzeichniswahl& w = *verzeichniswahl;
        auto* list = static_cast<QListWidget*>(w.DirectoryListBox1->widget());
        for (int i = 0; i < w.DirectoryListBox1->count(); ++i) {
            if (w.DirectoryListBox1->item(i) != name) continue;
            QListWidgetItem* it = list->item(i);
            list->scrollToItem(it);
            const QPoint p = list->viewport()->mapTo(&w, list->visualItemRect(it).center());
            QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
            return true;
        }
        return false;
    }

    // Opens the chooser modally, as its askers do, and runs `script` inside;
    // a script that leaves it open closes it, so that no test hangs.
    void imWahlfenster(const std::function<void()>& script) {
        const bool lief = drive::modal(
            *verzeichniswahl,
            [] {
                verzeichniswahl->alle->setEnabled(true);
                verzeichniswahl->FileListBox1->update();
                verzeichniswahl->ShowModal();
            },
            script);
        ASSERT_TRUE(lief);
    }

    // While a walk runs, clicks its abort button once `wann` holds.
    void abbrechenWenn(const std::function<bool()>& wann, bool& geklickt) {
        auto* t = new QTimer(verzeichniswahl);
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, [t, wann, &geklickt] {
            if (!subdirectory->isVisible() || !wann()) return;
            t->stop();
            t->deleteLater();
            geklickt = true;
            klicke(*subdirectory, *subdirectory->abbrechen);
        });
        t->start();
    }
};
