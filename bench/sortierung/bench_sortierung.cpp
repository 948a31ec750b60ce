// The sort by file name of the special-functions window (its start button,
// status window and breadcrumbs included) over 20,000 small generated files
// (unless told) against moving the same files into the same folders with
// `mkdir` and one `mv -t <folder> <files...>` per folder, in the same run:
// 200 folders of 100 files "<artist> - <title>.mp3" of 12 artists each,
// so about 2,400 group folders of about 8 files. The tree is laid out anew
// before each run; best of two each.
//
//   bench_sortierung <data dir> [count]
//
// Goal: the sort within 1.5 times the `mv -t` moves.
#include "bench/common/stoppuhr.h"
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

#include <QApplication>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Lays out the tree; answers the files' host paths.
std::vector<std::string> anlegen(const std::string& baum, int anzahl) {
    fs::remove_all(baum);
    std::vector<std::string> dateien;
    const std::string inhalt(1024, 'm');
    for (int i = 0; i < anzahl; ++i) {
        const int ordner = i / 100, nr = i % 100;
        const std::string dir = baum + "/Ordner" + std::to_string(ordner);
        if (nr == 0) fs::create_directories(dir);
        const std::string name = "Artist" + std::to_string(ordner * 12 + nr % 12) + " - Titel" + std::to_string(nr) + ".mp3";
        std::ofstream(dir + "/" + name, std::ios::binary) << inhalt;
        dateien.push_back(dir + "/" + name);
    }
    return dateien;
}

// Which file is in which folder now, below `baum`.
std::map<std::string, std::string> lage(const std::string& baum) {
    std::map<std::string, std::string> l;
    for (const auto& e : fs::recursive_directory_iterator(baum))
        if (e.is_regular_file()) l[e.path().filename().string()] = fs::relative(e.path().parent_path(), baum).string();
    return l;
}

bool mvT(const std::string& ziel, const std::vector<std::string>& dateien) {
    std::vector<std::string> args{"mv", "-t", ziel};
    args.insert(args.end(), dateien.begin(), dateien.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "mv", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sortierung <data dir> [count]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::string daten = argv[1];
    const int anzahl = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::string prog = daten + "/prog", baum = daten + "/baum";
    for (const char* sub : {"Skins", "download", "Playlists", "DOC", "Konfigs"}) fs::create_directories(prog + "/" + sub);
    programmverzeichnis = plat::winPath(prog);
    ui::ScriptedDialogs dialoge;
    ui::ScopedDialogHandler scope(&dialoge);
    Mainform = new TMainform();
    statusframe = new Tstatusframe();
    spezialfunktionen = new Tspezialfunktionen();
    Zusatzoptionen = new TZusatzoptionen();
    ignorieren = new Tignorieren();
    Tspezialfunktionen& s = *spezialfunktionen;

    double sortieren = 1e9, referenz = 1e9;
    std::map<std::string, std::string> nachSortieren;
    size_t ordner = 0;
    for (int lauf = 0; lauf < 2; ++lauf) {
        const std::vector<std::string> dateien = anlegen(baum, anzahl);
        s.StringGrid1->setRowCount(0);
        s.StringGrid2->setRowCount(static_cast<int>(dateien.size()));
        for (int i = 0; i < static_cast<int>(dateien.size()); ++i)
            s.StringGrid2->setCell(0, i, plat::winPath(dateien[static_cast<size_t>(i)]));
        const int folders = (anzahl + 99) / 100;
        s.StringGrid1->setRowCount(folders);
        for (int f = 0; f < folders; ++f) s.StringGrid1->setCell(0, f, plat::winPath(baum + "/Ordner" + std::to_string(f)));
        s.trennzeichen1->setText("-");
        s.trennzeichen2->setText("_");
        s.mindestanzzeichen->setText("3");
        s.usequell_check2->setChecked(true);
        dialoge.clear();
        dialoge.answers = {"Yes", "OK"};
        sortieren = std::min(sortieren, sekunden([&] { s.nachdateinamenvergleichen_startClick(); }));
        nachSortieren = lage(baum);

        // The same moves by mv, folder by folder.
        anlegen(baum, anzahl);
        std::map<std::string, std::vector<std::string>> proOrdner;
        for (const auto& [name, rel] : nachSortieren)
            if (fs::path(rel).has_parent_path()) proOrdner[baum + "/" + rel].push_back(baum + "/" + fs::path(rel).parent_path().string() + "/" + name);
        ordner = proOrdner.size();
        bool ok = true;
        referenz = std::min(referenz, sekunden([&] {
            for (const auto& [ziel, liste] : proOrdner) {
                fs::create_directory(ziel);
                ok = mvT(ziel, liste) && ok;
            }
        }));
        if (!ok || lage(baum) != nachSortieren) {
            std::printf("the mv reference did not reach the same layout\n");
            return 1;
        }
    }
    const double faktor = sortieren / referenz;
    std::printf("sort by file name: %d files into %zu group folders, %.3f s\n", anzahl, ordner, sortieren);
    std::printf("reference (mkdir and one mv -t per folder): %.3f s\n", referenz);
    std::printf("ratio: %.2f (goal <= 1.5)\n", faktor);
    const bool ok = faktor <= 1.5 && ordner > 0;
    std::printf("%s\n", ok ? "OK" : "GOAL MISSED");
    delete ignorieren;
    delete Zusatzoptionen;
    delete spezialfunktionen;
    delete statusframe;
    delete Mainform;
    return ok ? 0 : 1;
}
