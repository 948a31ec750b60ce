#pragma once
// The main window and every window that index creation uses, in a private
// program folder, with a folder tree of real MP3s made by lame; windows are
// driven by clicks and keys through the window system.
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "app/webconfig_unit.h"
#include "common/ton.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "mp3info/id3v2.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"
#include "search/search_fixture.h"

#include <QTimer>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

class IndexCreation : public SearchWindow {
protected:
    TempDir baum; // the MP3 folder tree
    std::string R; // its Windows path, no trailing backslash

    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }

    void SetUp() override {
        SearchWindow::SetUp();
        newtagobjects();
        R = baum.win();
        windows.make(mp3indexerstellen, webconfig, statusframe, Tageditor, verzeichniswahl, spezialfunktionen,
                     subdirectory);
        spezialverzeichniswahl = false;
    }
    void TearDown() override {
        SearchWindow::TearDown();
        freetagobjects();
    }

    Tmp3indexerstellen& f() { return *mp3indexerstellen; }

    // A lame-made MP3 of three seconds at `rel` below the tree, dated
    // 2003-05-17.
    std::string mp3(const std::string& rel) {
        kopiereTon(3, baum.path(rel));
        datiere(rel, "2003-05-17 12:00");
        return R + "\\" + winRel(rel);
    }
    static std::string winRel(std::string rel) {
        for (char& c : rel)
            if (c == '/') c = '\\';
        return rel;
    }
    // Tagging changes a file's date; tests set it after.
    void datiere(const std::string& rel, const std::string& datum) { werkzeug(rel, "touch -d '" + datum + "' %f"); }
    void werkzeug(const std::string& rel, std::string cmd) {
        const std::string p = fx::quote(baum.path(rel));
        for (size_t i; (i = cmd.find("%f")) != std::string::npos;) cmd.replace(i, 2, p);
        ASSERT_EQ(fx::run(cmd), 0) << cmd;
    }
    // Rating and group through our own ID3v2 codec.
    void bewerte(const std::string& win, int wertung, const std::string& gruppe) {
        TID3v2Tag t;
        t.readtag(win);
        t.PRIV = wertunggruppe(wertung, gruppe);
        ASSERT_TRUE(t.writetag(win)) << t.error;
    }

    // Clicks through the window system, so that modality applies; `form`
    // names the window the control is in.
    static void klickeIn(ui::TForm&, ui::TControl& c) { drive::klicke(c); }

    // Runs `script` once `form` is up, after `oeffnen` opened it modally.
    static void modal(ui::TForm& form, const std::function<void()>& oeffnen, const std::function<void()>& script) {
        EXPECT_TRUE(drive::modal(form, oeffnen, script)) << form.caption();
    }

    // Opens the creation window as the create button does and runs `script`.
    void imFenster(const std::function<void()>& script) {
        modal(f(), [this] { f().anzeigen(true); }, script);
    }
    // Inside the creation window: chooses `ordner` (a Windows path) in the
    // directory chooser, with its subfolders, and reads it.
    void waehleOrdner(const std::string& ordner) {
        modal(*verzeichniswahl, [this] { klickeIn(f(), *f().hinzufuegen); },
              [&] {
                  verzeichniswahl->DirectoryListBox1->setDirectory(ordner);
                  klickeIn(*verzeichniswahl, *verzeichniswahl->ok);
              });
    }
    // The whole path a user takes: open, choose the tree, set the options,
    // click "Erstellen".
    void erstelle(const std::string& name, const std::function<void()>& optionen = {}) {
        imFenster([&] {
            waehleOrdner(R);
            f().indexname->setText(name);
            if (optionen) optionen();
            klickeIn(f(), *f().erstellen);
        });
    }

    std::string m3u(const std::string& base) const { return dir.read("Playlists/" + base + ".M3U"); }
    std::string alb(const std::string& base) const { return dir.read("Playlists/" + base + ".ALB"); }
    bool gibt(const std::string& rel) const { return fs::exists(dir.path(rel)); }
    std::vector<std::string> playlistsOrdner() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir.path("Playlists"))) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};
