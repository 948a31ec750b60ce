#pragma once
// The main window over an index pair of small real MP3s, with the copy
// window, its question, the copy-status window and the unshown tag editor;
// the modal windows are answered by clicks queued before they open.
#include "common/rechte.h"
#include "search/search_fixture.h"

#include "app/copyfrage_unit.h"
#include "app/dateicopy_unit.h"
#include "app/status_unit.h"
#include "mp3info/tageditor_unit.h"
#include "platform/files.h"

#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

// A small MP3: MPEG 1 Layer III frames at 128 kbit/s, 44.1 kHz, and an
// ID3v1 tag with the title, artist and album.
inline std::string kleinesmp3(const std::string& titel, const std::string& artist, const std::string& album,
                              int frames = 12) {
    std::string d;
    for (int i = 0; i < frames; ++i) {
        std::string f(417, '\0');
        f[0] = '\xFF';
        f[1] = '\xFB';
        f[2] = '\x90';
        f[3] = '\x44';
        for (size_t k = 4; k < f.size(); ++k) f[k] = static_cast<char>((k * 7 + i) & 0x7F);
        d += f;
    }
    auto feld = [](const std::string& s, size_t n) {
        std::string r = s.substr(0, n);
        r.resize(n, '\0');
        return r;
    };
    d += "TAG" + feld(titel, 30) + feld(artist, 30) + feld(album, 30) + feld("2001", 4) + feld("", 30) + '\x0C';
    return d;
}

class CopyMove : public SearchWindow {
protected:
    TempDir quelle, ziel;
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n" + mehrIni(); }
    virtual std::string mehrIni() const { return ""; }

    void SetUp() override {
        SearchWindow::SetUp();
        unsetenv("SONBRIX_DRIVES");
        windows.make(Tageditor, Dateicopy, CopyFrage, Status);
    }

    // Writes the MP3 below the source folder with an old modification time;
    // answers its Windows path.
    std::string mp3(const std::string& name, const std::string& inhalt) {
        quelle.write(name, inhalt);
        const auto alt = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        fs::last_write_time(quelle.path(name), alt);
        std::string win = name;
        for (char& c : win)
            if (c == '/') c = '\\';
        return quelle.win(win);
    }
    // The index "Liste" over the given files, searched for "*".
    void indexUndSuche(const std::vector<Eintrag>& eintraege) {
        aktuellerIndex("Liste", eintraege);
        w->loescheliste();
        sucheMitEnter("*");
        nachDerSuche();
    }
    std::string m3u() const { return dir.read("Playlists/Liste.M3U"); }
    std::string alb() const { return dir.read("Playlists/Liste.ALB"); }

    int menuEintrag(const std::string& caption) const {
        for (int i = 0; i < w->PopupMenu1->count(); ++i)
            if (w->PopupMenu1->caption(i) == caption) return i;
        return -1;
    }

    // A click through the window system on a control of any window.
    static void klickeIn(ui::TControl& c) { drive::klicke(c); }

    // What the user does in the copy window once it is open; then "Ok" and
    // the question's answer ("Ja" or "Nein").
    void kopierfenster(const std::function<void(TDateicopy&)>& auswahl, bool ja = true,
                       const std::function<void()>& waehrend = {}) {
        QTimer::singleShot(0, [this, auswahl, ja, waehrend] {
            TDateicopy& d = *Dateicopy;
            if (!waitUntil([&] { return d.isVisible() && d.windowHandle() && d.windowHandle()->isExposed(); })) {
                ADD_FAILURE() << "copy window not shown";
                d.Close();
                return;
            }
            auswahl(d);
            QTimer::singleShot(0, [this, ja, waehrend] {
                TCopyFrage& f = *CopyFrage;
                if (!waitUntil([&] { return f.isVisible() && f.windowHandle() && f.windowHandle()->isExposed(); })) {
                    ADD_FAILURE() << "question not shown";
                    f.Close();
                    return;
                }
                fragetext = f.Label1->caption() + "|" + f.Label2->caption() + "|" + f.Label3->caption();
                if (waehrend) QTimer::singleShot(0, waehrend);
                klickeIn(ja ? *f.Ja : *f.Nein);
            });
            klickeIn(*d.Ok);
        });
    }
    // Opens the copy window through the result list's pop-up menu.
    void menue() { drive::waehle(*w->PopupMenu1, "MP3(s) kopieren/verschieben"); }
    void zielordner(TDateicopy& d, const std::string& win) { d.DirectoryListBox1->setDirectory(win); }
    std::vector<std::string> log() const { return Status->Memo1->lines(); }
    static std::vector<std::string> kopf() {
        return {"Sonbrix - Dateien Kopieren/Verschieben", " ", " "};
    }
    std::string fragetext;
};
