#include "app/search/suchkern.h"

#include "platform/text.h"

#include <cstring>

namespace txt = plat::text;

namespace {

// A rating read from text stops growing here instead of wrapping.
constexpr long long kZahlgrenze = 1000000000000LL;

// The number at the start of a text after its blanks (codes 0 to 32, the
// helpers' blank); no digit counts as 0.
long long zahlNachBlanks(std::string_view s) {
    return txt::leadingDigits(txt::trimLeftView(s), kZahlgrenze);
}

} // namespace

void markfoundword(std::string& candidate, std::string_view word) {
    if (word.size() < 2) return;
    const size_t p = candidate.find(word);
    if (p == std::string::npos) return;
    std::memset(candidate.data() + p, 0xBF, word.size());
}

namespace suchkern {

void zerlegen(std::string_view line, std::string (&words)[kSuchwoerter]) {
    const std::string s = txt::fold(txt::trimView(line));
    int k = 0;
    size_t i = 0;
    while (k < kSuchwoerter - 1) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t e = s.find(' ', i);
        if (e == std::string::npos) e = s.size();
        words[k++] = s.substr(i, e - i);
        i = e;
    }
    words[k].clear();
}

int satzfeld(Feld f) {
    switch (f) {
    case Feld::album: return 1;
    case Feld::wertung: return 9;
    case Feld::gruppe: return 10;
    default: return 0;
    }
}

Anfrage::Anfrage(std::string_view suchtext, char quelle, char verfahren)
    : verfahren_(verfahren), upper_(txt::fold(suchtext)) {
    zerlegen(upper_, words_);
    if (quelle == 'g') {
        // The drop-down entries spell these words; group wins.
        if (suchtext.find("Wertung") != std::string_view::npos) feld_ = Feld::wertung;
        if (suchtext.find("Gruppe") != std::string_view::npos) feld_ = Feld::gruppe;
        const size_t colon = upper_.find(':');
        const std::string_view wert =
            colon == std::string::npos ? std::string_view() : txt::trimView(std::string_view(upper_).substr(colon + 1));
        mindestwertung_ = zahlNachBlanks(wert);
        gruppe_ = wert;
    } else {
        feld_ = quelle == 'a' ? Feld::album : Feld::titel;
        jede_ = suchtext == "*";
    }
}

bool Anfrage::trifft(std::string_view feldtext, std::string& candidate) const {
    switch (feld_) {
    case Feld::keins: return false;
    case Feld::wertung:
        candidate.clear();
        txt::appendFolded(candidate, feldtext);
        return mindestwertung_ <= zahlNachBlanks(candidate);
    case Feld::gruppe:
        candidate.clear();
        txt::appendFolded(candidate, feldtext);
        return txt::trimView(candidate) == gruppe_;
    default: break;
    }
    if (jede_) return true;
    // The leading blank lets a text that begins with a blank match at the
    // start of the title too.
    candidate.assign(1, ' ');
    txt::appendFolded(candidate, feldtext);
    if (verfahren_ == 'g') return candidate.find(upper_) != std::string::npos;
    if (verfahren_ == 'o') {
        for (int k = 0; k < kSuchwoerter && !words_[k].empty(); ++k)
            if (candidate.find(words_[k]) != std::string::npos) return true;
        return false;
    }
    // A word once found is overwritten, so a word given twice must occur
    // twice; once one is missing the row is out.
    bool hit = !words_[0].empty();
    for (int k = 0; k < kSuchwoerter && !words_[k].empty() && hit; ++k) {
        hit = candidate.find(words_[k]) != std::string::npos;
        if (hit) markfoundword(candidate, words_[k]);
    }
    return hit;
}

} // namespace suchkern
