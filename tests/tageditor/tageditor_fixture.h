#pragma once
// The main window with the tag editor and the status window in a private
// program folder; MP3s made by lame, tagged by outside tools, and the editor
// opened from the result list and driven through the window system.
#include "app/statusframe_unit.h"
#include "common/ton.h"
#include "editorfenster.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"
#include "search/search_fixture.h"

#include <QContextMenuEvent>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tagtest {

namespace fs = std::filesystem;

inline const std::string kFt(1, '\xA1');

class Editor : public SearchWindow {
protected:
    void SetUp() override {
        SearchWindow::SetUp();
        macheEditor(windows);
    }
    void TearDown() override {
        poller.reset();
        schliesseEditor(windows);
        SearchWindow::TearDown();
    }

    TTageditor& ed() { return *Tageditor; }

    // An untagged MP3 of two seconds at `rel` in the program folder; answers
    // its Windows path.
    std::string mp3(const std::string& rel) {
        kopiereTon(2, dir.path(rel));
        return winrel(rel);
    }
    // The Windows path of `rel` (written with "/") in the program folder.
    std::string winrel(std::string rel) const {
        for (char& c : rel)
            if (c == '/') c = '\\';
        return dir.win(rel);
    }
    std::string breadcrumb() const { return dir.read("Debug.TMP"); }
    // Runs an outside tool on the file at `rel` ("%f" stands for its path).
    void werkzeug(const std::string& rel, std::string cmd) {
        const std::string f = fx::quote(dir.path(rel));
        for (size_t p; (p = cmd.find("%f")) != std::string::npos;) cmd.replace(p, 2, f);
        ASSERT_EQ(fx::run(cmd), 0) << cmd;
    }
    // mutagen's view of the file (frames, v1).
    QJsonObject mutagen(const std::string& rel) { return fx::mutagen(dir.path(rel)); }

    // The files as entries of the current index CD01, all shown.
    void liste(const std::vector<std::string>& pfade) {
        std::vector<Eintrag> e;
        for (size_t i = 0; i < pfade.size(); ++i)
            e.push_back({"Titel " + std::to_string(i + 1), pfade[i], albzeile("Album")});
        aktuellerIndex("CD01", e);
        sucheMitEnter("*");
        nachDerSuche();
        ASSERT_EQ(w->Stringgrid1->rowCount(), static_cast<int>(pfade.size()));
    }
    std::string m3uText() const { return dir.read("Playlists/CD01.M3U"); }
    std::string albText() const { return dir.read("Playlists/CD01.ALB"); }

    // Runs the scripts one after another, each once the editor shows anew,
    // inside its modal loop. A script that fails leaves the editor closed.
    std::unique_ptr<QTimer> poller;
    size_t naechstesSkript = 0, skripte = 0;
    void imEditor(std::vector<std::function<void()>> scripts) {
        poller = std::make_unique<QTimer>();
        poller->setInterval(20);
        naechstesSkript = 0;
        skripte = scripts.size();
        auto offen = std::make_shared<bool>(false); // the opening seen has had its script
        QObject::connect(poller.get(), &QTimer::timeout, [this, scripts, offen] {
            if (!Tageditor || !Tageditor->isVisible()) {
                *offen = false;
                return;
            }
            if (*offen || naechstesSkript >= scripts.size()) return;
            *offen = true;
            Tageditor->activateWindow();
            waitUntil([] { return Tageditor->isActiveWindow(); }, 3000);
            scripts[naechstesSkript++]();
            if (::testing::Test::HasFailure() && Tageditor->isVisible()) Tageditor->AbbruchClick();
            *offen = Tageditor->isVisible();
        });
        poller->start();
    }
    void imEditor(std::function<void()> script) { imEditor(std::vector<std::function<void()>>{std::move(script)}); }
    bool skripteFertig() const { return naechstesSkript == skripte && !Tageditor->isVisible(); }

    // Opens the result list's pop-up menu at row `row` and chooses the tag
    // editor; returns once the editor has closed again.
    void infoUeberMenue(int row) {
        w->Stringgrid1->setRow(row);
        // The command runs once the menu has closed; the editor is modal.
        drive::menue(*w->PopupMenu1, w->Stringgrid1->view()->viewport(), "MP3 Info (ID3v1/Id3v2 TAG-Editor)");
    }

    // Input through the editor's window, as a user's clicks and keys arrive.
    QWindow* editorfenster() { return ed().windowHandle(); }
    void klicke(ui::TControl& c, QPoint at = {-1, -1}) {
        drive::klicke(c, at);
        QCoreApplication::processEvents();
    }
    void tippe(const std::string& cp1252) { drive::tippe(editorfenster(), cp1252); }
    void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { drive::taste(editorfenster(), k, m); }
    // Clicks into a field, selects its text and types over it.
    void ueberschreibe(ui::TControl& feld, const std::string& text) {
        klicke(feld);
        taste(Qt::Key_A, Qt::ControlModifier);
        tippe(text);
    }
};

inline std::string heute() { return plat::dosToYyyyMmDd(plat::dosDateTime(std::time(nullptr))); }

} // namespace tagtest
