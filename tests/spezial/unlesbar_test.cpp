// Files whose host names have no Windows form (a character Windows forbids,
// or one that Windows-1252 cannot write): the working set lists them with
// "?", the platform opens none of them, and every special function that
// passes over one says so in its status log, in its own words.
#include "spezial_fixture.h"

#include "app/statusframe_unit.h"
#include "platform/files.h"
#include "common/fallname.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kFrageDoppelte = "Achtung: Diese Funktion ben\xF6tigt sehr viel Zeit, wollen Sie jetzt beginnen ?";
const std::string kFrageKurz = "Wollen Sie jetzt wirklich beginnen?";

// The status window's log as (file, message) pairs.
std::vector<std::pair<std::string, std::string>> statuslog() {
    std::vector<std::pair<std::string, std::string>> v;
    const std::vector<std::string> z = statusframe->log_memo->lines();
    for (size_t i = 0; i + 1 < z.size(); i += 3) v.emplace_back(z[i], z[i + 1].substr(1));
    return v;
}

bool beginntMit(const std::string& s, const std::string& anfang) { return s.rfind(anfang, 0) == 0; }

struct Werkzeug {
    const char* name;
    int seite;
    std::unique_ptr<ui::TButton> Tspezialfunktionen::*start;
    std::vector<std::string> antworten;
    // The tool's words for a file it could not read (the log line's start).
    std::vector<std::string> meldungen;
    bool mitZiel; // the log names the file with " -> " and where it should go
};

// The tag reader's words, for the tools that read tags.
const std::string kV2Lesen = "Fehler beim lesen des ID3v2 Tags: (";
const std::string kV1Lesen = "Fehler beim lesen des ID3v1 Tags: (";

} // namespace

class UnlesbareNamen : public Spezial, public ::testing::WithParamInterface<Werkzeug> {
protected:
    // The host names, and the names the working set shows for them.
    std::vector<std::string> unlesbar;

    void baue() {
        mp3("Abba - Waterloo.mp3");
        tagge("Abba - Waterloo.mp3", "Abba", "Waterloo");
        for (const char* host : {"Abba - Eins:.mp3", "Abba - Zwei?.mp3", "Abba - Drei\xC4\x81.mp3"}) {
            fs::copy_file(baum.path("Abba - Waterloo.mp3"), baum.path(host));
        }
        unlesbar = {R + "\\Abba - Drei?.mp3", R + "\\Abba - Eins?.mp3", R + "\\Abba - Zwei?.mp3"};
    }
};

TEST_P(UnlesbareNamen, EachIsLoggedAsAFileThatCouldNotBeRead) {
    const Werkzeug& w = GetParam();
    baue();
    imFenster([&] {
        waehleOrdner(R);
        s().Spezialfunktionenpager->setActivePageIndex(w.seite);
        QCoreApplication::processEvents();
        dialogs.clear();
        dialogs.answers = {w.antworten.begin(), w.antworten.end()};
        klicke(*(s().*w.start));
    });
    // The working set showed them, each with its "?".
    const auto log = statuslog();
    for (const std::string& pfad : unlesbar) {
        SCOPED_TRACE(pfad);
        bool gefunden = false;
        for (const auto& [datei, text] : log) {
            const bool trifft = w.mitZiel ? beginntMit(datei, pfad + " -> ") : datei == pfad;
            if (!trifft) continue;
            for (const std::string& m : w.meldungen)
                if (beginntMit(text, m)) gefunden = true;
        }
        EXPECT_TRUE(gefunden) << statusframe->log_memo->text();
    }
    // The readable file is never named.
    for (const auto& [datei, text] : log) EXPECT_FALSE(beginntMit(datei, R + "\\Abba - Waterloo.mp3")) << text;
    // And each unreadable one is still where it was.
    for (const char* host : {"Abba - Eins:.mp3", "Abba - Zwei?.mp3", "Abba - Drei\xC4\x81.mp3"})
        EXPECT_TRUE(fs::exists(baum.path(host))) << host;
}

INSTANTIATE_TEST_SUITE_P(
    Werkzeuge, UnlesbareNamen,
    ::testing::Values(
        Werkzeug{"DuplicateSearch", 0, &Tspezialfunktionen::doppeltefinden_start, {"Yes"}, {kV2Lesen, kV1Lesen}, false},
        Werkzeug{"EqualSize", 1, &Tspezialfunktionen::dateigroessenvergleichen_start, {"Yes"},
                 {"Fehler beim Lesen der Datei: "}, false},
        Werkzeug{"SortByTag", 2, &Tspezialfunktionen::nachalbensortieren_start, {"Yes", "OK"}, {kV2Lesen, kV1Lesen}, false},
        Werkzeug{"SortByName", 3, &Tspezialfunktionen::nachdateinamenvergleichen_start, {"Yes", "OK"},
                 {"Fehler beim kopieren der Datei!", "Fehler beim Kopieren der Datei!"}, true},
        Werkzeug{"TagsFromNames", 4, &Tspezialfunktionen::id3nachtragen_start, {"Yes", "OK"},
                 {kV2Lesen, kV1Lesen, "Es ist ein Fehler beim Speichern des ID3v1 Tags aufgetreten: ("}, false},
        Werkzeug{"NamesFromTags", 5, &Tspezialfunktionen::dateinamennachtragen_start, {"Yes", "OK"},
                 {kV2Lesen, kV1Lesen}, false}),
    Fallname());
