#pragma once
// The main window and every window the special functions use, in a private
// program folder, with a folder tree for MP3s made by lame.
#include "app/albenexplorer_unit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "common/ton.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"
#include "search/search_fixture.h"

#include <filesystem>
#include <functional>

class Spezial : public SearchWindow {
protected:
    TempDir baum;  // the MP3 folder tree
    std::string R; // its Windows path, no trailing backslash

    void SetUp() override {
        SearchWindow::SetUp();
        newtagobjects();
        unsetenv("SONBRIX_DRIVES");
        R = baum.win();
        windows.make(mp3indexerstellen, statusframe, Tageditor, verzeichniswahl, spezialfunktionen, subdirectory,
                     Zusatzoptionen, ignorieren, zukleinesmp3);
        spezialverzeichniswahl = false;
    }
    void TearDown() override {
        SearchWindow::TearDown();
        freetagobjects();
        unsetenv("SONBRIX_DRIVES");
    }

    Tspezialfunktionen& s() { return *spezialfunktionen; }

    // A lame-made MP3 of `sekunden` seconds at `rel` below the tree.
    std::string mp3(const std::string& rel, double sekunden = 1) {
        EXPECT_TRUE(kopiereTon(sekunden, baum.path(rel)));
        return R + "\\" + winRel(rel);
    }
    // A file of exactly `bytes` bytes (no MP3; the size pass only opens it).
    std::string datei(const std::string& rel, size_t bytes) {
        std::filesystem::create_directories(std::filesystem::path(baum.path(rel)).parent_path());
        baum.write(rel, std::string(bytes, 'x'));
        return R + "\\" + winRel(rel);
    }
    static std::string winRel(std::string rel) {
        for (char& c : rel)
            if (c == '/') c = '\\';
        return rel;
    }
    void tagge(const std::string& rel, const std::string& artist, const std::string& titel) {
        const std::string cmd = "id3v2 -2 -a " + fx::quote(artist) + " -t " + fx::quote(titel) + " " +
                                fx::quote(baum.path(rel));
        ASSERT_EQ(fx::run(cmd), 0) << cmd;
    }

    static void klicke(ui::TControl& c) { drive::klicke(c); }
    // The texts of the message boxes shown, file dialogs left out.
    std::vector<std::string> meldungen() const {
        std::vector<std::string> v;
        for (const ui::DialogRequest& r : dialogs.shown)
            if (r.kind != "Open" && r.kind != "Save") v.push_back(r.text);
        return v;
    }

    // Opens the window as the skin's button does (reset, modal) and runs
    // `script` inside it.
    void imFenster(const std::function<void()>& script) {
        EXPECT_TRUE(drive::modal(s(), [this] { w->B_SpezialClick(); }, script));
    }
    // Inside the window: chooses `ordner` in the directory chooser and reads
    // it, with or without its subfolders.
    void waehleOrdner(const std::string& ordner, bool unterordner = true) {
        EXPECT_TRUE(drive::modal(*verzeichniswahl, [this] { klicke(*s().hinzufuegen); }, [&] {
            verzeichniswahl->mitunterverz->setChecked(unterordner);
            verzeichniswahl->DirectoryListBox1->setDirectory(ordner);
            klicke(*verzeichniswahl->ok);
        }));
    }

    // The rows of StringGrid3 up to the closing empty one, which must be there.
    std::vector<std::vector<std::string>> funde() {
        const ui::TStringGrid& g = *s().StringGrid3;
        std::vector<std::vector<std::string>> v;
        for (int r = 0; r < g.rowCount(); ++r) {
            std::vector<std::string> z;
            bool leer = true;
            for (int c = 0; c < 6; ++c) {
                z.push_back(g.cell(c, r));
                if (!z.back().empty()) leer = false;
            }
            if (r == g.rowCount() - 1) {
                EXPECT_TRUE(leer) << "the findings end with one empty row";
                break;
            }
            v.push_back(z);
        }
        return v;
    }
};
