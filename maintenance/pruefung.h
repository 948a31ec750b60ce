#pragma once
// The review's rules over the findings, without a window: which row comes
// next, and which file of a pair the automatic mode removes.
#include "ui/grid.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pruefung {

// The priority of a file that lies in none of the preferred delete folders.
inline constexpr int kKeinTreffer = 2147483640;

enum class Art { Ende, Einzel, Paar };
struct Eintrag {
    Art art = Art::Ende;
    int pos = 0; // 1-based row of the findings
};

// The kind of the row at the 1-based position: no entry (column 0 empty,
// also past the end) counts as Ende here.
Art artvon(const ui::TStringGrid& funde, int pos);

// From `pos` on, the first entry to show: a row with an entry whose files
// exist (with `zurueckblaettern` whatever they are). Skipping stops at the
// empty last row. `betrachtet` hears each position looked at, before it is
// tested, with its kind.
Eintrag naechster(const ui::TStringGrid& funde, int pos, bool zurueckblaettern,
                  const std::function<bool(const std::string&)>& existiert,
                  const std::function<void(int pos, Art art)>& betrachtet = {});

// The number of the first preferred folder that is a prefix of the path
// (letters A to Z compared without case, nothing else), else kKeinTreffer.
int prioritaet(std::string_view pfad, const std::vector<std::string>& ordner);

// Rule S on the two size lines ("<bytes> Bytes (...)..."): true when file 1
// is the one to remove. The smaller size goes; the sizes are compared as
// numbers, since as texts 99999 would count as more than 100000; on equal
// sizes the lines decide as texts, byte by byte, a text that begins the
// other counting as smaller.
bool regelS(std::string_view groesse1, std::string_view groesse2);

// The automatic mode's choice for a pair: true when file 1 is removed.
bool ersterentfernen(std::string_view pfad1, std::string_view pfad2, std::string_view groesse1,
                     std::string_view groesse2, bool bevorzugt, const std::vector<std::string>& ordner);

} // namespace pruefung
