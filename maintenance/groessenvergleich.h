#pragma once
// The equal-size search without the window: the file sizes, then the pairs
// of files of one size, with or without the content test.
#include "platform/fileident.h"

#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gleichegroesse {

// What a run reports while it works; every member must be set.
struct Rueckmeldung {
    // Progress once per file of a pass; false ends the run.
    std::function<bool(int zeile, int zeilen, std::string_view pfad, bool expmode)> pos;
    std::function<void(std::string_view)> aktion;
    std::function<void(std::string_view)> debug;
    std::function<void(std::string_view datei, std::string_view text)> addlog;
};

// The size of a file for the first pass: -1 when it does not exist. A file
// that exists but cannot be opened throws ui::EInOutError.
// With `ident`, also which file it is (empty when the file is missing).
int64_t groesse(const std::string& pfad, std::optional<plat::FileIdentity>* ident = nullptr);

struct Paar {
    int erste, zweite; // rows, erste < zweite
};

// The pairs of rows whose sizes are equal and not -1, in the order of their
// first and then their second row. With the content test, a pair also needs
// the same bytes (at least one); a file that cannot be read is logged as
// often as a pair of it would have been compared, and pairs with nothing.
// Two rows that name the same file (device and inode) are never a pair.
// Sizes are grouped, each file is read once, all files of a size side by
// side in blocks, so neither a whole file nor a file read per pair is held.
// False when `pos` ended the run.
// `identitaeten`, when given, are those that the sizes' pass found; else
// the files are asked again.
bool paareSuchen(const std::vector<std::string>& pfade, const std::vector<int64_t>& groessen,
                 bool inhaltpruefen, const Rueckmeldung& r, std::vector<Paar>& paare,
                 const std::vector<std::optional<plat::FileIdentity>>* identitaeten = nullptr);

inline constexpr std::string_view kLesefehler = "Fehler beim Lesen der Datei:";

} // namespace gleichegroesse
