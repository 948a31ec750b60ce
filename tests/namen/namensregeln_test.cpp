// The window-free rules of the tools that carry names and tags into each
// other: splitting a name, building a name, choosing a free target, the
// start checks of the choice rows and the name cleaner.
#include "common/fallname.h"
#include "maintenance/namensregeln.h"
#include "maintenance/str2verzeichnis.h"
#include "namen/wahllisten.h"

#include <gtest/gtest.h>

#include <set>

using namespace spezial;

namespace {

// The settings of the examples: part 1 artist, "-", part 2 title, parts 3
// and 4 blank with their edits disabled, the whole name into the title.
Zerlegung beispiel() {
    Zerlegung z;
    z.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
    z.separator = {"-", "", ""};
    z.separatorAn = {true, false, false};
    z.wahlsonst = "Titel";
    return z;
}

// name is the case name that gtest shows; datei is the file name without ".mp3".
struct Zerlegfall {
    const char* name;
    std::string datei;
    std::string artist, titel;
};

class Zerlegen : public ::testing::TestWithParam<Zerlegfall> {};

TEST_P(Zerlegen, SplitsAsTheExamplesSay) {
    const Zerlegfall& f = GetParam();
    // Under beispiel() only the artist and the title can be filled, so the other three fields must
    // stay empty.
    const Tagfelder t = dateinamezerlegen(f.datei, beispiel());
    EXPECT_EQ(t.artist, f.artist);
    EXPECT_EQ(t.titel, f.titel);
    EXPECT_EQ(t.album, "");
    EXPECT_EQ(t.kommentar, "");
    EXPECT_EQ(t.tracknr, "");
}

// The split runs at the first "-". The rest loses its leading hyphens and blanks: "Artist --
// Title" gives "Title", and "A--" gives "". The last part keeps later hyphens: "A-B-" gives "B-".
// A name with no "-", such as "X", goes whole into the title through wahlsonst.
INSTANTIATE_TEST_SUITE_P(Names, Zerlegen,
                         ::testing::Values(Zerlegfall{"artist_title", "Artist - Title", "Artist", "Title"},
                                           Zerlegfall{"double_hyphen", "Artist -- Title", "Artist", "Title"},
                                           Zerlegfall{"leading_hyphen", "-Title", "", "Title"},
                                           Zerlegfall{"separator_after_split", "A--", "A", ""},
                                           Zerlegfall{"separator_in_last_part", "A-B-", "A", "B-"},
                                           Zerlegfall{"no_separator", "Waterloo", "", "Waterloo"},
                                           Zerlegfall{"three_hyphens", "Abba - Waterloo - Live", "Abba",
                                                      "Waterloo - Live"},
                                           Zerlegfall{"blank_only", "   ", "", ""},
                                           Zerlegfall{"empty", "", "", ""},
                                           Zerlegfall{"one_character", "X", "", "X"}),
                         Fallname());

TEST(Zerlegen, WithoutSplitTheWholeNameGoesIntoTheChosenField) {
    Zerlegung z = beispiel();
    z.wahlsonst = "Album";
    // "Greatest Hits" has no "-", so the whole name goes into the album and the other fields stay
    // empty.
    const Tagfelder t = dateinamezerlegen("Greatest Hits", z);
    EXPECT_EQ(t.album, "Greatest Hits");
    EXPECT_EQ(t.titel, "");
    EXPECT_EQ(t.artist, "");
}

TEST(Zerlegen, OnlyPartOneChosenPutsEveryNameWholeIntoTheOtherField) {
    Zerlegung z = beispiel();
    z.wahl[1] = leereintrag(2);
    // With list 2 blank and separator 1 off, no split takes place, and "Abba - Waterloo" goes
    // whole into the wahlsonst field, the title.
    z.separatorAn[0] = false; // as the rule leaves it, the text "-" stays
    const Tagfelder t = dateinamezerlegen("Abba - Waterloo", z);
    EXPECT_EQ(t.titel, "Abba - Waterloo");
    EXPECT_EQ(t.artist, "");
}

TEST(Zerlegen, FourPartsTheLastTakesTheRest) {
    Zerlegung z;
    z.wahl = {"TrackNr", "Artist", "Album", "Titel"};
    z.separator = {" ", "-", "_"};
    z.separatorAn = {true, true, true};
    z.wahlsonst = "Kommentar";
    // The name is cut at " ", then "-", then "_" in turn: "07", "Abba" and "Gold", with the last
    // part "Waterloo_Live" keeping its later "_". The name did split, so the comment stays empty.
    const Tagfelder t = dateinamezerlegen("07 Abba-Gold_Waterloo_Live", z);
    EXPECT_EQ(t.tracknr, "07");
    EXPECT_EQ(t.artist, "Abba");
    EXPECT_EQ(t.album, "Gold");
    EXPECT_EQ(t.titel, "Waterloo_Live");
    EXPECT_EQ(t.kommentar, "");
}

TEST(Zerlegen, APartWhoseFieldIsBlankIsLost) {
    Zerlegung z = beispiel();
    z.wahl = {"Artist", leereintrag(2), leereintrag(3), leereintrag(4)};
    // Edit 1 still enabled with "-": part 2 has no field.
    const Tagfelder t = dateinamezerlegen("Abba-Waterloo", z);
    EXPECT_EQ(t.artist, "Abba");
    EXPECT_EQ(t.titel, "");
}

// ---- the name built from tags

Namensaufbau artistTitel() {
    Namensaufbau a;
    a.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
    a.separator = {"-", "", ""};
    a.separatorAn = {true, false, false};
    return a;
}

// vollstaendig says whether each chosen field had a usable value; erwartet is the name after
// cleaning, without ".mp3".
struct Baufall {
    const char* name;
    Namensaufbau aufbau;
    Tagfelder felder;
    std::string erwartet;
    bool vollstaendig;
};

class Bauen : public ::testing::TestWithParam<Baufall> {};

TEST_P(Bauen, BuildsTheCleanedName) {
    const Baufall& f = GetParam();
    const Neuername n = dateinamebauen(f.aufbau, f.felder);
    EXPECT_EQ(n.name, f.erwartet);
    EXPECT_EQ(n.vollstaendig, f.vollstaendig);
}

Namensaufbau mitPretext(Namensaufbau a, std::string p) {
    a.pretext = std::move(p);
    return a;
}
// Only list 1 holds a field and all separators are off, so the name is the prefix followed by the
// cleaned title.
Namensaufbau nurTitel(std::string p = {}) {
    Namensaufbau a;
    a.pretext = std::move(p);
    a.wahl = {"Titel", leereintrag(2), leereintrag(3), leereintrag(4)};
    a.separator = {"-", "", ""};
    a.separatorAn = {false, false, false};
    return a;
}
// The track number, "_", the artist, "-", the title; the builder sets each separator in blanks,
// which gives "07 _ Abba - Waterloo".
Namensaufbau dreiFelder() {
    Namensaufbau a;
    a.wahl = {"TrackNr", "Artist", "Titel", leereintrag(4)};
    a.separator = {"_", "-", ""};
    a.separatorAn = {true, true, false};
    return a;
}

// The field lists give the title, the artist, two more fields, and the track number last. "/" and
// ":" each become a blank, so "AC/DC: Live" gives "AC DC  Live"; "ABC" cleans to "" as under four
// characters. A field of question marks counts as missing: it leaves no separator behind and
// clears vollstaendig.
INSTANTIATE_TEST_SUITE_P(
    Names, Bauen,
    ::testing::Values(
        Baufall{"artist_title", artistTitel(), {"Waterloo", "Abba", "", "", ""}, "Abba - Waterloo", true},
        Baufall{"fields_are_trimmed", artistTitel(), {" Waterloo ", "  Abba", "", "", ""}, "Abba - Waterloo", true},
        Baufall{"prefix_joined_without_blank", nurTitel("01"), {"Intro", "", "", "", ""}, "01Intro", true},
        Baufall{"kept_set", nurTitel(), {"What's Up?", "", "", "", ""}, "What's Up", true},
        Baufall{"letters_of_the_code_page", artistTitel(),
                {"Caf\xE9 Cr\xE8me", "Fran\xE7ois M\xFCller", "", "", ""},
                "Fran\xE7ois M\xFCller - Caf\xE9 Cr\xE8me", true},
        // A tag in letters that the code page lacks reads as question marks:
        // it is no field, and leaves no bare separator behind.
        Baufall{"unholdable_tags_are_missing", artistTitel(), {"????????", "??????", "", "", ""}, "", false},
        Baufall{"unholdable_first_no_separator", artistTitel(), {"\xD8resund", "?????", "", "", ""},
                "\xD8resund", false},
        Baufall{"unholdable_second", artistTitel(), {"?? ??", "\x8Akoda \x9Cuvre", "", "", ""},
                "\x8Akoda \x9Cuvre", false},
        Baufall{"unholdable_with_prefix", mitPretext(artistTitel(), "Best"), {"???", "???", "", "", ""}, "Best", false},
        Baufall{"slash_and_colon", nurTitel(), {"AC/DC: Live", "", "", "", ""}, "AC DC  Live", true},
        Baufall{"too_short", nurTitel(), {"ABC", "", "", "", ""}, "", true},
        Baufall{"web_source", nurTitel(), {"www Hits", "", "", "", ""}, "", true},
        Baufall{"first_missing_no_separator", artistTitel(), {"Waterloo", "", "", "", ""}, "Waterloo", false},
        Baufall{"first_missing_with_prefix", mitPretext(artistTitel(), "Best"), {"Waterloo", "", "", "", ""},
                "Best - Waterloo", false},
        Baufall{"prefix_alone", mitPretext(artistTitel(), "Live"), {}, "Live", false},
        Baufall{"nothing", artistTitel(), {}, "", false},
        Baufall{"second_missing", artistTitel(), {"", "Abba", "", "", ""}, "Abba", false},
        Baufall{"three_fields", dreiFelder(), {"Waterloo", "Abba", "", "", "07"}, "07 _ Abba - Waterloo", true},
        Baufall{"path_characters_go", nurTitel(), {"..\\..\\etc/passwd", "", "", "", ""}, "etc passwd", true}),
    Fallname());

TEST(Bauen, AFieldThatCleansToNothingIsMarked) {
    EXPECT_TRUE(dateinamebauen(artistTitel(), {"Caf\xE9", "???", "", "", ""}).ungeeignet);
    EXPECT_TRUE(dateinamebauen(nurTitel(), {" ?*| ", "", "", "", ""}).ungeeignet);
    // An empty field or a text cut for being too short, such as "U2", is not marked.
    EXPECT_FALSE(dateinamebauen(artistTitel(), {"Caf\xE9", "", "", "", ""}).ungeeignet) << "missing is not unholdable";
    EXPECT_FALSE(dateinamebauen(nurTitel(), {"U2", "", "", "", ""}).ungeeignet) << "too short is not unholdable";
}

TEST(Bauen, ASeparatorThatIsABlankGivesThreeBlanks) {
    Namensaufbau a = artistTitel();
    a.separator[0] = " ";
    // The builder sets a blank on each side of the separator, so a separator that is itself a
    // blank gives three blanks in a row.
    EXPECT_EQ(dateinamebauen(a, {"Waterloo", "Abba", "", "", ""}).name, "Abba   Waterloo");
}

// ---- the target

TEST(Ziel, TakenNamesGetTheNextNumber) {
    std::set<std::string> da = {"Z:\\m\\Abba - Waterloo.mp3", "Z:\\m\\Abba - Waterloo(1).mp3"};
    auto existiert = [&](std::string_view k) { return da.count(std::string(k)) > 0; };
    // The target is the folder, the built name and ".mp3"; with the plain name and "(1)" taken,
    // the result is "(2)", while a free name is taken as it is.
    EXPECT_EQ(zielwaehlen("Z:\\m", "Z:\\m\\x.mp3", "Abba - Waterloo", existiert), "Z:\\m\\Abba - Waterloo(2).mp3");
    EXPECT_EQ(zielwaehlen("Z:\\m", "Z:\\m\\x.mp3", "Waterloo", existiert), "Z:\\m\\Waterloo.mp3");
}

TEST(Ziel, TheFileItselfInAnyCaseOfAToZIsItsOwnTarget) {
    // Here every path exists, yet the file's own path, matched without regard to the case of A to
    // Z, is still chosen, spelt as built and with ".mp3" in small letters.
    auto alles = [](std::string_view) { return true; };
    EXPECT_EQ(zielwaehlen("Z:\\m", "Z:\\m\\ABBA - WATERLOO.MP3", "Abba - Waterloo", alles),
              "Z:\\m\\Abba - Waterloo.mp3");
    EXPECT_TRUE(dieselbe("Z:\\m\\ABBA - WATERLOO.MP3", "Z:\\m\\Abba - Waterloo.mp3"));
    // Only a to z: the umlauts count as different letters.
    EXPECT_FALSE(dieselbe("Z:\\m\\\xC4rger.mp3", "Z:\\m\\\xE4rger.mp3"));
    // A numbered candidate can be the file itself too.
    std::set<std::string> da = {"Z:\\m\\Abba - Waterloo.mp3"};
    // The plain name is taken, so the next candidate is "(1)"; it matches the file itself in
    // another case and is chosen.
    EXPECT_EQ(zielwaehlen("Z:\\m", "Z:\\m\\abba - waterloo(1).MP3", "Abba - Waterloo",
                          [&](std::string_view k) { return da.count(std::string(k)) > 0; }),
              "Z:\\m\\Abba - Waterloo(1).mp3");
}

// ---- the start checks

TEST(Startpruefung, SeparatorsAndDoubleChoices) {
    const std::array<std::string, 4> zwei = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
    // With lists 1 and 2 chosen, separator 1 must hold text; separator 2 is needed only once list
    // 3 is chosen too.
    EXPECT_FALSE(separatorFehlt(zwei, {"-", "", ""}));
    EXPECT_TRUE(separatorFehlt(zwei, {"", "-", "-"}));
    EXPECT_FALSE(separatorFehlt(zwei, {" ", "", ""})) << "a blank counts as a separator";
    EXPECT_TRUE(separatorFehlt({"Artist", "Titel", "Album", leereintrag(4)}, {"-", "", "-"}));
    // The blank entries of lists 2 to 4 have 9, 13 and 12 blanks, so two blank lists differ as
    // text and never count as the same choice.
    EXPECT_FALSE(doppeltGewaehlt(zwei)) << "two lists left blank never match";
    EXPECT_TRUE(doppeltGewaehlt({"Artist", "Titel", "Artist", leereintrag(4)}));
    EXPECT_TRUE(doppeltGewaehlt({"Artist", leereintrag(2), "Titel", "Titel"}));
}

// ---- the cleaner

struct Reinigungsfall {
    const char* name;
    std::string ein, aus;
};
class Reinigen : public ::testing::TestWithParam<Reinigungsfall> {};
// str2verzeichnis trims the text and turns characters outside the kept set into blanks. It drops
// leading dots, trailing dots and path parts, so "..\\..\\Windows" gives "Windows". It gives ""
// under four characters ("U2 " trims to "U2") and for texts that hold "http", "upped", "upload" or
// "www" in any case.
TEST_P(Reinigen, KeepsItsSet) { EXPECT_EQ(str2verzeichnis(GetParam().ein), GetParam().aus); }
INSTANTIATE_TEST_SUITE_P(
    Texts, Reinigen,
    ::testing::Values(Reinigungsfall{"two_blanks", "AC/DC: Live", "AC DC  Live"},
                      Reinigungsfall{"trimmed_first", "  Abba \t", "Abba"},
                      Reinigungsfall{"three_characters", "U2 ", ""},
                      Reinigungsfall{"four_characters", "Abba", "Abba"},
                      Reinigungsfall{"umlauts_kept", "M\xFCller \xC4\xD6\xDC\xE4\xF6\xFC\xDF", "M\xFCller \xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
                      Reinigungsfall{"http", "Songs von http-Server", ""},
                      Reinigungsfall{"upped_any_case", "Upped by Kalle", ""},
                      Reinigungsfall{"upload", "xUPLOADx", ""},
                      Reinigungsfall{"www", "wwwxyz", ""},
                      Reinigungsfall{"dots_and_backslashes", "..\\..\\Windows", "Windows"},
                      Reinigungsfall{"brackets_kept", "((Abba))", "((Abba))"},
                      Reinigungsfall{"leading_dots_dropped", "..Abba..", "Abba"},
                      Reinigungsfall{"at_and_capitals", "@Home_Mix-1", "@Home_Mix-1"},
                      Reinigungsfall{"other_letters", "Caf\xE9 del Mar \xE7\xF1\xF8\xE5\x9C\x8A",
                                     "Caf\xE9 del Mar \xE7\xF1\xF8\xE5\x9C\x8A"}),
    Fallname());

} // namespace
