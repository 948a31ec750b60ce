// The matching rules of the search on plain rows: sources, methods, the
// folding, the word list and the rating and group tests.
#include "app/search/suchkern.h"
#include "searchcore/titelfaelle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row as the search sees it: the title and the record fields it reads.
struct Zeile {
    std::string titel;
    std::string album;
    std::string wertung;
    std::string gruppe;
};

// Maps the field the query asks for to the row's string. The view points into the row, so the row
// must outlive it. Any other field, such as Feld::keins, gives an empty view.
std::string_view feldtext(const Zeile& z, suchkern::Feld f) {
    switch (f) {
    case suchkern::Feld::titel: return z.titel;
    case suchkern::Feld::album: return z.album;
    case suchkern::Feld::wertung: return z.wertung;
    case suchkern::Feld::gruppe: return z.gruppe;
    default: return {};
    }
}

// The 1-based numbers of the rows that match, in row order.
std::vector<int> treffer(const std::vector<Zeile>& zeilen, const std::string& text, char quelle, char verfahren) {
    // The query is built once per call from the text, the source letter and the method letter,
    // then tested against every row in turn.
    const suchkern::Anfrage a(text, quelle, verfahren);
    // One scratch string is handed to every trifft call, across all rows.
    std::string puffer;
    std::vector<int> v;
    // When jede() holds, each row counts without trifft being called. Row index i is reported as i
    // + 1, so the third row gives 3.
    for (size_t i = 0; i < zeilen.size(); ++i)
        if (a.jede() || a.trifft(feldtext(zeilen[i], a.feld()), puffer)) v.push_back(static_cast<int>(i) + 1);
    return v;
}

// Only the title varies: album "Album", rating "0" and an empty group are the same in every row.
std::vector<Zeile> titelzeilen(const std::vector<std::string>& titel) {
    std::vector<Zeile> v;
    for (const std::string& t : titel) v.push_back({t, "Album", "0", ""});
    return v;
}

using titelfaelle::Fall;

class TitleMatching : public ::testing::TestWithParam<Fall> {};

TEST_P(TitleMatching, MatchesTheTitlesItShould) {
    const Fall& f = GetParam();
    // Each case runs against the twelve shared titles with source 't', so only the title field is
    // read.
    EXPECT_EQ(treffer(titelzeilen(titelfaelle::kTitel), f.text, 't', f.methode), f.treffer);
}

// The case's name becomes the test name, so names must be unique and valid identifiers.
auto fallname = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Titles, TitleMatching, ::testing::ValuesIn(titelfaelle::kFaelle), fallname);

// With '?' the result is {2}: only "Queen - We Will Rock You" holds both words, while "Rockabilly
// Rebels" holds rock alone.
INSTANTIATE_TEST_SUITE_P(
    MoreTitles, TitleMatching,
    ::testing::Values(Fall{"andOfControlBlanksOnlyFindsNothing", 'u', " \t ", {}},
                      Fall{"starInsideATextIsALetter", 'g', "a*", {}},
                      Fall{"starWithABlankIsALetter", 'g', "* ", {}},
                      Fall{"anUnknownMethodTestsEveryWord", '?', "rock you", {2}}),
    fallname);

TEST(WordList, OnlyTheFirst99WordsCount) {
    // 120 words: the 99th occurs in row 1, the 100th in row 2.
    std::string text;
    // Builds "w001 w002 ... w120 " with a trailing blank. Each piece is five characters plus the
    // terminator, which fits the 8-byte buffer.
    for (int i = 1; i <= 120; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "w%03d ", i);
        text += buf;
    }
    // With 'o', row 1 matches through word 99 (W099). W100 lies past the limit and is never
    // searched, so row 2 stays out.
    EXPECT_EQ(treffer(titelzeilen({"Title w099", "Title w100"}), text, 't', 'o'), std::vector<int>{1});

    std::string words[suchkern::kSuchwoerter];
    // Preset so the checks show which slots zerlegen overwrote.
    for (std::string& w : words) w = "old";
    suchkern::zerlegen(text, words);
    EXPECT_EQ(words[0], "W001");
    EXPECT_EQ(words[98], "W099");
    // The empty end mark follows the 99 words, so kSuchwoerter must be at least 100.
    EXPECT_EQ(words[99], "");
}

TEST(WordList, SplitsTheFoldedTrimmedTextAtBlanksOnly) {
    std::string words[suchkern::kSuchwoerter];
    words[3] = "old";
    // The leading tab and blank and the trailing \r\n are trimmed. The double blank is one
    // separator, and lower-case 0xE4 folds to 0xC4.
    suchkern::zerlegen("\t m\xE4nner  rock\x01roll \r\n", words);
    EXPECT_EQ(words[0], "M\xC4NNER");
    EXPECT_EQ(words[1], "ROCK\x01ROLL"); // only code 32 separates
    EXPECT_EQ(words[2], "");
    EXPECT_EQ(words[3], "old"); // slots after the end mark are left alone

    // Text made only of blanks leaves the end mark in slot 0.
    suchkern::zerlegen(" \t ", words);
    EXPECT_EQ(words[0], "");
}

TEST(MarkFoundWord, OverwritesTheFirstOccurrenceOfAWordOfTwoOrMoreBytes) {
    std::string c = " LA LA LAND";
    markfoundword(c, "LA");
    // The first "LA", at index 1, becomes two 0xBF bytes; the later ones stay.
    EXPECT_EQ(c, " \xBF\xBF LA LAND");
    markfoundword(c, "X");
    EXPECT_EQ(c, " \xBF\xBF LA LAND");
    markfoundword(c, "ZZ");
    EXPECT_EQ(c, " \xBF\xBF LA LAND");
}

TEST(AlbumSource, SearchesTheAlbumFieldOnly) {
    const std::vector<Zeile> z = {{"One", "Greatest Hits", "0", ""},
                                  {"Two", "Greatest Hits Vol. 2", "0", ""},
                                  {"Three", "", "0", ""},
                                  {"Hits", "Other", "0", ""}};
    // Row 4 has "Hits" only in its title, which the album source does not read.
    EXPECT_EQ(treffer(z, "hits", 'a', 'g'), (std::vector<int>{1, 2}));
    // A leading blank still finds a word at the very start of the field.
    EXPECT_EQ(treffer(z, " greatest", 'a', 'u'), (std::vector<int>{1, 2}));
    // "*" lists every row, including row 3 with its empty album.
    EXPECT_EQ(treffer(z, "*", 'a', 'g'), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(suchkern::Anfrage("x", 'a', 'g').feld(), suchkern::Feld::album);
    // 1, 9 and 10 are the places of album, rating and group in the album lines that
    // sammlungWaehlen writes.
    EXPECT_EQ(suchkern::satzfeld(suchkern::Feld::album), 1);
}

// ------------------------------------------------------------ rating and group

const std::vector<Zeile> kBewertet = {
    {"r0", "A", "0", ""},     {"r2", "A", "2", "Rock"},    {"r3", "A", "3", "rock"},
    {"r5", "A", "5", "Jazz"}, {"alone", "Album alone", "", ""}, {"r4", "A", "4", " ROCK "},
    {"big", "A", "99999999999999999999", ""},
};

TEST(RatingSource, AMinimumRatingMatchesThatRatingAndAbove) {
    // Ratings 3, 5, 4 and the twenty-digit one pass. 0, 2 and the empty rating fail.
    EXPECT_EQ(treffer(kBewertet, "\xBB Wertung mind. : 3", 'g', 'g'), (std::vector<int>{3, 4, 6, 7}));
    EXPECT_EQ(treffer(kBewertet, "\xBB Wertung mind. : 1", 'g', 'u'), (std::vector<int>{2, 3, 4, 6, 7}));
    // The method plays no part; an entry with an album alone has no rating.
    EXPECT_EQ(treffer(kBewertet, "\xBB Wertung mind. : 5", 'g', 'o'), (std::vector<int>{4, 7}));
    EXPECT_EQ(suchkern::satzfeld(suchkern::Feld::wertung), 9);
}

// The rating's leading blanks are blanks as the helpers define them: any
// code from 0 to 32, not only the space.
TEST(RatingSource, LeadingBlanksOfEveryKindAreSkipped) {
    const std::vector<Zeile> z = {
        {"space", "A", "  4", ""}, {"tab", "A", "\t4", ""}, {"nul", "A", std::string("\0" "4", 2), ""},
        {"ctrl", "A", "\x01\x1F 4", ""}, {"letter", "A", "x4", ""}, {"nbsp", "A", "\xA0" "4", ""},
        {"trailing", "A", "4 stars", ""},
    };
    // Space, tab, NUL and 0x01/0x1F are skipped, and text after the number does not matter. A
    // letter or 0xA0 in front leaves no number, so rows 5 and 6 fail.
    EXPECT_EQ(treffer(z, "\xBB Wertung mind. : 4", 'g', 'g'), (std::vector<int>{1, 2, 3, 4, 7}));
}

TEST(RatingSource, ARatingOfZeroMatchesEveryRowWithoutANumber) {
    // Even the empty rating of row 5 and the "0" of row 1 match.
    EXPECT_EQ(treffer(kBewertet, "\xBB Wertung mind. : 0", 'g', 'g'), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(GroupSource, AGroupMatchesItsNameInAnyLetterCaseTrimmed) {
    // "Rock", "rock" and " ROCK " all match. "Jazz" and the empty groups do not.
    EXPECT_EQ(treffer(kBewertet, "\xBB Gruppe : Rock", 'g', 'g'), (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(treffer(kBewertet, "\xBB Gruppe : Jazz", 'g', 'g'), std::vector<int>{4});
    // Group wins over rating when both words occur.
    EXPECT_EQ(treffer(kBewertet, "\xBB Gruppe : Wertung", 'g', 'g'), std::vector<int>{});
    // Gruppe decides even though Wertung comes first in the text.
    EXPECT_EQ(suchkern::Anfrage("Wertung Gruppe : x", 'g', 'g').feld(), suchkern::Feld::gruppe);
    EXPECT_EQ(suchkern::satzfeld(suchkern::Feld::gruppe), 10);
}

TEST(GroupSource, WithoutRatingOrGroupNothingMatches) {
    for (const char* text : {"*", "wertung : 1", "gruppe : rock", "Rock"}) {
        const suchkern::Anfrage a(text, 'g', 'g');
        EXPECT_EQ(a.feld(), suchkern::Feld::keins) << text;
        // Under source 'g' even "*" does not list all rows.
        EXPECT_FALSE(a.jede()) << text;
        EXPECT_EQ(treffer(kBewertet, text, 'g', 'g'), std::vector<int>{}) << text;
    }
}

} // namespace
