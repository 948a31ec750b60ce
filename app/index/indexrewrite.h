#pragma once
// The rewrite of one entry of an MP3 index pair on disk, without any window:
// `TMainform::M3Uchange` checks its arguments, calls this and shows what it
// reports.
//
// The copies lie beside the pair as the index file name + ".TMP" and the
// ".ALB" name + ".TMP". They are written in full and flushed, then renamed
// over the pair, ".M3U" first; the old files are never deleted first. Two
// renames cannot be one step, so the ".ALB" copy lying alone (its ".M3U"
// partner already renamed) marks a rewrite that was cut off between them;
// `vollendeUmschreibung` finishes it, and every reader of a pair calls it
// before reading. The ".M3U" copy is made before the ".ALB" copy, so while
// copies are being written the ".ALB" copy never lies alone.
#include <functional>
#include <string>
#include <string_view>

namespace mp3index {

// The ".ALB" name of the rewrite: the last four characters dropped, the
// rest trimmed, ".ALB" appended; empty for a name of four or fewer.
std::string umschreibAlbName(std::string_view m3uName);
inline std::string kopieName(std::string_view name) { return std::string(name) + ".TMP"; }

// The 1-based number of the first entry line written exactly as `mp3path`;
// when there is none, of the first that equals it when the letters a to z of
// both are upper-cased; 0 when none does (or the file cannot be read).
int sucheEintrag(std::string_view m3uName, std::string_view mp3path);

enum class Umschreibung {
    Fertig,
    NichtGefunden,     // the k-th entry did not come up while copying
    KopieFehler,       // a file could not be read or a copy written; the pair is untouched
    M3UUmbenennen,     // the ".M3U" copy could not replace the ".M3U"; the pair is untouched
    ALBUmbenennen,     // the ".ALB" copy could not replace the ".ALB"; finished later
};

// Removes the k-th entry line, the title line directly before it and the
// k-th ".ALB" line from the pair; every other line is copied as it is.
Umschreibung entferneEintrag(std::string_view m3uName, std::string_view albName, int k);

// What a change puts in place of the k-th entry.
struct Aenderung {
    std::string titel;  // new display name; empty keeps the title line (or its absence)
    std::string pfad;   // new path line; empty keeps the entry line
    std::string record; // the new ".ALB" line
};
// Replaces the k-th entry's title line ("#EXTINF:0," + titel), entry line
// and ".ALB" line as `aenderung` says; every other line is copied as it is.
Umschreibung aendereEintrag(std::string_view m3uName, std::string_view albName, int k, const Aenderung& aenderung);

// Finishes a rewrite that stopped after its ".M3U" copy replaced the ".M3U":
// the ".ALB" copy, when it lies alone and fits the new ".M3U" line for line,
// replaces the ".ALB". True when there was nothing to finish or it is done.
bool vollendeUmschreibung(std::string_view m3uName);

// Test seam: runs between the steps of a rewrite with the step's name
// ("m3u-kopie", "kopien", "m3u-ersetzt", "fertig").
extern std::function<void(std::string_view schritt)> umschreibschritt;

} // namespace mp3index
