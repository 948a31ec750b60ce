/*
 * Applies the review's rules to the findings grid without any window. artvon classifies a 1-based
 * row. naechster walks forward from a position to the first row worth showing, asking the caller
 * whether each file still exists. ersterentfernen picks which file of a pair the automatic mode
 * removes: first by preferred delete folder through prioritaet, and only on equal priority by size
 * through regelS.
 */
#include "maintenance/pruefung.h"

#include "platform/text.h"

#include <limits>

namespace txt = plat::text;

namespace pruefung {

Art artvon(const ui::TStringGrid& funde, int pos) {
    // Positions are 1-based and grid rows 0-based, so pos 1 reads row 0. Column 0 holds the first
    // file and column 3 the second file of a pair.
    const int r = pos - 1;
    if (r < 0 || r >= funde.rowCount() || funde.cell(0, r).empty()) return Art::Ende;
    return funde.cell(3, r).empty() ? Art::Einzel : Art::Paar;
}

Eintrag naechster(const ui::TStringGrid& funde, int pos, bool zurueckblaettern,
                  const std::function<bool(const std::string&)>& existiert,
                  const std::function<void(int, Art)>& betrachtet) {
    const int zeilen = funde.rowCount();
    // A loop, not a call per skipped row: thousands of vanished files must
    // not deepen the stack.
    for (;;) {
        const Art art = artvon(funde, pos);
        if (betrachtet) betrachtet(pos, art);
        bool zeigen = false;
        if (art == Art::Einzel) {
            // When paging backwards, an entry is shown whatever state its files are in, so the
            // user can return to rows whose files have since vanished.
            zeigen = zurueckblaettern || existiert(funde.cell(0, pos - 1));
        } else if (art == Art::Paar) {
            zeigen = zurueckblaettern || (existiert(funde.cell(0, pos - 1)) && existiert(funde.cell(3, pos - 1)));
        }
        if (zeigen) return {art, pos};
        // Stops once the position reaches the row count, even if that last row was an entry whose
        // files are gone. The result then carries Ende with pos equal to the row count.
        if (pos >= zeilen) return {Art::Ende, pos};
        ++pos;
    }
}

int prioritaet(std::string_view pfad, const std::vector<std::string>& ordner) {
    for (size_t k = 0; k < ordner.size(); ++k) {
        const std::string& zeile = ordner[k];
        if (zeile.size() > pfad.size()) continue;
        bool gleich = true;
        for (size_t i = 0; i < zeile.size() && gleich; ++i)
            gleich = txt::lowerAscii(zeile[i]) == txt::lowerAscii(pfad[i]);
        // Folders count from 1 in list order, so the first matching folder wins. For example, with
        // {"D:\\a", "D:\\"} the path "d:\\A\\x.mp3" gets 1.
        if (gleich) return static_cast<int>(k + 1);
    }
    return kKeinTreffer;
}

bool regelS(std::string_view groesse1, std::string_view groesse2) {
    constexpr long long grenze = std::numeric_limits<long long>::max() / 10;
    const long long n1 = txt::leadingDigits(groesse1, grenze);
    const long long n2 = txt::leadingDigits(groesse2, grenze);
    // Example: "99999 Bytes" against "100000 Bytes" gives 99999 < 100000, so file 1, the smaller
    // one, is removed.
    if (n1 != n2) return n1 < n2;
    // std::string_view compares bytes as unsigned characters.
    return groesse1.compare(groesse2) < 0;
}

bool ersterentfernen(std::string_view pfad1, std::string_view pfad2, std::string_view groesse1,
                     std::string_view groesse2, bool bevorzugt, const std::vector<std::string>& ordner) {
    if (bevorzugt) {
        const int p1 = prioritaet(pfad1, ordner);
        const int p2 = prioritaet(pfad2, ordner);
        // A smaller number means an earlier preferred folder, whose file goes. Equal priorities,
        // including both kKeinTreffer, fall through to the size rule.
        if (p1 != p2) return p1 < p2;
    }
    return regelS(groesse1, groesse2);
}

} // namespace pruefung
