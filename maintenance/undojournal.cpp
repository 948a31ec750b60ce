#include "maintenance/undojournal.h"

#include "platform/errortext.h"
#include "platform/files.h"
#include "platform/text.h"

namespace undojournal {

namespace {

// Takes an appended line back while the lock is still held: the journal is
// cut to what it held before, and one that the line created goes again.
// Best effort: a line that stays names a file that was never marked, which
// the undo passes over.
void zuruecknehmen(std::string_view journal, plat::FileHandle& h, int64_t vorher, bool neu) {
    if (neu) plat::deleteFile(journal);
    else h.truncate(vorher);
}

// Opens and locks the journal, telling `sperre` of a wait and of a file
// system without locks.
bool oeffnen(plat::FileHandle& h, std::string_view journal, bool create, bool* erzeugt, const Sperre& sperre) {
    bool gewartet = false;
    const bool ok = h.openLocked(journal, create, erzeugt, [&](int64_t ms) {
        gewartet = true;
        return !sperre.warten || sperre.warten(ms);
    });
    if (gewartet && sperre.gewartet) sperre.gewartet();
    if (ok && h.lockMissing() != 0 && sperre.ohneSperre)
        sperre.ohneSperre("Lowlevel: undo without lock: " + std::string(journal) + " (" +
                          plat::errorText(h.lockMissing()) + ")");
    return ok;
}

// True when the program's own work on the marked file succeeded.
using Aktion = std::function<bool(const std::string& zeile, const std::string& markiert)>;

Lauf durchgehen(std::string_view journal, const Aktion& aktion, const std::function<void(int)>& fortschritt,
                const Sperre& sperre) {
    Lauf lauf;
    // Held to the end: a marking of another program on the same journal
    // waits, so the rewrite below cannot drop its line.
    plat::FileHandle h;
    std::string data;
    const int64_t groesse = oeffnen(h, journal, false, nullptr, sperre) ? h.size() : -1;
    if (groesse >= 0) data.resize(static_cast<size_t>(groesse));
    if (groesse < 0 || h.readAt(0, data.data(), data.size()) != groesse) {
        lauf.gelesen = false;
        return lauf;
    }
    const std::vector<std::string> zeilen = plat::splitLines(data);
    std::vector<std::string> behalten;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const std::string& zeile = zeilen[i];
        if (!plat::text::blankOnly(zeile)) {
            // Only the names as recorded count: a marked name that differs
            // only in case is another file.
            const std::string markiert = zeile + std::string(kMarke);
            // A line goes only where this run's own work on it succeeded,
            // or where the file bears its old name again (the line of a
            // marking that never happened, or of an earlier run cut short).
            // A marked name that is missing proves nothing: an unmounted
            // disk leaves its mount point as an empty folder, and a marked
            // file at the disk's root would lose its only record.
            // A name that no file can bear names no marked file either.
            const plat::NamePresence da = plat::namePresence(markiert);
            bool erledigt = da == plat::NamePresence::Unnamable ||
                            (da == plat::NamePresence::Present && aktion(zeile, markiert));
            if (!erledigt) erledigt = plat::namePresence(markiert) == plat::NamePresence::Absent &&
                                      plat::namePresence(zeile) == plat::NamePresence::Present;
            if (!erledigt) {
                behalten.push_back(zeile);
                lauf.uebrig.push_back(markiert);
            }
        }
        if (fortschritt) fortschritt(static_cast<int>(i + 1));
    }
    // Until here the journal is untouched, so a run that is killed leaves
    // every line; lines of files already done are passed over next time.
    if (behalten.empty()) {
        plat::deleteFile(journal);
    } else {
        std::string text;
        for (const std::string& z : behalten) text += z + "\r\n";
        // On failure the old journal stays whole, which still names them all.
        plat::replaceFile(journal, text);
    }
    return lauf;
}

} // namespace

std::string journalpfad(std::string_view programmordner) {
    return std::string(programmordner) + "\\Undo.TMP";
}

Markierung markieren(std::string_view journal, std::string_view pfad, const std::function<void()>& vorUmbenennen,
                     const Sperre& sperre) {
    // One lock across the line, the renaming and a rollback: another
    // program marking into the same journal neither writes between them
    // nor loses its line to the rollback's cut.
    plat::FileHandle h;
    bool erzeugt = false;
    if (!oeffnen(h, journal, true, &erzeugt, sperre)) return Markierung::Journalfehler;
    const int64_t vorher = h.size();
    if (vorher < 0) return Markierung::Journalfehler;
    // Made by this call and still empty: a rollback removes it again.
    const bool neu = erzeugt && vorher == 0;
    std::string zeile;
    // A journal edited by hand may end without a line break; the new line
    // must not run into its last one.
    if (vorher > 0) {
        char letztes = 0;
        if (h.readAt(vorher - 1, &letztes, 1) != 1) return Markierung::Journalfehler;
        if (letztes != '\n' && letztes != '\r') zeile = "\r\n";
    }
    zeile += std::string(pfad) + "\r\n";
    if (!h.append(zeile.data(), zeile.size()) || !h.sync()) {
        zuruecknehmen(journal, h, vorher, neu);
        return Markierung::Journalfehler;
    }
    if (vorUmbenennen) vorUmbenennen();
    const std::string markiert = std::string(pfad) + std::string(kMarke);
    // The platform's rename never replaces, so an existing marked name stops
    // it. Taken back only when the marked name is proven not to stand: a
    // dangling link renamed is a marked file too, and keeps its line.
    if (!plat::renameFileExact(pfad, markiert) || plat::namePresence(markiert) == plat::NamePresence::Absent) {
        zuruecknehmen(journal, h, vorher, neu);
        return Markierung::Umbenennungfehler;
    }
    return Markierung::Markiert;
}

bool entfernen(std::string_view journal, const Sperre& sperre) {
    plat::FileHandle h;
    return oeffnen(h, journal, false, nullptr, sperre) && plat::deleteFile(journal);
}

bool lesen(std::string_view journal, std::vector<std::string>& zeilen) {
    std::string data;
    if (!plat::readFile(journal, data)) return false;
    zeilen = plat::splitLines(data);
    return true;
}

int zeilenzahl(const std::vector<std::string>& zeilen) {
    return zeilen.empty() ? 1 : static_cast<int>(zeilen.size());
}

Lauf rueckgaengig(std::string_view journal, const std::function<void(int)>& fortschritt, const Sperre& sperre) {
    return durchgehen(
        journal,
        [](const std::string& zeile, const std::string& markiert) { return plat::renameFileExact(markiert, zeile); },
        fortschritt, sperre);
}

Lauf loeschen(std::string_view journal, const std::function<void(int)>& fortschritt, const Sperre& sperre) {
    return durchgehen(
        journal, [](const std::string&, const std::string& markiert) { return plat::deleteFileExact(markiert); },
        fortschritt, sperre);
}

} // namespace undojournal
