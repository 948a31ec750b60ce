// The duplicate search over N generated MP3 files with ID3v2 tags (20,000
// unless told): realistic artists and titles, planted duplicates, swapped
// artist and title, track-number variants and sizes mostly above the limit.
// Measured with a warm page cache:
//  - the whole search through the window's start handler, from the click up
//    to the start of the review (names, sizes, pairs);
//  - its pair pass alone over all N names;
//  - as the reference, the plain all-pairs pass over a random sample of
//    2,000 of the names, scaled by (N / 2000)^2.
//
//   bench_doppelte <data dir> [count]
//
// Goals: the whole search under 10 s; the pair pass at least 10 times
// faster than the scaled reference.
#include "bench/common/stoppuhr.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "maintenance/doppeltevergleich.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/tagobjects.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    "Tonight", "Morning", "Evening", "Yesterday", "Tomorrow", "Paradise", "Heaven", "Kiss", "Touch",
    "Feel", "Run", "Fly", "Fall", "Rise", "Stay", "Go", "Come", "Back", "Down", "Up", "Away", "Together",
    "Alone", "Magic", "Mystery", "Secret", "Shadow", "Echo", "Thunder", "Highway", "Train", "Radio",
    "Sommer", "Sonne", "Herz", "Liebe", "Nacht", "Tr\xE4ume", "M\xE4" "dchen", "Gl\xFC" "ck", "Stra\xDF" "e",
    "Fr\xFChling", "Sehnsucht", "Freiheit", "Sterne", "Himmel", "Engel", "Regen", "Meer", "Insel", "Feuer",
    "Winter", "Zeit", "Leben", "Welt", "Stadt", "Reise", "Wunder", "Zauber", "Schatten", "Licht", "Morgen",
    "Mix", "Remix", "Live", "Version", "Edit", "Extended", "Club", "Acoustic",
};
const char* const kSyllables[] = {"ka", "ro", "lin", "mar", "te", "sa", "no", "vi", "de", "la", "mo",
                                  "ri", "chen", "ber", "ger", "son", "ma", "lu", "ko", "an", "el", "tor",
                                  "win", "ter", "hal", "dor", "fin", "gus", "ha", "jo", "ne", "us"};

struct Generator {
    std::mt19937 rng{20240517};
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T, size_t N> const char* of(const T (&a)[N]) { return a[pick(static_cast<int>(N))]; }
    std::string artist() {
        std::string s;
        for (int p = 0, n = 1 + pick(2); p < n; ++p) {
            if (p) s += ' ';
            std::string w;
            for (int k = 0, m = 2 + pick(2); k < m; ++k) w += of(kSyllables);
            w[0] = static_cast<char>(w[0] - 32);
            s += w;
        }
        return s;
    }
    std::string title() {
        std::string s;
        for (int k = 0, n = 1 + pick(4); k < n; ++k) s += (k ? " " : "") + std::string(of(kWords));
        return s;
    }
};

// An ID3v2.3 tag with title and artist, then filler up to `size` bytes.
std::string mp3datei(const std::string& artist, const std::string& title, size_t size) {
    auto frame = [](const char* id, const std::string& text) {
        const uint32_t n = static_cast<uint32_t>(text.size() + 1);
        std::string f(id, 4);
        f += static_cast<char>(n >> 24);
        f += static_cast<char>(n >> 16);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n);
        f += std::string(2, '\0');
        f += '\0'; // ISO-8859-1
        return f + text;
    };
    const std::string frames = frame("TIT2", title) + frame("TPE1", artist);
    const uint32_t n = static_cast<uint32_t>(frames.size());
    std::string d = "ID3";
    d += '\x03';
    d += '\0';
    d += '\0';
    d += static_cast<char>((n >> 21) & 0x7F);
    d += static_cast<char>((n >> 14) & 0x7F);
    d += static_cast<char>((n >> 7) & 0x7F);
    d += static_cast<char>(n & 0x7F);
    d += frames;
    if (d.size() < size) d += std::string(size - d.size(), '\0');
    return d;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_doppelte <data dir> [count]\n");
        return 2;
    }
    const fs::path daten = argv[1];
    const int anzahl = argc > 2 ? std::atoi(argv[2]) : 20000;
    QApplication app(argc, argv);

    // The collection: 50 folders, one song in 25 planted twice (half of them
    // with artist and title swapped), one in 50 as a track-number pair.
    fs::remove_all(daten);
    Generator g;
    std::vector<std::string> pfade;
    std::vector<std::pair<std::string, std::string>> lieder;
    for (int i = 0; i < anzahl; ++i) {
        std::string a, t;
        const int art = g.pick(100);
        if (!lieder.empty() && art < 4) {
            const auto& alt = lieder[static_cast<size_t>(g.pick(static_cast<int>(lieder.size())))];
            a = art < 2 ? alt.first : alt.second;
            t = art < 2 ? alt.second : alt.first;
        } else if (!lieder.empty() && art < 6) {
            const auto& alt = lieder[static_cast<size_t>(g.pick(static_cast<int>(lieder.size())))];
            a = alt.first;
            t = alt.second + " 0" + std::to_string(1 + g.pick(9));
        } else {
            a = g.artist();
            t = g.title();
        }
        lieder.emplace_back(a, t);
        const fs::path ordner = daten / ("ordner" + std::to_string(i % 50));
        fs::create_directories(ordner);
        const fs::path datei = ordner / ("lied" + std::to_string(i) + ".mp3");
        // Most files are songs of some megabytes in a real collection; the
        // search reads only the tag and the size, so the filler stays small.
        const size_t groesse = g.pick(100) < 2 ? 2000 + g.pick(8000) : 10001 + g.pick(30000);
        std::ofstream(datei, std::ios::binary) << mp3datei(a, t, groesse);
        pfade.push_back(plat::winPath(datei.string()));
    }

    // The program folder and the windows the search uses.
    const fs::path prog = daten / "prog";
    fs::create_directories(prog);
    programmverzeichnis = plat::winPath(prog.string());
    ui::ScriptedDialogs dialoge;
    ui::ScopedDialogHandler scope(&dialoge);
    Mainform = new TMainform();
    mp3indexerstellen = new Tmp3indexerstellen();
    statusframe = new Tstatusframe();
    Tageditor = new TTageditor();
    verzeichniswahl = new Tverzeichniswahl();
    spezialfunktionen = new Tspezialfunktionen();
    subdirectory = new Tsubdirectory();
    Zusatzoptionen = new TZusatzoptionen();
    ignorieren = new Tignorieren();
    zukleinesmp3 = new Tzukleinesmp3();
    newtagobjects();

    Tspezialfunktionen& s = *spezialfunktionen;
    auto fuelle = [&] {
        s.StringGrid1->setCell(0, 0, plat::winPath(daten.string()) + "\\");
        s.StringGrid2->setRowCount(static_cast<int>(pfade.size()));
        for (int r = 0; r < static_cast<int>(pfade.size()); ++r) s.StringGrid2->setCell(0, r, pfade[r]);
    };
    double ganz = 1e30;
    size_t funde = 0;
    for (int lauf = 0; lauf < 2; ++lauf) { // the first run warms the page cache
        fuelle();
        dialoge.clear();
        dialoge.answers = {"Yes"};
        ganz = std::min(ganz, sekunden([&] { s.doppeltefinden_startClick(); }));
        funde = static_cast<size_t>(s.StringGrid3->rowCount() - 1);
    }

    std::vector<std::string> namen;
    for (int r = 0; r < s.StringGrid2->rowCount(); ++r) namen.push_back(s.StringGrid2->cell(1, r));
    const doppelte::Optionen o;
    size_t schnellPaare = 0;
    const double schnell = sekunden([&] { doppelte::paareSchnell(namen, o, {}, [&](int, int) { ++schnellPaare; }); });

    std::vector<std::string> stichprobe = namen;
    std::shuffle(stichprobe.begin(), stichprobe.end(), std::mt19937(7));
    stichprobe.resize(std::min<size_t>(2000, stichprobe.size()));
    size_t refPaare = 0, refSchnell = 0;
    const double referenz =
        sekunden([&] { doppelte::paareAlle(stichprobe, o, {}, [&](int, int) { ++refPaare; }); });
    doppelte::paareSchnell(stichprobe, o, {}, [&](int, int) { ++refSchnell; });
    const double faktor = static_cast<double>(namen.size()) * namen.size() / (static_cast<double>(stichprobe.size()) *
                                                                               stichprobe.size());

    std::printf("files                       %d\n", anzahl);
    std::printf("findings                    %zu (pairs of the pass: %zu)\n", funde, schnellPaare);
    std::printf("whole search                %.2f s   (goal < 10 s)\n", ganz);
    std::printf("pair pass, all names        %.2f s\n", schnell);
    std::printf("all-pairs pass, %zu names  %.2f s, scaled x%.0f: %.1f s\n", stichprobe.size(), referenz, faktor,
                referenz * faktor);
    std::printf("pair pass vs reference      %.1f times faster   (goal >= 10)\n", referenz * faktor / schnell);
    std::printf("sample pairs, both passes   %zu / %zu\n", refPaare, refSchnell);

    freetagobjects();
    delete zukleinesmp3;
    delete ignorieren;
    delete Zusatzoptionen;
    delete subdirectory;
    delete spezialfunktionen;
    delete verzeichniswahl;
    delete Tageditor;
    delete statusframe;
    delete mp3indexerstellen;
    delete Mainform;
    Mainform = nullptr;
    fs::remove_all(daten);
    return refPaare == refSchnell ? 0 : 1;
}
