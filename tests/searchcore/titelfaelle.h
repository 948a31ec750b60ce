#pragma once
// The matching table of the title search: twelve titles and the rows each
// search text finds, shared by the test on plain rows and the one through
// the main window, so that both hold the same rules.
#include <ostream>
#include <string>
#include <vector>

namespace titelfaelle {

inline const std::vector<std::string> kTitel = {
    "Abba - Dancing Queen",                   // 1
    "Queen - We Will Rock You",               // 2
    "Rockabilly Rebels",                      // 3
    "Die \xC4rzte - M\xE4nner sind Schweine", // 4
    "Mot\xF6rhead - Ace of Spades",           // 5
    "Caf\xE9 del Mar",                        // 6
    "CAF\xC9 DEL MAR",                        // 7
    "lala land",                              // 8
    "La Bamba",                               // 9
    "Rock",                                   // 10
    "Hardrock Anthem",                        // 11
    "Malcolm X Speech",                       // 12
};

struct Fall {
    const char* name;
    char methode;
    std::string text;
    std::vector<int> treffer; // 1-based numbers of kTitel
};
inline void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

inline const std::vector<Fall> kFaelle = {
    {"phrase", 'g', "queen", {1, 2}},
    {"phraseWithBlanks", 'g', "will rock", {2}},
    {"trailingBlankNeedsABlankAfter", 'g', "rock ", {2, 11}},
    {"leadingBlankFindsWordStarts", 'g', " rock", {2, 3, 10}},
    {"andFindsEveryWordInAnyOrder", 'u', "you queen", {2}},
    {"andNeedsATwiceGivenWordTwice", 'u', "la la", {8}},
    {"andOneLetterTwiceOnceSuffices", 'u', "x x", {12}},
    {"andRunOfBlanksIsOneSeparator", 'u', "  queen    abba ", {1}},
    {"orFindsEither", 'o', "abba spades", {1, 5}},
    {"orOfBlanksOnlyFindsNothing", 'o', "   ", {}},
    {"smallUmlautsFindCapitals", 'g', "\xE4rzte", {4}},
    {"capitalUmlautsFindSmall", 'g', "M\xC4NNER", {4}},
    {"smallOFindsCapital", 'g', "MOT\xD6RHEAD", {5}},
    {"eAcuteDoesNotFold", 'g', "caf\xE9", {6}},
    {"capitalEAcuteDoesNotFold", 'g', "CAF\xC9", {7}},
    {"starListsAll", 'u', "*", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"noHit", 'g', "zzz", {}},
};

} // namespace titelfaelle
