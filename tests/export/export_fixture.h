#pragma once
// The main window after a search through its search box, with the export
// window beside it, and the result list's pop-up menu entries by caption.
#include "app/exportliste_unit.h"
#include "app/maininfo_unit.h"
#include "search/search_fixture.h"
#include "ui/popupmenu.h"

#include <QTimer>

#include <functional>

class ResultList : public SearchWindow {
protected:
    // Complete records, so the reader reads no file; the information column
    // shows the length alone.
    std::string iniZeilen() const override {
        return "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\nAlseigeneSpalte=" + std::string(eigeneSpalte() ? "1" : "0") +
               "\r\nLaenge=1\r\nWertung=0\r\nGruppe=0\r\nTrackNr=0\r\nAlbum=0\r\nDatum=0\r\n";
    }
    virtual bool eigeneSpalte() const { return true; }
    int listen_ = 0;

    void SetUp() override {
        SearchWindow::SetUp();
        windows.make(exportliste, maininfo);
    }

    // Index entries "<titel>" with their paths; searched for "*" and read.
    void liste(const std::vector<std::pair<std::string, std::string>>& titelPfad) {
        std::vector<Eintrag> e;
        for (const auto& [t, p] : titelPfad) e.push_back({t, p, albzeile("Album")});
        aktuellerIndex("Liste" + std::to_string(++listen_), e);
        // As a user's choice in the box does: the loaded index is dropped.
        w->mp3indexwahlChange();
        sucheMitEnter("*");
        fertig();
    }
    void fertig() {
        nachDerSuche();
        ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void menue(const std::string& caption) { drive::waehle(*w->PopupMenu1, caption); }
};

// The export window opened through the menu, with `script` run inside it.
// True when the window was shown.
inline bool imExportfenster(const std::function<void()>& script, const std::function<void()>& oeffnen) {
    return drive::modal(*exportliste, oeffnen, script);
}

// A click through the window system on a control of the export window.
inline void klickeExport(ui::TControl& c) {
    drive::klicke(c);
    QCoreApplication::processEvents();
}
