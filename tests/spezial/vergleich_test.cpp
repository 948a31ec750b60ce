// The name comparison of the duplicate search as a table of cases, and the
// fast pair pass against the all-pairs pass.
#include "maintenance/doppeltevergleich.h"
#include "maintenance/spezialfunktionen_unit.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

using doppelte::Optionen;

namespace {

struct Prozent {
    const char* a;
    const char* b;
    bool ordered;
    double erwartet;
};

std::vector<std::pair<int, int>> paare(bool schnell, const std::vector<std::string>& namen, const Optionen& o) {
    std::vector<std::pair<int, int>> v;
    auto f = schnell ? doppelte::paareSchnell : doppelte::paareAlle;
    f(namen, o, {}, [&](int i, int j) { v.emplace_back(i, j); });
    return v;
}

} // namespace

TEST(Vergleich, MatchPercentage) {
    const Prozent faelle[] = {
        {"AB", "BA", false, 100},
        {"AB", "BA", true, 50},
        {"Abba - Waterloo", "Waterloo - Abba", false, 100},
        // Letter case and the umlauts do not count, ß is no counted letter.
        {"M\xFCller", "M\xDCLLER", false, 100},
        {"Stra\xDF" "e", "STRASSE", false, 5 * 100.0 / 7},
        // Punctuation only as the longer name: nothing to count, 0 %.
        {"AB", "- . , !", false, 0},
        // The shorter name decides nothing: 3 of the 6 counted characters.
        {"ABC", "ABCDEF", false, 50},
        {"", "", false, 0},
    };
    for (const Prozent& f : faelle)
        EXPECT_DOUBLE_EQ(Tspezialfunktionen::vergl1(f.a, f.b, f.ordered), f.erwartet) << f.a << " / " << f.b;
    // Swapped artist and title count far less when the order counts.
    EXPECT_LT(Tspezialfunktionen::vergl1("Abba - Waterloo", "Waterloo - Abba", true), 70);
}

TEST(Vergleich, PlausibilityTests) {
    struct Fall {
        const char* a;
        const char* b;
        bool eins;
        bool zwei;
    } faelle[] = {
        {"A", "B", false, true},
        // One of the two character pairs matches: exactly 50 %, not more;
        // C against D reads as Roman numerals.
        {"ABC", "ABD", false, false},
        {"Abba - Waterloo", "ABBA - Waterloo", true, true},
        // Only a trailing track number differs.
        {"Kraftwerk - Track 01", "Kraftwerk - Track 02", true, false},
        {"Song", "Song (Live)", true, true},
        // II against III: one name's residue is empty.
        {"Rocky II", "Rocky III", true, true},
        {"Teil 1", "Teil 2", true, false},
        {"", "", false, true},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Tspezialfunktionen::Plausibel1(f.a, f.b), f.eins) << f.a << " / " << f.b;
        EXPECT_EQ(Tspezialfunktionen::Plausibel2(f.a, f.b), f.zwei) << f.a << " / " << f.b;
    }
}

TEST(Vergleich, EndMarks) {
    EXPECT_EQ(endmarkenentfernen(""), "");
    EXPECT_EQ(endmarkenentfernen("AB\xAD\xAD"), "AB");
    EXPECT_EQ(endmarkenentfernen(" AB "), "AB");
    // The first step back is taken even when the last byte is no mark.
    EXPECT_EQ(endmarkenentfernen("A\xADX"), "A X");
    EXPECT_EQ(endmarkenentfernen("A\xAD\xADX"), "A  X");
    EXPECT_EQ(endmarkenentfernen("\xAD"), "");
}

TEST(Vergleich, IgnoreWordsConcernTheFirstNameOnly) {
    Optionen o;
    o.prozent = 50;
    o.plausibel1 = o.plausibel2 = false;
    o.worte = {"Live", "", "", "", "", ""};
    // "Song" against "Song Live": 4 of 8 counted characters.
    EXPECT_EQ(paare(false, {"Song", "Song Live"}, o), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(paare(false, {"Song Live", "Song"}, o), (std::vector<std::pair<int, int>>{}));
    // With 0 % an ignored first name pairs again.
    o.prozent = 0;
    EXPECT_EQ(paare(false, {"Song Live", "Song"}, o), (std::vector<std::pair<int, int>>{{0, 1}}));
    // Ignoring off, or empty words, ignore nothing.
    o.prozent = 50;
    o.ignorieren = false;
    EXPECT_EQ(paare(false, {"Song Live", "Song"}, o), (std::vector<std::pair<int, int>>{{0, 1}}));
    o.ignorieren = true;
    o.worte = {"", "", "", "", "", ""};
    EXPECT_EQ(paare(false, {"Song Live", "Song"}, o), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(Vergleich, FastPassFindsExactlyTheAllPairsFindings) {
    std::mt19937 zufall(7);
    const std::vector<std::string> teile = {"Abba", "Waterloo", "Queen", "Live", "Track", "01", "02", "II", "III",
                                            "-", " ", "\xC4rzte", "M\xFCller", ".", "(Remix)", "Various"};
    for (int runde = 0; runde < 40; ++runde) {
        std::vector<std::string> namen;
        for (int k = 0; k < 60; ++k) {
            std::string n;
            const int t = 1 + static_cast<int>(zufall() % 5);
            for (int x = 0; x < t; ++x) n += teile[zufall() % teile.size()] + (zufall() % 2 ? " " : "");
            namen.push_back(n);
        }
        Optionen o;
        o.prozent = std::vector<double>{90, 100, 50, 75.5, 0, -1}[static_cast<size_t>(runde % 6)];
        o.reihenfolge = runde % 2;
        o.plausibel1 = (runde / 2) % 2;
        o.plausibel2 = (runde / 4) % 2;
        o.ignorieren = (runde / 8) % 2;
        const auto alle = paare(false, namen, o);
        EXPECT_EQ(paare(true, namen, o), alle) << "round " << runde;
    }
}
