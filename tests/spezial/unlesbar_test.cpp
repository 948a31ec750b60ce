// Files whose host names have no Windows form (a character Windows forbids,
// or one that Windows-1252 cannot write): the folder walk passes them over,
// and every special function names each in its status log, with "?", and
// counts them in its end message; none of them is touched.
#include "spezial_fixture.h"

#include "app/statusframe_unit.h"
#include "platform/files.h"
#include "ui/app.h"
#include "common/fallname.h"

#include <algorithm>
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
};

const std::string kUebergangen = "Ung\xFCltige Zeichen im Dateinamen - Datei \xFC" "bergangen!";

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

TEST_P(UnlesbareNamen, EachIsLoggedAsAFilePassedOver) {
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
    // The working set holds none of them; the log names each with its "?".
    const auto log = statuslog();
    for (const std::string& pfad : unlesbar) {
        SCOPED_TRACE(pfad);
        EXPECT_EQ(std::count(log.begin(), log.end(), std::make_pair(pfad, kUebergangen)), 1)
            << statusframe->log_memo->text();
    }
    // The tools that end with "Fertig !" count and name them there.
    if (w.antworten.size() == 2) {
        std::string liste;
        for (const std::string& pfad : unlesbar) liste += "\n\r" + pfad;
        EXPECT_EQ(dialogs.texts().back(), "          Fertig !             \n\r\n\rWegen ung\xFCltiger Zeichen im "
                                          "Namen \xFC" "bergangen: 3" + liste);
    }
    // The window stays for its log and shows the run's end: 100 %, "Fertig"
    // in place of "Bitte warten", and the program's title without a share.
    EXPECT_TRUE(statusframe->isVisible());
    EXPECT_EQ(statusframe->Gauge1->progress(), statusframe->Gauge1->maxValue());
    EXPECT_EQ(statusframe->zahl3->caption(), "0");
    const std::string titel = statusframe->caption();
    EXPECT_EQ(titel.find("Bitte warten"), std::string::npos) << titel;
    EXPECT_TRUE(titel.size() > 9 && titel.substr(titel.size() - 9) == " - Fertig") << titel;
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix");
    // The readable file is never named.
    for (const auto& [datei, text] : log) EXPECT_FALSE(beginntMit(datei, R + "\\Abba - Waterloo.mp3")) << text;
    // And each unreadable one is still where it was.
    for (const char* host : {"Abba - Eins:.mp3", "Abba - Zwei?.mp3", "Abba - Drei\xC4\x81.mp3"})
        EXPECT_TRUE(fs::exists(baum.path(host))) << host;
}

INSTANTIATE_TEST_SUITE_P(
    Werkzeuge, UnlesbareNamen,
    ::testing::Values(Werkzeug{"DuplicateSearch", 0, &Tspezialfunktionen::doppeltefinden_start, {"Yes"}},
                      Werkzeug{"EqualSize", 1, &Tspezialfunktionen::dateigroessenvergleichen_start, {"Yes"}},
                      Werkzeug{"SortByTag", 2, &Tspezialfunktionen::nachalbensortieren_start, {"Yes", "OK"}},
                      Werkzeug{"SortByName", 3, &Tspezialfunktionen::nachdateinamenvergleichen_start, {"Yes", "OK"}},
                      Werkzeug{"TagsFromNames", 4, &Tspezialfunktionen::id3nachtragen_start, {"Yes", "OK"}},
                      Werkzeug{"NamesFromTags", 5, &Tspezialfunktionen::dateinamennachtragen_start, {"Yes", "OK"}}),
    Fallname());
