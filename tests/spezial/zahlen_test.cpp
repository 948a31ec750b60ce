// Numbers of the special functions read whatever the locale and never
// wrapped: the duplicate search's percentage with its decimals, and every
// number of an option file (Booleans and list positions).
#include "spezial_fixture.h"

#include "maintenance/doppeltevergleich.h"
#include "maintenance/spezialkonfig.h"
#include "platform/text.h"

#include <cmath>

class ZahlenDoppelte : public Spezial {};

// A pair that matches at p % with decimals is listed for a percentage just
// below p and not for one just above it, typed with a point: "87.5" is not
// read as 87 under the German locale of the users.
TEST_F(ZahlenDoppelte, APercentageWithDecimalsIsReadWithItsPoint) {
    const std::string a = "Queen - Bohemian Rhapsody", b = "Queen - Bohemian Rhapsodie";
    const double p = doppelte::vergl1(a, b, false);
    ASSERT_GT(p - std::floor(p), 0.05) << p;
    ASSERT_LT(p - std::floor(p), 0.95) << p;
    mp3("eins/a.mp3");
    tagge("eins/a.mp3", "Queen", "Bohemian Rhapsody");
    mp3("zwei/b.mp3");
    tagge("zwei/b.mp3", "Queen", "Bohemian Rhapsodie");
    Zusatzoptionen->plausibilitaetspruefungnein->setChecked(true);
    Zusatzoptionen->plausibilitaetspruefung2nein->setChecked(true);
    Zusatzoptionen->mingroeein->setText("1");

    auto paare = [&](const std::string& prozent) {
        dialogs.clear();
        Zusatzoptionen->prozein->setText(prozent);
        imFenster([&] {
            waehleOrdner(R);
            dialogs.answers = {"Yes"};
            klicke(*s().doppeltefinden_start);
        });
        EXPECT_EQ(meldungen().at(0), "Achtung: Diese Funktion ben\xF6tigt sehr viel Zeit, wollen Sie jetzt beginnen ?");
        size_t n = 0;
        for (const auto& z : funde()) n += !z[3].empty();
        return n;
    };
    const std::string drueber = plat::text::fixedPoint(p + 0.04, 2);
    const std::string drunter = plat::text::fixedPoint(std::floor(p), 1);
    EXPECT_EQ(paare(drueber), 0u) << drueber << " against " << p;
    EXPECT_EQ(paare(drunter), 1u) << drunter << " against " << p;
}

// ------------------------------------------------------------ option files

namespace {

struct Schluessel {
    const char* section;
    const char* key;
    int (*wert)(const spezialkonfig::Satz&);
    int vorgabe;
    int eintraege; // list positions: the list's length; Booleans 0
};

#define BOOL(sec, k, feld, d) {sec, k, [](const spezialkonfig::Satz& z) { return int(z.feld); }, d, 0}
#define POS(sec, k, feld, d, n) {sec, k, [](const spezialkonfig::Satz& z) { return z.feld; }, d, n}

const Schluessel kZahlen[] = {
    BOOL("Spezial1", "automatik", automatik, 0),
    BOOL("Spezial1", "bevorzugen", bevorzugen, 0),
    BOOL("Spezial1", "Tagsueberschreiben", tagsueberschreiben, 0),
    BOOL("Spezial1", "ignorieren", ignorieren, 1),
    BOOL("Spezial1", "Reihenfolge", reihenfolge, 0),
    BOOL("Spezial1", "Plausibel", plausibel, 1),
    BOOL("Spezial1", "Plausibel2", plausibel2, 1),
    BOOL("Spezial2", "usequell2", usequell2, 1),
    POS("Spezial3", "Wahl1", wahl[0], 1, 5),
    POS("Spezial3", "Wahl2", wahl[1], 1, 6),
    POS("Spezial3", "Wahl3", wahl[2], 0, 6),
    POS("Spezial3", "Wahl4", wahl[3], 0, 6),
    POS("Spezial3", "Wahlsonst", wahlsonst, 0, 4),
    BOOL("Spezial3", "ueberschreiben", ueberschreiben, 0),
    BOOL("Spezial3", "id3v2erstellen", id3v2erstellen, 1),
    BOOL("Spezial3", "id3v2loeschen", id3v2loeschen, 0),
    POS("Spezial4", "Wahl1", nwahl[0], 1, 5),
    POS("Spezial4", "Wahl2", nwahl[1], 1, 6),
    POS("Spezial4", "Wahl3", nwahl[2], 0, 6),
    POS("Spezial4", "Wahl4", nwahl[3], 0, 6),
    BOOL("Spezial4", "auch_wenn_nicht_alle", auchwennnichtalle, 1),
    BOOL("Spezial4", "nur_dateinamensrep", nurdateinamensrep, 0),
    POS("Spezial5", "Sort", sort, 0, 6),
    BOOL("Spezial5", "usequell1", usequell1, 1),
    BOOL("Spezial6", "inhaltpruefen", inhaltpruefen, 1),
};

#undef BOOL
#undef POS

} // namespace

// Each number of the file alone in a file: a whole number beyond the range
// of an Integer is none and reads as the key's default, whatever it would
// wrap to (4294967296 wraps to 0, 12345678901 to a negative); the largest
// Integer is a whole number (true, or a position outside every list, which
// keeps the default); blanks around a number do not hide it.
TEST(ZahlenOptionsdatei, EveryNumberBeyondItsRangeReadsAsTheDefault) {
    for (const Schluessel& s : kZahlen) {
        SCOPED_TRACE(std::string(s.section) + "/" + s.key);
        auto lies = [&](const std::string& wert) {
            return s.wert(spezialkonfig::lesen("[" + std::string(s.section) + "]\r\n" + s.key + "=" + wert + "\r\n"));
        };
        ASSERT_EQ(lies("<none>"), s.vorgabe);
        for (const char* zuGross : {"2147483648", "4294967296", "12345678901", "99999999999999",
                                    "12345678901234567890", "-2147483649"})
            EXPECT_EQ(lies(zuGross), s.vorgabe) << zuGross;
        EXPECT_EQ(lies("2147483647"), s.eintraege ? s.vorgabe : 1);
        // Another value than the default, with blanks before and after it.
        const int anders = s.eintraege ? (s.vorgabe + 1) % s.eintraege : !s.vorgabe;
        EXPECT_EQ(lies("   " + std::to_string(anders)), anders);
        EXPECT_EQ(lies("\t" + std::to_string(anders) + "  "), anders);
    }
}

// The same numbers through the window's own load button.
class ZahlenOptionsfenster : public Spezial {};

TEST_F(ZahlenOptionsfenster, TheLoadButtonReadsThemSo) {
    dir.write("Konfigs/zahlen.smk", "[Spezial1]\r\nPlausibel= 0\r\nignorieren=4294967296\r\n"
                                    "[Spezial3]\r\nWahl1=12345678901\r\nWahl2=  3\r\n[Spezial5]\r\nSort=2147483647\r\n");
    imFenster([&] {
        dialogs.answers = {dir.win("Konfigs\\zahlen.smk")};
        klicke(*s().Laden);
    });
    EXPECT_FALSE(Zusatzoptionen->plausibilitaetspruefungja->checked());
    EXPECT_TRUE(ignorieren->CheckBox1->checked());
    EXPECT_EQ(s().wahl1->itemIndex(), 1);
    EXPECT_EQ(s().wahl2->itemIndex(), 3);
    EXPECT_EQ(s().ID3_sort->itemIndex(), 0);
}
