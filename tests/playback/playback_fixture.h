#pragma once
// The main window in a private program folder and runtime folder, with the
// built Sonbrix_Player copied into the program folder (where the defaults of
// MP3PLAYER and MP3PLAYERPRE point), a silent audio output, and every shell
// open recorded and, on request, carried out.
#include "platform/shellopen.h"
#include "player/query.h"
#include "common/prozesse.h"
#include "common/ton.h"
#include "search/search_fixture.h"

#include <QContextMenuEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>

namespace playtest {

namespace fs = std::filesystem;

class Playback : public SearchWindow {
protected:
    TempDir runtime;
    std::string oldRuntime;
    std::vector<plat::ShellRequest> opened;
    bool forward = false; // carry the recorded opens out for real

    void SetUp() override {
        const char* rt = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime = rt ? rt : "";
        fs::permissions(runtime.host, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.host.c_str(), 1);
        setenv("SONBRIX_AUDIO_OUT", "test", 1);
        SearchWindow::SetUp();
        fs::copy_file(PLAYER_EXE, dir.path("Sonbrix_Player"));
        fs::create_directory(dir.path("Musik"));
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            opened.push_back(r);
            return forward ? plat::realShellExecute(r) : plat::kShellOk;
        });
        w->einstellungen.STANDARDPLAYER = false;
        w->einstellungen.Log = true;
        w->einstellungen.Logdatei = dir.win("Sonbrix.log");
        // The mixer's choice of player 1, as its refresh writes it.
        playerparameter = "/CLASS=\"Winamp v1.x\" ";
    }
    void TearDown() override {
        plat::setShellExecuteFunction(nullptr);
        playerparameter.clear();
        SearchWindow::TearDown();
        for (pid_t pid : processesOf(runtime.host)) ::kill(pid, SIGTERM);
        waitUntil([this] { return processesOf(runtime.host).empty(); }, 5000);
        for (pid_t pid : processesOf(runtime.host)) {
            ADD_FAILURE() << "a player outlived its test: " << pid;
            ::kill(pid, SIGKILL);
        }
        if (oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        unsetenv("SONBRIX_DRIVES");
    }

    // A playable MP3 of two seconds at `rel` in the program folder; answers
    // its Windows path.
    std::string mp3(const std::string& rel) {
        kopiereTon(2, dir.path(rel));
        return dir.win(rel);
    }
    // Entries with these paths as the current index CD01, all of them shown.
    void liste(const std::vector<std::string>& pfade, const std::string& base = "CD01") {
        std::vector<Eintrag> e;
        for (size_t i = 0; i < pfade.size(); ++i)
            e.push_back({"Titel " + std::to_string(i + 1), pfade[i], albzeile("Album")});
        aktuellerIndex(base, e);
        sucheMitEnter("*");
        nachDerSuche();
        ASSERT_EQ(w->Stringgrid1->rowCount(), static_cast<int>(pfade.size()));
    }
    // The list has the focus with `row` current; then keys go to it.
    void zeile(int row) {
        w->Stringgrid1->setRow(row);
        // A pop-up menu that was open took the activation with it.
        w->activateWindow();
        w->Stringgrid1->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(listeHatFokus());
    }
    // Opens the result list's pop-up menu as the right mouse button does and
    // clicks the entry with that caption.
    void menue(const std::string& caption) {
        drive::menue(*w->PopupMenu1, w->Stringgrid1->view()->viewport(), caption);
    }
    plat::HWND fenster(const std::string& klasse) {
        plat::HWND h = 0;
        waitUntil([&] { return (h = plat::findWindow(klasse)) != 0; }, 10000);
        return h;
    }
    player::PlayerState bis(plat::HWND h, const std::function<bool(const player::PlayerState&)>& ok) {
        player::PlayerState s;
        waitUntil(
            [&] {
                const auto q = player::queryPlayer(h, 1000);
                if (q) s = *q;
                return q && ok(s);
            },
            10000);
        return s;
    }
    std::string breadcrumb() const { return dir.read("Debug.TMP"); }
    static std::string crumb(const std::string& marker) {
        return "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\n" + marker + "\r\n";
    }
    std::string spieler() const { return dir.win("Sonbrix_Player") + " "; }
};

inline std::string q(const std::string& s) { return "\"" + s + "\""; }

} // namespace playtest
