// Sorting under failures: with copies, deletes and renames failing in turn,
// and with the sorting process killed at random moments, every file still
// exists under its old or its new name, whole, and none was replaced.
#include "common/tempdir.h"
#include "maintenance/sortierung.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string lies(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 12 groups of 6: "<group> - <n>.mp3" in host folder `ordner`, each with
// content of its own, so that a replaced file shows. Answers name -> content.
std::map<std::string, std::string> legeAn(const std::string& ordner, size_t groesse) {
    std::map<std::string, std::string> dateien;
    fs::create_directories(ordner);
    std::mt19937 z(3);
    for (int g = 0; g < 12; ++g)
        for (int n = 0; n < 6; ++n) {
            const std::string name = "Gruppe" + std::to_string(g) + " - " + std::to_string(n) + ".mp3";
            std::string inhalt = name + "|";
            while (inhalt.size() < groesse) inhalt += static_cast<char>('a' + z() % 26);
            std::ofstream(ordner + "/" + name, std::ios::binary) << inhalt;
            dateien[name] = inhalt;
        }
    return dateien;
}

// Every file at its old place in `quelle` or in its group folder under
// `ziel`, whole wherever it is.
void pruefeAlleGanz(const std::map<std::string, std::string>& dateien, const std::string& quelle,
                    const std::string& ziel) {
    for (const auto& [name, inhalt] : dateien) {
        const std::string alt = quelle + "/" + name;
        const std::string neu = ziel + "/" + name.substr(0, name.find(" - ")) + "/" + name;
        const bool a = fs::exists(alt), n = fs::exists(neu);
        ASSERT_TRUE(a || n) << name << " is gone";
        if (a) {
            ASSERT_EQ(lies(alt), inhalt) << alt;
        }
        if (n) {
            ASSERT_EQ(lies(neu), inhalt) << neu;
        }
    }
}

pid_t starte(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(SORTIER_HELFER)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(SORTIER_HELFER, argv.data());
        ::_exit(127);
    }
    return pid;
}

int warte(pid_t pid) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
}

// In memory where there is such a folder: another file system than /tmp,
// so that a move there copies and deletes.
std::string anderesGeraet() { return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

TEST(Sortierabbruch, FehlschlagendeOperationenVerlierenUndErsetzenNichts) {
    struct Fall {
        plat::FileOp op;
        int nth;
    };
    const std::vector<Fall> faelle{{plat::FileOp::Rename, 1}, {plat::FileOp::Rename, 3}, {plat::FileOp::Rename, 0},
                                   {plat::FileOp::Write, 2},  {plat::FileOp::Open, 5},   {plat::FileOp::Read, 3},
                                   {plat::FileOp::Delete, 1}, {plat::FileOp::Delete, 4}, {plat::FileOp::Delete, 0}};
    TempDir anderes(anderesGeraet());
    int lauf = 0;
    for (bool fremd : {false, true}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::to_string(static_cast<int>(f.op)) + "/" + std::to_string(f.nth) +
                         (fremd ? " other device" : ""));
            TempDir d;
            auto dateien = legeAn(d.path("m"), 3000);
            const std::string ziel = fremd ? anderes.path("z" + std::to_string(++lauf)) : d.path("m");
            // A file of the same name already stands in one group folder.
            fs::create_directories(ziel + "/Gruppe3");
            std::ofstream(ziel + "/Gruppe3/Gruppe3 - 2.mp3", std::ios::binary) << "war zuerst da";
            ui::TStringGrid grid(3, 1);
            sortierung::Vormerkliste liste(grid);
            liste.loeschen();
            const sortierung::Sortierart art{"Verzeichnis erstellen", "Fehler beim Kopieren der Datei!"};
            int gemeldet = 0;
            plat::failFileOperation(f.op, f.nth);
            for (const plat::DirEntry& e : plat::listDirectory(d.win("m"), "*.mp3")) {
                const std::string key = spezial::str2verzeichnis(sortierung::namensgruppe(e.name, {"-"}));
                sortierung::platzieren(liste, d.win("m\\" + e.name), key, !fremd, plat::winPath(ziel) + "\\", art,
                                       [](std::string_view) {}, [&](std::string_view, std::string_view) { ++gemeldet; });
            }
            plat::clearFileFaults();
            EXPECT_GT(gemeldet, 0); // the clash at least
            EXPECT_EQ(lies(ziel + "/Gruppe3/Gruppe3 - 2.mp3"), "war zuerst da");
            EXPECT_EQ(lies(d.path("m/Gruppe3 - 2.mp3")), dateien.at("Gruppe3 - 2.mp3"));
            dateien.erase("Gruppe3 - 2.mp3");
            pruefeAlleGanz(dateien, d.path("m"), ziel);
        }
    }
}

TEST(Sortierabbruch, GetoeteteSortierungVerliertUndErsetztNichts) {
    TempDir anderes(anderesGeraet());
    std::mt19937 z(11);
    int getroffen = 0;
    for (bool fremd : {false, true}) {
        // How long a whole run takes here.
        auto dauer = std::chrono::microseconds::max();
        {
            TempDir d;
            legeAn(d.path("m"), 200000);
            std::vector<std::string> args{d.win("m")};
            if (fremd) {
                fs::create_directories(anderes.path("mess"));
                args.push_back(anderes.win("mess"));
            }
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(warte(starte(args)), 0);
            dauer = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        }
        std::uniform_int_distribution<long> moment(0, dauer.count());
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE("kill " + std::to_string(i) + (fremd ? " other device" : ""));
            TempDir d;
            const auto dateien = legeAn(d.path("m"), 200000);
            const std::string ziel = fremd ? anderes.path("z" + std::to_string(i)) : d.path("m");
            fs::create_directories(ziel);
            std::vector<std::string> args{d.win("m")};
            if (fremd) args.push_back(plat::winPath(ziel));
            const pid_t pid = starte(args);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(z)));
            ::kill(pid, SIGKILL);
            if (warte(pid) == -SIGKILL) ++getroffen;
            pruefeAlleGanz(dateien, d.path("m"), ziel);
            // A new run over what the kill left (its temporaries among it)
            // keeps every file as well.
            ASSERT_EQ(warte(starte(args)), 0);
            pruefeAlleGanz(dateien, d.path("m"), ziel);
        }
    }
    EXPECT_GT(getroffen, 0) << "no kill came during a run";
}

} // namespace
