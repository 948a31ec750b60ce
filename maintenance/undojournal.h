#pragma once
// The undo journal "Undo.TMP" of the automatic duplicate removal and the
// marked files it records: one line per marked file, its path before the
// marking, CR LF, Windows-1252. No window in sight; the special functions
// and the deletion dialog call it.
//
// What holds at every moment, also when the program is killed and when
// several programs share one program folder: every file that this code gave
// the marked name has its line in the journal. The line is written before
// the renaming; a line whose file was never marked is passed over by the
// undo and the delete, so it costs nothing. Marking, undo, delete and
// removal each hold an exclusive lock on the journal while they work on it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace undojournal {

// Appended to a marked file's path: "A.MP3" becomes "A.MP3(d)".
inline constexpr std::string_view kMarke = "(d)";

// programmordner + "\Undo.TMP".
std::string journalpfad(std::string_view programmordner);

// What the callers hear of the journal's lock. Another program on the same
// program folder may hold it; the wait for it is bounded (the platform's
// lock wait), and a wait that ends without the lock fails as a journal
// that cannot be read.
struct Sperre {
    // Now and then while the lock is held elsewhere, with the milliseconds
    // waited so far; false stops the wait.
    std::function<bool(int64_t)> warten;
    // Called once the wait is over, whether it got the lock or not, when
    // `warten` was called.
    std::function<void()> gewartet;
    // Where the file system offers no lock, the journal is used without
    // one, as before there was any; this hears the line for the debug log.
    std::function<void(const std::string&)> ohneSperre;
};

enum class Markierung {
    Markiert,           // renamed, and the line is in the journal
    Umbenennungfehler,  // not renamed (the target exists, the rename failed); journal as before
    Journalfehler,      // the line could not be written; not renamed
};
// Writes and flushes pfad's line, then renames pfad to pfad + "(d)", never
// over an existing file. A failed renaming takes its line back again.
// `vorUmbenennen` runs between the two (the caller's breadcrumb).
Markierung markieren(std::string_view journal, std::string_view pfad,
                     const std::function<void()>& vorUmbenennen = {}, const Sperre& sperre = {});

// Deletes the journal once no marking or run of another program is at work
// on it; false when it is missing or cannot be deleted.
bool entfernen(std::string_view journal, const Sperre& sperre = {});

// The journal's lines as read (untrimmed); false when it cannot be read.
bool lesen(std::string_view journal, std::vector<std::string>& zeilen);
// The line count the progress bar shows: an empty journal counts as one line.
int zeilenzahl(const std::vector<std::string>& zeilen);

struct Lauf {
    // The marked files (path + "(d)") whose lines stay in the journal: still
    // there after the run, in a folder that could not be reached or read, or
    // missing under both names (a disk not mounted leaves an empty folder).
    std::vector<std::string> uebrig;
    // The journal could be read (false: nothing was done, it stays).
    bool gelesen = true;
};
// Renames every line's marked file back to the line as read (untrimmed),
// never over a file that has taken the old name meanwhile. Both names count
// only as written: a name that differs only in case is another file. Lines
// whose trimmed text is empty are passed over. A line leaves the journal
// only when its file got its old name back in this run, or bears it already
// with no marked name beside it; all other lines stay (rewritten beside and
// renamed over, or in place), and the journal is deleted when none are
// left. `uebrig` names the marked files of the lines that stay.
// `fortschritt` hears the number of lines done after each line.
Lauf rueckgaengig(std::string_view journal, const std::function<void(int)>& fortschritt = {},
                  const Sperre& sperre = {});
// The same, deleting the marked files for good: a line leaves the journal
// when this run deleted its file, or when the file bears its old name with
// no marked name beside it.
Lauf loeschen(std::string_view journal, const std::function<void(int)>& fortschritt = {},
              const Sperre& sperre = {});

} // namespace undojournal
