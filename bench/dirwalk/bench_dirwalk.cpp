// The directory walk of the chooser (`Tsubdirectory.Getfilepath`, window
// shown, with subfolders) over a generated tree of N MP3s (100,000 unless
// told: artists, albums, a few non-MP3 files beside them), against a plain
// recursive listing of the same tree with std::filesystem that counts the
// "*.mp3" names (any case), in one run (warm page cache, best of several
// passes each).
//
//   bench_dirwalk <data dir> [count]
//
// Goals: the walk under 4 times the reference; the longest stretch without
// processing window messages (what the abort button waits for) under 50 ms.
#include "app/subdirectory_unit.h"
#include "platform/winpath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// artists/albums/tracks, 100 tracks per album, 25 albums per artist.
void generate(const fs::path& root, int count) {
    const fs::path marker = root / ("complete-" + std::to_string(count));
    if (fs::exists(marker)) return;
    fs::remove_all(root);
    int n = 0;
    for (int artist = 0; n < count; ++artist) {
        for (int album = 0; album < 25 && n < count; ++album) {
            const fs::path d = root / ("Artist " + std::to_string(artist)) / ("Album " + std::to_string(album));
            fs::create_directories(d);
            std::ofstream(d / "folder.jpg") << "x";
            for (int t = 0; t < 100 && n < count; ++t, ++n)
                std::ofstream(d / ("Track " + std::to_string(t) + (t % 7 == 0 ? ".MP3" : ".mp3"))) << "ID3";
        }
    }
    std::ofstream(marker) << "ok";
}

bool isMp3(const fs::path& p) {
    std::string e = p.extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ".mp3";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dirwalk <data dir> [count]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const fs::path data = fs::absolute(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    const fs::path tree = data / "tree";
    generate(tree, count);
    const std::string root = plat::winPath(tree.string());

    subdirectory = new Tsubdirectory();
    double best = 1e9, reference = 1e9, longestGap = 0;
    int files = 0, folders = 0, refFiles = 0;
    for (int pass = 0; pass < 3; ++pass) {
        reference = std::min(reference, seconds([&] {
            refFiles = 0;
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree))
                if (e.is_regular_file() && isMp3(e.path())) ++refFiles;
        }));
        // A zero timer runs whenever the walk processes messages; the longest
        // time between two runs is how long a click waits at worst.
        QElapsedTimer sinceTick;
        double gap = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        tick.start();
        sinceTick.start();
        best = std::min(best, seconds([&] { subdirectory->Getfilepath(root, true, true); }));
        tick.stop();
        longestGap = pass == 0 ? gap : std::min(longestGap, gap);
        files = subdirectory->dateien->rowCount();
        folders = subdirectory->verzeichnisse->rowCount();
    }
    const double ratio = best / reference;
    std::printf("walk: %d files in %d folders, %.3f s\n", files, folders, best);
    std::printf("reference (std::filesystem, %d files): %.3f s\n", refFiles, reference);
    std::printf("ratio: %.2f (goal < 4)\n", ratio);
    std::printf("longest stretch without processing messages: %.1f ms (goal < 50)\n", longestGap);
    delete subdirectory;
    const bool ok = files == refFiles && ratio < 4 && longestGap < 50;
    std::printf("%s\n", ok ? "OK" : "GOAL MISSED");
    return ok ? 0 : 1;
}
