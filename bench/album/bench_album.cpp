// The album explorer's album search over a generated index of N entries
// (100,000 unless told) with about N / 5 distinct albums, each written in
// two letter cases, against the reference: the main window's album search
// for "*" over the same loaded index (one pass that fills the result lists),
// in one run, best of several passes each.
//
//   bench_album <data dir> [count]
//
// Goals: the album list of "*" and of a one-letter text each under 2 times
// the reference, so the explorer keeps pace with the main search however
// many albums the collection has.
#include "app/albenexplorer_unit.h"
#include "app/mainunit.h"
#include "platform/winpath.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// The last three entries hold bytes outside plain ASCII, so names built from them can start with a
// byte that the capitalising check in name leaves unchanged. The split literal ends the hex escape
// before the 'b'; without the split the escape would take the 'b' as a further hex digit.
const char* const kSyllables[] = {"ka", "ro", "lin", "mar", "te", "sa", "no", "vi", "de", "la", "mo",
                                  "ri", "chen", "ber", "ger", "son", "ma", "lu", "ko", "an", "el", "tor",
                                  "win", "ter", "hal", "dor", "fin", "gus", "ha", "jo", "ne", "us",
                                  "\xE4r", "\xFC" "b", "\xF6l"};

// The fixed seed makes every run write the same index, so timings from different runs compare.
struct Generator {
    std::mt19937 rng{20240517};
    // Answers a value from 0 to n - 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Gives parts words joined by single blanks, each word 2 to 4 syllables (2 + pick(3)); only a
    // lowercase ASCII first letter is raised, so "karo" becomes "Karo".
    std::string name(int parts) {
        std::string s;
        for (int p = 0; p < parts; ++p) {
            if (p) s += ' ';
            std::string w;
            for (int k = 0, n = 2 + pick(3); k < n; ++k) w += kSyllables[pick(static_cast<int>(std::size(kSyllables)))];
            if (w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
            s += w;
        }
        return s;
    }
};

std::string writeIndex(const fs::path& dir, int count) {
    fs::create_directories(dir / "Playlists");
    Generator g;
    std::vector<std::string> albums;
    // One album per five entries, but at least one, so the pick below never gets an empty range: a
    // count of 3 still gives one album.
    for (int i = 0; i < std::max(1, count / 5); ++i) albums.push_back(g.name(1 + g.pick(3)));
    const char t = feldtrenner;
    std::string m3u = "#EXTM3U\r\n", alb = "#EXTALB\r\n";
    for (int i = 0; i < count; ++i) {
        std::string album = albums[static_cast<size_t>(g.pick(static_cast<int>(albums.size())))];
        // Some entries spell the album in capitals with a trailing blank.
        if (g.pick(4) == 0) {
            for (char& c : album)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            album += ' ';
        }
        const std::string title = g.name(2) + " - " + g.name(1 + g.pick(3));
        // Each entry adds two M3U lines, the EXTINF head with 200 seconds and the title, then a
        // Windows-style path.
        m3u += "#EXTINF:200," + title + "\r\n" + "D:\\MP3\\" + title + ".mp3\r\n";
        // The matching .ALB line, in the same order as the M3U entries, starts with the album and
        // gives the length as 3:20, which is the 200 seconds of the EXTINF head.
        alb += album + t + "3:20" + t + "MPEG Version 1" + t + "Layer III" + t + "Joint stereo" + t + "44100 Hz" +
               t + "128 kbit" + t + " " + t + "0" + t + "" + t + "2004-01-01" + t + "-" + t + "\r\n";
    }
    const fs::path m = dir / "Playlists" / "BENCH.M3U";
    std::ofstream(m, std::ios::binary) << m3u;
    std::ofstream(dir / "Playlists" / "BENCH.ALB", std::ios::binary) << alb;
    return m.string();
}

// Keeps the fastest pass; the start value 1e30 is replaced by the first pass, and with zero passes
// it comes back unchanged.
double seconds(const std::function<void()>& f, int passes) {
    double best = 1e30;
    for (int p = 0; p < passes; ++p) {
        const auto a = std::chrono::steady_clock::now();
        f();
        const auto b = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(b - a).count());
    }
    return best;
}

bool report(const char* what, bool ok) {
    std::printf("  %-52s %s\n", what, ok ? "met" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_album <data dir> [count]\n");
        return 2;
    }
    // The offscreen platform lets the windows be built without a display; it has to be set before
    // the QApplication below is constructed, and a value already set by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const fs::path dir = fs::absolute(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string m3uHost = writeIndex(dir, count);

    // Points the program folder at the data dir, which holds the Playlists folder writeIndex
    // filled.
    programmverzeichnis = plat::winPath(dir.string());
    Mainform = new TMainform();
    AlbenExplorer = new TAlbenExplorer();
    TMainform& w = *Mainform;
    TAlbenExplorer& e = *AlbenExplorer;
    w.mp3indexwahl->addItem(plat::winPath(m3uHost));
    w.mp3indexwahl->setItemIndex(0);
    // A failed load or a row count other than count would time an incomplete index, so the run
    // stops with exit code 1.
    if (!w.ladeliste(false) || w.backupgrid->rowCount() != count) {
        std::fprintf(stderr, "load failed: %d rows\n", w.backupgrid->rowCount());
        return 1;
    }

    w.einstellungen.Suchquelle = 'a';
    w.einstellungen.Suchverfahren = 'g';
    w.Suchbegriffeingabe->setText("*");
    const double reference = seconds([&] { w.SucheMP3(); }, 5);

    // The caption of count_label is read only after the last of the five passes, so it shows the
    // result of that pass.
    auto albenliste = [&](const char* text) {
        e.suchbegriffeingabe->setText(text);
        return seconds([&] { e.albumsuchen(); }, 5);
    };
    const double alle = albenliste("*");
    // Copied now because the one-letter search overwrites the same label.
    const std::string alleAnzahl = e.count_label->caption();
    const double buchstabe = albenliste("e");
    const std::string buchstabeAnzahl = e.count_label->caption();

    std::printf("Index of %d entries\n", count);
    std::printf("  main search \"*\" by album (reference)  %8.2f ms  (%s)\n", reference * 1e3,
                w.count_label->caption().c_str());
    std::printf("  album list \"*\"                        %8.2f ms  (%s)  %.2f x\n", alle * 1e3, alleAnzahl.c_str(),
                alle / reference);
    std::printf("  album list \"e\"                        %8.2f ms  (%s)  %.2f x\n", buchstabe * 1e3,
                buchstabeAnzahl.c_str(), buchstabe / reference);
    bool ok = true;
    // The &= does not short-circuit, so the second goal is reported even when the first one is
    // missed.
    ok &= report("album list \"*\" under 2 x the reference", alle < 2 * reference);
    ok &= report("album list \"e\" under 2 x the reference", buchstabe < 2 * reference);

    // Deleted in the reverse of the creation order; the exit code is 0 only when both goals were
    // met.
    delete AlbenExplorer;
    delete Mainform;
    return ok ? 0 : 1;
}
