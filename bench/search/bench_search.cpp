// Loading and searching a generated index of N entries (100,000 unless told)
// with the main window's own loader and search, and as the reference
// `grep -c -i -F` under LC_ALL=C for the same text over the same ".M3U" file,
// in one run (warm page cache, best of several passes each).
//
//   bench_search <data dir> [count]
//
// Queries per method: a word of few hits, one letter and two letters (what
// search-while-typing sends first), three words, and a search right after
// the whole list was shown. Goals: load under 0.2 s; each search (emptying
// the old result, matching, filling the result lists) under 3 times its grep
// reference and under 40 ms (a word of few hits under 15 ms); the loaded
// index under 3 times the size of the two files.
#include "app/mainunit.h"
#include "mp3info/getlength.h"
#include "platform/winpath.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kWords[] = {
    "Love", "Night", "Dance", "Heart", "Fire", "Rain", "Summer", "Dream", "Blue", "Girl", "Boy", "Time",
    "Light", "Dark", "World", "Baby", "Home", "Road", "Sun", "Moon", "Star", "Sky", "Tears", "Angel",
    "Devil", "Money", "Party", "Rock", "Roll", "Soul", "Street", "City", "River", "Ocean", "Wind", "Storm",
    "Gold", "Silver", "Wild", "Free", "Lonely", "Crazy", "Sweet", "Bitter", "Forever", "Never", "Again",
    "Tonight", "Morning", "Evening", "Yesterday", "Tomorrow", "Paradise", "Heaven", "Hell", "Kiss", "Touch",
    "Feel", "Run", "Fly", "Fall", "Rise", "Stay", "Go", "Come", "Back", "Down", "Up", "Away", "Together",
    "Alone", "Magic", "Mystery", "Secret", "Shadow", "Echo", "Thunder", "Lightning", "Highway", "Train",
    "Wheel", "Machine", "Electric", "Radio", "Video", "Disco", "Funk", "Groove", "Rhythm", "Beat", "Song",
    "Melody", "Harmony", "Symphony", "Blues", "Jazz", "Sommer", "Sonne", "Herz", "Liebe", "Nacht",
    "Tr\xE4ume", "M\xE4" "dchen", "Gl\xFC" "ck", "Stra\xDF" "e", "Fr\xFChling", "Sehnsucht", "Freiheit",
    "Wahnsinn", "Sterne", "Himmel", "H\xF6lle", "Engel", "Regen", "Wind", "Meer", "Insel", "Feuer", "Eis",
    "Schnee", "Winter", "Herbst", "Zeit", "Leben", "Welt", "Stadt", "Land", "Weg", "Zug", "Flug", "Reise",
    "Heimweh", "Fernweh", "Wunder", "Zauber", "Geheimnis", "Schatten", "Licht", "Dunkel", "Morgen",
    "Abend", "Gestern", "Heute", "Immer", "Niemals", "Wieder", "Zusammen", "Allein", "Verr\xFC" "ckt",
    "S\xFC\xDF", "Bitter", "Wild", "Frei", "Gold", "Silber", "Blau", "Rot", "Gr\xFCn", "Schwarz", "Wei\xDF",
    "Mix", "Remix", "Live", "Version", "Edit", "Extended", "Club", "Radio", "Acoustic", "Unplugged",
};
const char* const kSyllables[] = {"ka", "ro", "lin", "mar", "te", "sa", "no", "vi", "de", "la", "mo",
                                  "ri", "chen", "ber", "ger", "son", "ma", "lu", "ko", "an", "el", "tor",
                                  "win", "ter", "hal", "dor", "fin", "gus", "ha", "jo", "ne", "us"};
const char* const kGroups[] = {"", "", "", "Party", "Chillout", "Oldies", "Rock", "Jazz", "Schlager",
                               "Auto", "Kinder", "Weihnachten"};
const char* const kModes[] = {"Joint stereo", "Stereo", "Dual channel", "Mono"};
const char* const kRates[] = {"44100 Hz", "48000 Hz", "32000 Hz"};
const char* const kBitrates[] = {"128 kbit", "160 kbit", "192 kbit", "256 kbit", "320 kbit"};

std::string capital(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
    return s;
}

struct Generator {
    std::mt19937 rng{20240517};
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T, size_t N> const char* of(const T (&a)[N]) { return a[pick(static_cast<int>(N))]; }
    std::string name(int parts) {
        std::string s;
        for (int p = 0; p < parts; ++p) {
            if (p) s += ' ';
            std::string w;
            for (int k = 0, n = 2 + pick(2); k < n; ++k) w += of(kSyllables);
            s += capital(w);
        }
        return s;
    }
    std::string words(int n) {
        std::string s;
        for (int k = 0; k < n; ++k) {
            if (k) s += ' ';
            s += of(kWords);
        }
        return s;
    }
};

// Writes <dir>/Playlists/BENCH.M3U and .ALB with `count` entries as index
// creation writes them with all information. Answers the .M3U host path.
std::string writeIndex(const fs::path& dir, int count) {
    fs::create_directories(dir / "Playlists");
    Generator g;
    std::vector<std::string> artists;
    for (int i = 0; i < 2000; ++i) artists.push_back(g.name(1 + g.pick(2)));
    const char t = feldtrenner;
    std::string m3u = "#EXTM3U\r\n", alb = "#EXTALB\r\n";
    m3u.reserve(static_cast<size_t>(count) * 140);
    alb.reserve(static_cast<size_t>(count) * 110);
    for (int i = 0; i < count; ++i) {
        const std::string& artist = artists[static_cast<size_t>(g.pick(2000))];
        const std::string album = g.words(1 + g.pick(3));
        const std::string title = g.words(1 + g.pick(4));
        const int track = 1 + g.pick(18);
        const int seconds = 120 + g.pick(300);
        char trackText[16];
        std::snprintf(trackText, sizeof trackText, "%02d", track);
        const std::string display = artist + " - " + title;
        m3u += "#EXTINF:" + std::to_string(seconds) + "," + display + "\r\n";
        m3u += "D:\\MP3\\" + artist + "\\" + album + "\\" + trackText + " - " + title + ".mp3\r\n";
        char length[32], date[48];
        std::snprintf(length, sizeof length, "%d:%02d", seconds / 60, seconds % 60);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1998 + g.pick(20), 1 + g.pick(12), 1 + g.pick(28));
        alb += album + t + length + t + "MPEG Version 1" + t + "Layer III" + t + g.of(kModes) + t + g.of(kRates) +
               t + g.of(kBitrates) + t + " " + t + std::to_string(g.pick(6)) + t + g.of(kGroups) + t + date + t +
               (g.pick(4) ? std::string(trackText) : std::string("-")) + t + "\r\n";
    }
    const fs::path m = dir / "Playlists" / "BENCH.M3U";
    std::ofstream(m, std::ios::binary) << m3u;
    std::ofstream(dir / "Playlists" / "BENCH.ALB", std::ios::binary) << alb;
    return m.string();
}

double seconds(const std::function<void()>& f, int passes, const std::function<void()>& before = {}) {
    double best = 1e30;
    for (int p = 0; p < passes; ++p) {
        if (before) before();
        const auto a = std::chrono::steady_clock::now();
        f();
        const auto b = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(b - a).count());
    }
    return best;
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// `grep -c -i -F` under LC_ALL=C (byte semantics, as our search), with one
// pattern for each given text (any of them matches).
long grepCount(const std::vector<std::string>& patterns, const std::string& file) {
    std::string cmd = "LC_ALL=C grep -c -i -F";
    for (const std::string& p : patterns) cmd += " -e '" + p + "'";
    cmd += " '" + file + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    long n = -1;
    if (std::fscanf(p, "%ld", &n) != 1) n = -1;
    pclose(p);
    return n;
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const size_t e = std::min(s.find(' ', i), s.size());
        if (e > i) w.push_back(s.substr(i, e - i));
        i = e;
    }
    return w;
}

bool report(const char* what, bool ok) {
    std::printf("  %-52s %s\n", what, ok ? "met" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_search <data dir> [count]\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const fs::path dir = fs::absolute(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string m3uHost = writeIndex(dir, count);
    const double fileBytes =
        static_cast<double>(fs::file_size(m3uHost) + fs::file_size(dir / "Playlists" / "BENCH.ALB"));

    programmverzeichnis = plat::winPath(dir.string());
    Mainform = new TMainform();
    TMainform& w = *Mainform;
    // Shown, as the user has it: the result list has its view.
    w.show();
    QApplication::processEvents();
    w.mp3indexwahl->addItem(plat::winPath(m3uHost));
    w.mp3indexwahl->setItemIndex(0);
    w.einstellungen.Suchquelle = 't';

    // Load: the index dropped (not timed), then read anew.
    size_t before = 0;
    bool loaded = true;
    const double load = seconds([&] { loaded = loaded && w.ladeliste(false); }, 5, [&] {
        w.loescheliste();
        before = heapInUse();
    });
    const size_t memory = heapInUse() - before;
    if (!loaded || w.backupgrid->rowCount() != count) {
        std::fprintf(stderr, "load failed: %d rows\n", w.backupgrid->rowCount());
        return 1;
    }

    std::printf("Index of %d entries, %.1f MB on disk (.M3U %.1f MB)\n", count, fileBytes / 1e6,
                static_cast<double>(fs::file_size(m3uHost)) / 1e6);
    std::printf("  load                     %8.1f ms\n", load * 1e3);
    std::printf("  loaded index in memory   %8.1f MB  (%.2f x the two files)\n", static_cast<double>(memory) / 1e6,
                static_cast<double>(memory) / fileBytes);

    // What a user sends: a word, what search-while-typing sends first (one
    // and two letters), a few words; and a word right after the whole list
    // ("*"), whose 100,000 rows must be emptied first.
    struct Query {
        const char* text;
        bool fewHits;   // a word of few hits: the tighter goal
        bool afterAll;  // the "*" result stands before each pass
    };
    const Query queries[] = {
        {"love", true, false}, {"e", false, false},         {"an", false, false},
        {"night dance heart", false, false}, {"love", true, true}, {"e", false, true},
    };
    struct Result {
        std::string what;
        double ours, grep;
        bool fewHits;
    };
    std::vector<Result> results;
    for (char method : {'g', 'u', 'o'}) {
        w.einstellungen.Suchverfahren = method;
        for (const Query& q : queries) {
            // The phrase for "g"; for "u" and "o" each word is a pattern.
            const std::vector<std::string> patterns =
                method == 'g' ? std::vector<std::string>{q.text} : splitWords(q.text);
            const long grepHits = grepCount(patterns, m3uHost);
            const double grep = seconds([&] { grepCount(patterns, m3uHost); }, 7);
            // Before each pass the window paints what the last one left, so
            // no pass pays for the paint of another.
            const auto vorher = [&] {
                if (q.afterAll) {
                    w.Suchbegriffeingabe->setText("*");
                    w.SucheMP3();
                }
                w.Suchbegriffeingabe->setText(q.text);
                QApplication::processEvents();
            };
            const double s = seconds([&] { w.SucheMP3(); }, 9, vorher);
            char what[96];
            std::snprintf(what, sizeof what, "\"%s\" method %c%s", q.text, method, q.afterAll ? " after \"*\"" : "");
            std::printf("  %-38s %7.2f ms  %-16s grep %6.2f ms (%6ld lines)  %.2f x grep\n", what, s * 1e3,
                        w.count_label->caption().c_str(), grep * 1e3, grepHits, s / grep);
            results.push_back({what, s, grep, q.fewHits});
        }
    }

    std::printf("Goals:\n");
    bool all = true;
    all &= report("load under 0.2 s", load < 0.2);
    for (const Result& r : results) {
        char what[128];
        std::snprintf(what, sizeof what, "%s under %d ms and under 3 x grep", r.what.c_str(), r.fewHits ? 15 : 40);
        all &= report(what, r.ours < (r.fewHits ? 0.015 : 0.040) && r.ours < 3 * r.grep);
    }
    all &= report("loaded index under 3 x the two files", static_cast<double>(memory) < 3 * fileBytes);

    delete Mainform;
    Mainform = nullptr;
    return all ? 0 : 1;
}
