// What marking a duplicate and naming a file from its tags do, file after
// file, in one flat folder of a collection: look up the new name (a name
// that does not exist, so the folder's names are searched without regard
// to case), then rename the file to it. `renames` files of a folder of
// "<artist> - <title>.mp3" get the marked name "(d)" through the platform
// layer, once in a folder of `files` and once in one of a tenth as many;
// the reference renames the same files with stat and renameat2 on host
// paths in the same run. Each folder is laid out and then left alone for
// three seconds, as a collection's folder is older than a few seconds.
// Best of two each.
//
//   bench_namensuche <data dir> [files] [renames]
//
// Goal: a rename in the large folder costs under 1.5 times one in the small
// folder (reading the folder for each lookup would make it ten times).
#include "bench/common/stoppuhr.h"
#include "platform/files.h"
#include "platform/winpath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string name(int i) { return "Artist" + std::to_string(i % 997) + " - Titel " + std::to_string(i) + ".mp3"; }

void anlegen(const std::string& ordner, int dateien) {
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    for (int i = 0; i < dateien; ++i) std::ofstream(ordner + "/" + name(i), std::ios::binary) << "ID3";
    std::this_thread::sleep_for(std::chrono::seconds(3));
}

struct Messung {
    double schicht = 1e9, roh = 1e9;
};

Messung messen(const std::string& daten, int dateien, int umbenennungen, int& fehler) {
    const std::string ordner = daten + "/Musik";
    const std::string win = "M:\\Musik\\";
    Messung m;
    for (int runde = 0; runde < 2; ++runde) {
        anlegen(ordner, dateien);
        m.schicht = std::min(m.schicht, sekunden([&] {
            for (int i = 0; i < umbenennungen; ++i) {
                const std::string von = win + name(i), nach = von + "(d)";
                if (plat::fileExists(nach) || !plat::renameFile(von, nach)) ++fehler;
            }
        }));
        anlegen(ordner, dateien);
        m.roh = std::min(m.roh, sekunden([&] {
            for (int i = 0; i < umbenennungen; ++i) {
                const std::string von = ordner + "/" + name(i), nach = von + "(d)";
                struct stat st;
                if (::stat(nach.c_str(), &st) == 0 ||
                    ::syscall(SYS_renameat2, AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), 1) != 0)
                    ++fehler;
            }
        }));
    }
    fs::remove_all(ordner);
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_namensuche <data dir> [files] [renames]\n");
        return 2;
    }
    const std::string daten = fs::absolute(argv[1]).string();
    const int dateien = argc > 2 ? std::atoi(argv[2]) : 30000;
    const int umbenennungen = std::min(dateien / 10, argc > 3 ? std::atoi(argv[3]) : 3000);
    setenv("SONBRIX_DRIVES", ("M=" + daten).c_str(), 1);
    int fehler = 0;
    const Messung klein = messen(daten, dateien / 10, umbenennungen, fehler);
    const Messung gross = messen(daten, dateien, umbenennungen, fehler);
    auto zeile = [&](int n, const Messung& m) {
        std::printf("%d renames in a folder of %6d files: layer %.3f s (%.1f us each), system calls %.3f s (%.1f us each)\n",
                    umbenennungen, n, m.schicht, m.schicht / umbenennungen * 1e6, m.roh, m.roh / umbenennungen * 1e6);
    };
    zeile(dateien / 10, klein);
    zeile(dateien, gross);
    std::printf("large against small folder: ratio %.2f (goal under 1.5)\n", gross.schicht / klein.schicht);
    if (fehler) {
        std::fprintf(stderr, "%d renames failed\n", fehler);
        return 1;
    }
    return 0;
}
