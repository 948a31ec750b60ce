/*
 * Compares the display names of the duplicate search. vergl1 gives the share of the longer name's
 * counted characters that the shorter one can match, each character of the longer used at most
 * once. plausibel1 and plausibel2 then veto pairs that the percentage alone would let through.
 * paareAlle runs the full comparison on every pair. paareSchnell first builds per-name character
 * counts from the folded names and calls vergl1 only for pairs whose counts could still reach the
 * percentage; the header states it keeps paareAlle's findings and order.
 */
#include "maintenance/doppeltevergleich.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txt = plat::text;

namespace doppelte {
namespace {

// Overwrites a character of the longer text once it has been matched, so it cannot match twice;
// plausibel1 also appends it as an end sentinel.
constexpr char kMarke = '\xA1';
// Pads the shorter text in plausibel2 and marks a stripped common tail, which endmarkenentfernen
// then turns into blanks and trims away.
constexpr char kFuell = '\xAD';

// The characters the match percentage counts.
constexpr bool gezaehlt(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xC4 ||
           c == 0xD6 || c == 0xDC || c == 0xE4 || c == 0xF6 || c == 0xFC;
}

// One formula for both passes, so that equal counts give equal results.
inline double prozent(int treffer, int nenner) { return nenner == 0 ? 0.0 : treffer * 100.0 / nenner; }

int anzahlGezaehlt(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (gezaehlt(c)) ++n;
    return n;
}

bool nurZiffernUndRoemisch(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || std::strchr("CDILMVX+,.", c) != nullptr) || c == '\0') return false;
    return true;
}

// The main window's six-word test (Beinhaltet6), kept free of the window
// so that the comparison stands alone: an empty word matches nothing.
bool ignoriert(std::string_view name, const Optionen& o) {
    if (!o.ignorieren) return false;
    name = txt::uptoNul(name);
    if (name.empty()) return false;
    for (const std::string& w : o.worte)
        if (txt::containsFolded(name, txt::uptoNul(w))) return true;
    return false;
}

// The tests after the percentage, in the search's order.
bool plausibel(const std::string& a, const std::string& b, const Optionen& o) {
    // plausibel2 runs only when plausibel1 has passed or is switched off.
    return (!o.plausibel1 || plausibel1(a, b)) && (!o.plausibel2 || plausibel2(a, b));
}

} // namespace

// Example: "BA" against "AB" gives 100 % unordered. Ordered, B matches at q=1 and the search for A
// starts at 1, where it finds only the mark, so the result is 1 of 2, or 50 %.
double vergl1(std::string_view s1, std::string_view s2, bool ordered) {
    std::string a = txt::fold(s1), b = txt::fold(s2);
    if (a.size() > b.size()) std::swap(a, b);
    const int nenner = anzahlGezaehlt(b);
    size_t start = 0;
    int treffer = 0;
    for (char c : a) {
        if (!gezaehlt(c)) continue;
        for (size_t q = start; q < b.size(); ++q) {
            if (b[q] != c) continue;
            b[q] = kMarke;
            ++treffer;
            if (ordered) start = q;
            break;
        }
    }
    return prozent(treffer, nenner);
}

// Counts the adjacent pairs of the shorter text that also occur in the longer one, each position
// used once. The pass needs more than 50 % of the shorter text's la-1 pairs. Example: "ABCD"
// against "ABCE" matches AB and BC, 2 of 3, about 67 %, so it passes. A text of one character or
// none never passes.
bool plausibel1(std::string_view s1, std::string_view s2) {
    // The folding also turns ä ü ö into Ä Ü Ö.
    std::string a = txt::fold(s1), b = txt::fold(s2);
    if (a.size() > b.size()) std::swap(a, b);
    const size_t la = a.size(), lb = b.size();
    // The appended mark lets a[p+1] and b[q+1] be read at the last position without running past
    // the end.
    a += kMarke;
    b += kMarke;
    int treffer = 0;
    for (size_t p = 0; p < la; ++p) {
        if (a[p] == kMarke || a[p + 1] == kMarke) continue;
        for (size_t q = 0; q < lb; ++q) {
            if (b[q] == a[p] && b[q + 1] == a[p + 1] && b[q] != kMarke && b[q + 1] != kMarke) {
                b[q] = kMarke;
                a[p] = kMarke;
                ++treffer;
                break;
            }
        }
    }
    const double pz = la > 1 ? treffer * 100.0 / static_cast<double>(la - 1) : 0.0;
    return pz > 50.0;
}

std::string endmarkenentfernen(std::string_view t) {
    if (t.empty()) return {};
    std::string s(t);
    size_t p = s.size() - 1;
    if (s[p] == kFuell) s[p] = ' ';
    // The first step back is taken whatever the last character was.
    while (p > 0) {
        --p;
        if (s[p] != kFuell) break;
        s[p] = ' ';
    }
    return txt::trim(s);
}

// Repeatedly keeps only the positions where the two texts differ, then strips their common tail,
// until nothing changes or both remainders are empty. Example: "TRACK 1" against "TRACK 2" leaves
// "1" and "2". These are only digits, so the pair is rejected: names that differ just in a number
// or numeral are not duplicates.
bool plausibel2(std::string_view s1, std::string_view s2) {
    std::string d1 = txt::trim(txt::fold(s1)), d2 = txt::trim(txt::fold(s2));
    for (;;) {
        const std::string alt1 = d1, alt2 = d2;
        std::string a = d1, b = d2;
        d1.clear();
        d2.clear();
        const size_t n = std::max<size_t>({a.size(), b.size(), 1});
        for (size_t p = 0; p < n; ++p) {
            if (a.size() <= p) a += kFuell;
            if (b.size() <= p) b += kFuell;
            if (a[p] != b[p]) {
                d1 += a[p];
                d2 += b[p];
            }
        }
        d1 = endmarkenentfernen(d1);
        d2 = endmarkenentfernen(d2);
        if (!d1.empty() && !d2.empty()) {
            size_t i = d1.size(), j = d2.size();
            while (i > 0 && j > 0 && d1[i - 1] == d2[j - 1]) {
                d1[--i] = kFuell;
                d2[--j] = kFuell;
            }
        }
        d1 = endmarkenentfernen(d1);
        d2 = endmarkenentfernen(d2);
        if ((d1 == alt1 && d2 == alt2) || (d1.empty() && d2.empty())) break;
    }
    return !(!d1.empty() && !d2.empty() && nurZiffernUndRoemisch(d1) && nurZiffernUndRoemisch(d2));
}

bool paareAlle(const std::vector<std::string>& namen, const Optionen& o, const ProErstem& erster, const Paar& paar) {
    const int n = static_cast<int>(namen.size());
    for (int i = 0; i < n; ++i) {
        if (erster && !erster(i)) return false;
        for (int j = i + 1; j < n; ++j) {
            double p = vergl1(namen[i], namen[j], o.reihenfolge);
            // Only the first name is tested against the words. Its pairs drop to 0 %, which still
            // passes when the percentage is 0 or below.
            if (ignoriert(namen[i], o)) p = 0;
            if (p >= o.prozent && plausibel(namen[i], namen[j], o)) paar(i, j);
        }
    }
    return true;
}

namespace {

// The counted characters after folding: digits, capitals, Ä Ö Ü.
constexpr int kZeichen = 39;
// Padded to three 16-byte blocks for the SSE2 loads. Slots 39 to 47 stay zero, so they add nothing
// to summeMin.
constexpr int kBreite = 48; // three blocks of 16

int zeichenplatz(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + c - 'A';
    if (c == 0xC4) return 36;
    if (c == 0xD6) return 37;
    if (c == 0xDC) return 38;
    return -1;
}

struct Profil {
    alignas(16) uint8_t zahl[kBreite] = {};
    int laenge = 0;      // of the text, which decides which name is the longer
    int gezaehlt = 0;    // counted characters
    bool voll = false;   // some count does not fit a byte: compared exactly
};

// Returns the sum over all slots of the smaller of the two counts, which is exactly the unordered
// vergl1 hit count. _mm_sad_epu8 against zero adds eight bytes into each 64-bit half, and the two
// halves are added at the end.
inline int summeMin(const Profil& x, const Profil& y) {
#if defined(__SSE2__)
    const __m128i null = _mm_setzero_si128();
    __m128i s = _mm_setzero_si128();
    for (int k = 0; k < kBreite; k += 16) {
        const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x.zahl + k));
        const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(y.zahl + k));
        s = _mm_add_epi64(s, _mm_sad_epu8(_mm_min_epu8(a, b), null));
    }
    return _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
#else
    int s = 0;
    for (int k = 0; k < kZeichen; ++k) s += std::min(x.zahl[k], y.zahl[k]);
    return s;
#endif
}

} // namespace

bool paareSchnell(const std::vector<std::string>& namen, const Optionen& o, const ProErstem& erster,
                  const Paar& paar) {
    const int n = static_cast<int>(namen.size());
    std::vector<Profil> profile(static_cast<size_t>(n));
    std::vector<char> ign(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Profil& pr = profile[static_cast<size_t>(i)];
        const std::string f = txt::fold(namen[static_cast<size_t>(i)]);
        pr.laenge = static_cast<int>(f.size());
        int roh[kZeichen] = {};
        for (char c : f) {
            const int k = zeichenplatz(static_cast<unsigned char>(c));
            if (k < 0) continue;
            ++roh[k];
            ++pr.gezaehlt;
        }
        for (int k = 0; k < kZeichen; ++k) {
            // A count above 255 is clipped to fit a byte, so summeMin would undercount. Such pairs
            // go to the exact vergl1 instead.
            if (roh[k] > 255) pr.voll = true;
            pr.zahl[k] = static_cast<uint8_t>(std::min(roh[k], 255));
        }
        ign[static_cast<size_t>(i)] = ignoriert(namen[static_cast<size_t>(i)], o) ? 1 : 0;
    }
    // A percentage that every pair reaches leaves nothing to rule out.
    const bool alleReichen = 0.0 >= o.prozent;
    for (int i = 0; i < n; ++i) {
        if (erster && !erster(i)) return false;
        const std::string& a = namen[static_cast<size_t>(i)];
        const Profil& pa = profile[static_cast<size_t>(i)];
        if (ign[static_cast<size_t>(i)]) {
            // Every pair of this first name has 0 %.
            if (!alleReichen) continue;
            for (int j = i + 1; j < n; ++j)
                if (plausibel(a, namen[static_cast<size_t>(j)], o)) paar(i, j);
            continue;
        }
        for (int j = i + 1; j < n; ++j) {
            const Profil& pb = profile[static_cast<size_t>(j)];
            if (!alleReichen) {
                // The denominator is the count of the longer text (of the
                // second one on equal lengths).
                const int nenner = pa.laenge > pb.laenge ? pa.gezaehlt : pb.gezaehlt;
                // alleReichen is false here, so the percentage is above 0, and a 0 % result can
                // never reach it.
                if (nenner == 0) continue; // 0 % that does not reach
                // Upper bound from the totals alone. Example: 8 and 10 counted characters with
                // nenner 10 allow at most 80 %, so at 90 % the pair is skipped.
                if (prozent(std::min(pa.gezaehlt, pb.gezaehlt), nenner) < o.prozent) continue;
                if (!pa.voll && !pb.voll) {
                    // Unordered, the shared counts are the hits; ordered,
                    // they bound them from above.
                    const int oben = summeMin(pa, pb);
                    if (prozent(oben, nenner) < o.prozent) continue;
                    // Ordered matching can only lose hits against summeMin, so the exact check is
                    // still needed here.
                    if (o.reihenfolge && vergl1(a, namen[static_cast<size_t>(j)], true) < o.prozent) continue;
                } else if (vergl1(a, namen[static_cast<size_t>(j)], o.reihenfolge) < o.prozent) {
                    continue;
                }
            }
            if (plausibel(a, namen[static_cast<size_t>(j)], o)) paar(i, j);
        }
    }
    return true;
}

} // namespace doppelte
