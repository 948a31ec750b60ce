#pragma once
// The matching of the main window's search over plain byte strings: the
// search text split into words and one row's text tested under a source
// ("t" title, "a" album, "g" rating or group) and a method ("g" the exact
// phrase, "u" every word, "o" any word). The window's loop reads each row's
// field and hands it over; nothing here knows the grid or the index files.
#include <string>
#include <string_view>

// The search's word test: overwrites the first occurrence of `word` (two or
// more bytes) in `candidate` with 0xBF, so a repeated word must occur again.
void markfoundword(std::string& candidate, std::string_view word);

namespace suchkern {

// Slots of the word list; the last taken word is always followed by an
// empty slot, so at most 99 words count.
inline constexpr int kSuchwoerter = 100;

// Folds the trimmed line and splits it at blanks (only code 32; a run is one
// separator) into words[0], words[1], ...; the slot after the last word is
// emptied. Blanks only give an empty words[0].
void zerlegen(std::string_view line, std::string (&words)[kSuchwoerter]);

// Which text of a row a search reads.
enum class Feld {
    keins,   // no row can match (source "g" without a rating or group)
    titel,   // the display title
    album,   // field 1 of the record
    wertung, // field 9 of the record
    gruppe,  // field 10 of the record
};

// The record field number of a field (1, 9, 10), 0 for the title and none.
int satzfeld(Feld f);

// One search, prepared once for all rows.
class Anfrage {
public:
    Anfrage(std::string_view suchtext, char quelle, char verfahren);

    Feld feld() const { return feld_; }
    // True when every row matches without looking at it ("*" with source
    // "t" or "a").
    bool jede() const { return jede_; }
    // The test of one row, given the text of feld(). `puffer` is the
    // caller's scratch space, kept across rows so the loop allocates once.
    bool trifft(std::string_view feldtext, std::string& puffer) const;

private:
    Feld feld_ = Feld::keins;
    bool jede_ = false;
    char verfahren_;
    std::string upper_;
    std::string words_[kSuchwoerter];
    long long mindestwertung_ = 0;
    std::string gruppe_;
};

} // namespace suchkern
