// Index creation as the user's "Erstellen" button makes it (creation window,
// status window and the unshown tag editor, offscreen, all information
// stored, tags used) over generated tagged MP3s in album folders of twelve
// files, against `find | xargs` a TagLib tag dump of the same files, in one
// run (warm page cache; the best of two passes against the reference's best
// of three).
//
//   bench_indexcreate <data dir> [count...]      (5000 20000 unless told)
//
// Goals: at most 2 times the reference for every count, growing linearly;
// the longest stretch without processing window messages (what the abort
// button waits for) under 50 ms; the status window's counts exact at the end.
#include "bench/common/stoppuhr.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/webconfig_unit.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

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
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void le(std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One second of a tone, encoded once by lame; every file shares that audio.
std::string baseAudio(const fs::path& dir) {
    const fs::path wav = dir / "base.wav", mp3 = dir / "base.mp3";
    if (!fs::exists(mp3)) {
        const int rate = 44100, n = rate;
        std::string w = "RIFF";
        le(w, 36 + n * 2, 4);
        w += "WAVEfmt ";
        le(w, 16, 4); le(w, 1, 2); le(w, 1, 2); le(w, rate, 4); le(w, rate * 2, 4); le(w, 2, 2); le(w, 16, 2);
        w += "data";
        le(w, n * 2, 4);
        for (int i = 0; i < n; ++i) le(w, static_cast<uint16_t>(static_cast<int16_t>(9000 * __builtin_sin(i * 0.05))), 2);
        std::ofstream(wav, std::ios::binary) << w;
        const std::string cmd = "lame --quiet -m m -b 64 '" + wav.string() + "' '" + mp3.string() + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "lame failed\n");
            std::exit(1);
        }
    }
    return readAll(mp3);
}

std::string syncsafe(uint32_t v) {
    return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

std::string frame(const std::string& id, const std::string& body) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    return id + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + std::string(2, '\0') + body;
}
std::string textFrame(const std::string& id, const std::string& text) { return frame(id, std::string(1, '\0') + text); }

const char* const kSyllables[] = {"ka", "ro", "lin", "mar", "te", "sa", "no", "vi", "de", "la", "mo", "ri", "chen",
                                  "ber", "ger", "son", "ma", "lu", "ko", "an", "el", "tor", "win", "ter", "hal"};
const char* const kGenres[] = {"Rock", "Pop", "Jazz", "(17)", "Blues", "Klassik", "(13)Pop"};

struct Generator {
    std::mt19937 rng{20240517};
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string name(int parts) {
        std::string s;
        for (int p = 0; p < parts; ++p) {
            if (p) s += ' ';
            std::string w;
            for (int k = 0, n = 2 + pick(3); k < n; ++k) w += kSyllables[pick(static_cast<int>(std::size(kSyllables)))];
            w[0] = static_cast<char>(w[0] - 32);
            s += w;
        }
        return s;
    }
};

// artist / album / twelve tracks (a few albums have more or fewer), each
// with an ID3v2.3 tag as taggers write it (text frames, a comment, padding)
// and on every second file an ID3v1 tag. Answers the files in walk order.
std::vector<fs::path> generate(const fs::path& root, int count, const std::string& audio) {
    const fs::path marker = root / ("complete-" + std::to_string(count));
    const bool have = fs::exists(marker);
    if (!have) fs::remove_all(root);
    Generator g;
    std::vector<fs::path> files;
    for (int artist = 0; static_cast<int>(files.size()) < count; ++artist) {
        const std::string artistName = g.name(1 + g.pick(2));
        for (int album = 0, albums = 1 + g.pick(4); album < albums && static_cast<int>(files.size()) < count; ++album) {
            const std::string albumName = g.name(1 + g.pick(3));
            const fs::path d = root / ("Artist " + std::to_string(artist)) / ("Album " + std::to_string(album));
            if (!have) fs::create_directories(d);
            const int tracks = 10 + g.pick(5);
            for (int t = 1; t <= tracks && static_cast<int>(files.size()) < count; ++t) {
                const std::string title = g.name(1 + g.pick(4));
                char num[16];
                std::snprintf(num, sizeof num, "%02d", t);
                const fs::path p = d / (std::string(num) + " - Track.mp3");
                files.push_back(p);
                const int pad = 256 + g.pick(2048);
                const bool v1 = files.size() % 2 == 0;
                if (have) continue;
                std::string frames = textFrame("TIT2", title) + textFrame("TPE1", artistName) +
                                     textFrame("TALB", albumName) +
                                     textFrame("TRCK", std::to_string(t) + "/" + std::to_string(tracks)) +
                                     textFrame("TYER", std::to_string(1970 + g.pick(50))) +
                                     textFrame("TCON", kGenres[g.pick(static_cast<int>(std::size(kGenres)))]) +
                                     frame("COMM", std::string(1, '\0') + "deu" + '\0' + "Gerippt von CD");
                frames += std::string(static_cast<size_t>(pad), '\0');
                std::string file = "ID3" + std::string("\x03\0\0", 3) + syncsafe(uint32_t(frames.size())) + frames;
                file += audio;
                if (v1) {
                    std::string tag(128, '\0');
                    tag.replace(0, 3, "TAG");
                    tag.replace(3, std::min<size_t>(30, title.size()), title.substr(0, 30));
                    tag.replace(33, std::min<size_t>(30, artistName.size()), artistName.substr(0, 30));
                    tag.replace(63, std::min<size_t>(30, albumName.size()), albumName.substr(0, 30));
                    tag[126] = static_cast<char>(t);
                    tag[127] = 17;
                    file += tag;
                }
                std::ofstream(p, std::ios::binary) << file;
            }
        }
    }
    if (!have) std::ofstream(marker) << "ok";
    return files;
}

struct Ergebnis {
    double sekunden = 0, luecke = 0, lueckeBei = 0;
    int zeilen = 0;
    std::string zahl1, zahl2, zahl3, titel;
};

// One creation with the "Erstellen" button of the shown creation window.
Ergebnis erstelle(const std::string& root, const std::vector<fs::path>& files, const fs::path& prog) {
    Tmp3indexerstellen& f = *mp3indexerstellen;
    fs::remove(prog / "Playlists" / "BENCH.M3U");
    fs::remove(prog / "Playlists" / "BENCH.ALB");
    f.anzeigen(false);
    f.indexname->setText("BENCH");
    f.StringGrid1->setCell(0, 0, root);
    // The rows the directory chooser leaves for the creation.
    f.StringGrid2->setRowCount(static_cast<int>(files.size()) + 1);
    for (size_t i = 0; i < files.size(); ++i) f.StringGrid2->setCell(0, static_cast<int>(i) + 1, plat::winPath(files[i].string()));

    Ergebnis e;
    // A zero timer runs whenever the creation processes messages; the
    // longest time between two runs is how long a click waits at worst.
    QElapsedTimer seitTick, beginn;
    QTimer tick;
    tick.setInterval(0);
    bool laeuft = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double l = seitTick.nsecsElapsed() / 1e6;
        if (laeuft && l > e.luecke) {
            e.luecke = l;
            e.lueckeBei = beginn.nsecsElapsed() / 1e9;
        }
        seitTick.restart();
    });
    tick.start();
    e.sekunden = sekunden([&] {
        seitTick.start();
        beginn.start();
        laeuft = true;
        f.erstellen->click();
        laeuft = false;
    });
    tick.stop();
    const std::string alb = readAll(prog / "Playlists" / "BENCH.ALB");
    e.zeilen = static_cast<int>(std::count(alb.begin(), alb.end(), '\n'));
    e.zahl1 = statusframe->zahl1->caption();
    e.zahl2 = statusframe->zahl2->caption();
    e.zahl3 = statusframe->zahl3->caption();
    return e;
}

bool report(const std::string& what, bool ok) {
    std::printf("  %-60s %s\n", what.c_str(), ok ? "met" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_indexcreate <data dir> [count...]\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const fs::path data = fs::absolute(argv[1]);
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {5000, 20000};
    fs::create_directories(data);
    const std::string audio = baseAudio(data);

    const fs::path prog = data / "prog";
    for (const char* sub : {"Playlists", "Skins", "Konfigs"}) fs::create_directories(prog / sub);
    programmverzeichnis = plat::winPath(prog.string());
    ui::ScriptedDialogs dialoge;
    ui::ScopedDialogHandler handler(&dialoge);
    newtagobjects();
    Mainform = new TMainform();
    mp3indexerstellen = new Tmp3indexerstellen();
    webconfig = new Twebconfig();
    statusframe = new Tstatusframe();
    Tageditor = new TTageditor();

    bool ok = true;
    double vorige = 0;
    int vorigeZahl = 0;
    for (int count : counts) {
        const fs::path tree = data / ("tree-" + std::to_string(count));
        std::printf("%d files in %s\n", count, tree.string().c_str());
        std::fflush(stdout);
        const std::vector<fs::path> files = generate(tree, count, audio);
#ifdef TAGDUMP
        const std::string cmd = "find '" + tree.string() + "' -name '*.mp3' -print0 | xargs -0 '" TAGDUMP "' > /dev/null";
        double referenz = 1e30;
        for (int pass = 0; pass < 4; ++pass) // the first warms the page cache
            referenz = std::min(referenz, sekunden([&] {
                                    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "reference failed\n");
                                }));
#else
        const double referenz = 0;
#endif
        // Two passes, as the reference has its best of several: the first
        // also pays for what a program does once (fonts, first showing of
        // the windows).
        Ergebnis e;
        std::vector<std::string> texte;
        for (int pass = 0; pass < 2; ++pass) {
            dialoge.clear();
            const Ergebnis r = erstelle(plat::winPath(tree.string()), files, prog);
            std::printf("  creation   %8.3f s  (%.1f us per file), %d lines in the .ALB, pass %d;"
                        " longest stretch %.1f ms, ending at %.3f s\n",
                        r.sekunden, r.sekunden / count * 1e6, r.zeilen, pass + 1, r.luecke, r.lueckeBei);
            const double luecke = std::max(e.luecke, r.luecke);
            if (pass == 0 || r.sekunden < e.sekunden) e = r;
            e.luecke = luecke; // the longest of all passes
            texte = dialoge.texts();
        }
#ifdef TAGDUMP
        std::printf("  reference  %8.3f s  (find | xargs TagLib dump)\n", referenz);
        std::printf("  ratio      %8.2f\n", e.sekunden / referenz);
        ok &= report("creation at most 2 x the reference", e.sekunden <= 2 * referenz);
#else
        std::printf("  reference: not built (libtag1-dev missing)\n");
#endif
        std::printf("  longest stretch without processing messages: %.1f ms\n", e.luecke);
        ok &= report("longest stretch without processing messages under 50 ms", e.luecke < 50);
        ok &= report("status window at the end: " + e.zahl1 + " / " + e.zahl2 + " / " + e.zahl3,
                     e.zahl1 == std::to_string(count) && e.zahl2 == std::to_string(count) && e.zahl3 == "0");
        ok &= report("one .ALB line per file and the head", e.zeilen == count + 1);
        ok &= report("finished with \"MP3 Liste wurde erstellt!\"",
                     !texte.empty() && texte.back().rfind("MP3 Liste wurde erstellt!", 0) == 0);
        if (vorigeZahl > 0) {
            const double wachstum = (e.sekunden / count) / (vorige / vorigeZahl);
            std::printf("  time per file against %d files: %.2f x\n", vorigeZahl, wachstum);
            ok &= report("linear growth (time per file at most 1.3 x)", wachstum <= 1.3);
        }
        vorige = e.sekunden;
        vorigeZahl = count;
    }
    delete Tageditor;
    delete statusframe;
    delete webconfig;
    delete mp3indexerstellen;
    delete Mainform;
    freetagobjects();
    std::printf("%s\n", ok ? "OK" : "GOAL MISSED");
    return ok ? 0 : 1;
}
