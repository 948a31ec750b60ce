#pragma once
// The name comparison of the duplicate search: the match percentage, the two
// plausibility tests, and the pass over all pairs of names, once as the
// plain all-pairs pass and once as the fast pass with the same findings.
// Pure functions over CP1252 texts.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace doppelte {

double vergl1(std::string_view s1, std::string_view s2, bool ordered);
bool plausibel1(std::string_view s1, std::string_view s2);
bool plausibel2(std::string_view s1, std::string_view s2);
std::string endmarkenentfernen(std::string_view t);

struct Optionen {
    double prozent = 90;       // a pair needs at least this match
    bool reihenfolge = false;  // the order of the characters counts
    bool plausibel1 = true;
    bool plausibel2 = true;
    bool ignorieren = true;    // first names holding one of the words get 0 %
    std::array<std::string, 6> worte{"Various", "Audiotrack", "Track", "", "", ""};
};

// Called once per first name i, in order, before its pairs; false stops
// the pass.
using ProErstem = std::function<bool(int i)>;
// A pair (i, j), i < j, whose names pass every test; in the order of i,
// then of j.
using Paar = std::function<void(int i, int j)>;

// Every pair once, each with the full comparison.
bool paareAlle(const std::vector<std::string>& namen, const Optionen& o, const ProErstem& erster, const Paar& paar);
// The same pairs in the same order; the exact comparison runs only for
// pairs whose character counts allow the match.
bool paareSchnell(const std::vector<std::string>& namen, const Optionen& o, const ProErstem& erster,
                  const Paar& paar);

} // namespace doppelte
