// The directory walk of the chooser (`Tsubdirectory.Getfilepath`, window
// shown, with subfolders) against a plain recursive listing of the same tree
// with std::filesystem that counts the "*.mp3" names (any case), in one run
// (warm page cache, best of several passes each), over two trees:
//  - big albums: N MP3s (100,000 unless told) in folders of 100, 25 albums
//    per artist, a cover beside them;
//  - a collection: 2,452 album folders of 10 to 14 files each (a cover, a
//    playlist now and then), one to six albums per artist, as a real
//    collection lies; here the cost per folder shows.
//
//   bench_dirwalk <data dir> [count]
//
// Goals: the walk under 4 times the reference on big albums and under 3
// times on the collection; the longest stretch without processing window
// messages (what the abort button waits for) under 50 ms on both.
#include "bench/common/stoppuhr.h"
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

// artist/album/tracks: 2,452 albums, 1 to 6 per artist, 10 to 14 tracks
// each, a cover in every album and a playlist in every fifth.
void generateCollection(const fs::path& root) {
    const fs::path marker = root / "complete-2452";
    if (fs::exists(marker)) return;
    fs::remove_all(root);
    int albums = 0;
    for (int artist = 0; albums < 2452; ++artist) {
        const int perArtist = 1 + (artist * 7) % 6;
        for (int album = 0; album < perArtist && albums < 2452; ++album, ++albums) {
            const fs::path d = root / ("Artist " + std::to_string(artist)) /
                               ("Album " + std::to_string(album) + " (" + std::to_string(1970 + albums % 50) + ")");
            fs::create_directories(d);
            std::ofstream(d / "folder.jpg") << "x";
            if (albums % 5 == 0) std::ofstream(d / "album.m3u") << "#EXTM3U";
            const int tracks = 10 + albums % 5;
            for (int t = 1; t <= tracks; ++t)
                std::ofstream(d / ((t < 10 ? "0" : "") + std::to_string(t) + " - Title " + std::to_string(t) +
                                   (t % 7 == 0 ? ".MP3" : ".mp3")))
                    << "ID3";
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
    subdirectory = new Tsubdirectory();
    struct Tree {
        const char* name;
        fs::path path;
        double goal;
    };
    const Tree trees[] = {{"big albums", data / "tree", 4.0}, {"collection", data / "collection", 3.0}};
    generate(trees[0].path, count);
    generateCollection(trees[1].path);
    bool ok = true;
    for (const Tree& t : trees) {
        const std::string root = plat::winPath(t.path.string());
        double best = 1e9, reference = 1e9, longestGap = 0;
        int files = 0, folders = 0, refFiles = 0;
        for (int pass = 0; pass < 5; ++pass) {
            reference = std::min(reference, sekunden([&] {
                refFiles = 0;
                for (const fs::directory_entry& e : fs::recursive_directory_iterator(t.path))
                    if (e.is_regular_file() && isMp3(e.path())) ++refFiles;
            }));
            // A zero timer runs whenever the walk processes messages; the
            // longest time between two runs is how long a click waits at worst.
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
            best = std::min(best, sekunden([&] { subdirectory->Getfilepath(root, true, true); }));
            tick.stop();
            longestGap = pass == 0 ? gap : std::min(longestGap, gap);
            files = subdirectory->dateien->rowCount();
            folders = subdirectory->verzeichnisse->rowCount();
        }
        const double ratio = best / reference;
        std::printf("%s: walk: %d files in %d folders, %.3f s\n", t.name, files, folders, best);
        std::printf("%s: reference (std::filesystem, %d files): %.3f s\n", t.name, refFiles, reference);
        std::printf("%s: ratio: %.2f (goal < %.0f)\n", t.name, ratio, t.goal);
        std::printf("%s: longest stretch without processing messages: %.1f ms (goal < 50)\n", t.name, longestGap);
        ok = ok && files == refFiles && ratio < t.goal && longestGap < 50;
    }
    delete subdirectory;
    std::printf("%s\n", ok ? "OK" : "GOAL MISSED");
    return ok ? 0 : 1;
}
