#pragma once
// The review's windows made in a private program folder around a main
// window, with findings in the special functions' StringGrid3 and shell
// opens recorded.
#include "search/search_fixture.h"

#include "app/status_unit.h"
#include "app/statusframe_unit.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "mp3info/tageditor_unit.h"
#include "platform/files.h"
#include "platform/shellopen.h"

#include <QTest>

#include <filesystem>

// A file of `groesse` bytes of MPEG 1 Layer III frames, 128 kbit/s, 44100 Hz,
// joint stereo: FF FB 90 64.
inline std::string mpegdaten(size_t groesse) {
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x64';
    std::string data;
    while (data.size() < groesse) data += frame;
    data.resize(groesse);
    return data;
}

class ReviewWindows : public SearchWindow {
protected:
    std::vector<plat::ShellRequest> geoeffnet;

    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }
    void SetUp() override {
        SearchWindow::SetUp();
        windows.make(Tageditor, statusframe, Status, spezialfunktionen, zukleinesmp3, doppeltesmp3, dateiloeschen);
        std::filesystem::create_directory(dir.path("Musik"));
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            geoeffnet.push_back(r);
            return plat::kShellOk;
        });
        pruefposition = 1;
        zurueckblaettern = false;
        hauptlisteloeschen = false;
    }
    void TearDown() override {
        plat::setShellExecuteFunction(nullptr);
        plat::clearFileFaults();
        SearchWindow::TearDown();
    }

    ui::TStringGrid& funde() { return *spezialfunktionen->StringGrid3; }
    // Findings as the searches write them, then the empty last row.
    void findings(const std::vector<std::vector<std::string>>& zeilen) {
        ui::TStringGrid& g = funde();
        g.setColCount(6);
        g.setRowCount(static_cast<int>(zeilen.size()) + 1);
        g.clearCells();
        for (size_t r = 0; r < zeilen.size(); ++r)
            for (size_t c = 0; c < zeilen[r].size(); ++c)
                g.setCell(static_cast<int>(c), static_cast<int>(r), zeilen[r][c]);
    }
    // A file below "Musik" with MPEG frames; its finding's cells.
    std::vector<std::string> datei(const std::string& name, size_t groesse = 20000) {
        dir.write("Musik/" + name, mpegdaten(groesse));
        return {dir.win("Musik\\" + name), "Anzeige " + name, std::to_string(groesse)};
    }
    static std::vector<std::string> paar(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // What the searches do at their end.
    void starteReview() {
        pruefposition = 1;
        zukleinesmp3->weiterClick();
        QCoreApplication::processEvents();
    }
    // A user's click on a control of a shown window.
    void klicke(ui::TControl& c) {
        QWidget* top = c.widget()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        drive::klicke(c);
        QCoreApplication::processEvents();
    }
    static std::string endmeldung() {
        return "Funktion abgeschlossen - keine (weiteren) Dateien gefunden!\n\rSie k\xF6nnen die Funktion \xFC"
               "ber das Spezialfunktionenmen\xFC abschlie\xDF"
               "en oder r\xFC"
               "ckg\xE4ngig machen!";
    }
};
