#pragma once
// Writing text files of the index: lines ended by CR LF into a file beside
// the target, written in large blocks, flushed to the disk, then renamed over
// the target. The old file is never deleted first, so a crash, a kill or a
// failed write leaves the old content or the new one, never half of it.
#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mp3index {

class Zeilenschreiber {
public:
    Zeilenschreiber() = default;
    // A file that was not renamed into place is removed with its writer.
    ~Zeilenschreiber() { verwerfen(); }
    Zeilenschreiber(const Zeilenschreiber&) = delete;
    Zeilenschreiber& operator=(const Zeilenschreiber&) = delete;

    // Creates (or empties) the file `name` itself.
    bool anlegen(std::string_view name);
    // Creates a fresh temporary file beside `ziel`.
    bool anlegenBeside(std::string_view ziel);
    // False once a write has failed; later lines are dropped then.
    bool zeile(std::string_view text);
    // Writes what is left, flushes and closes; false when any write failed.
    bool schliessen();
    // Closed, flushed and renamed over `ziel`; false (and the file removed)
    // when a write or the rename failed.
    bool uebernehmen(std::string_view ziel);
    // Keeps the file where it lies: its writer no longer removes it.
    std::string behalten();
    // Closes and removes the file.
    void verwerfen();
    const std::string& name() const { return name_; }

private:
    bool leeren();
    plat::FileHandle file_;
    std::string name_;
    std::string buf_;
    int64_t offset_ = 0;
    bool ok_ = true;
};

// A new content for an index pair. Both files are written under the copy
// names beside the pair (the pair's names with ".TMP" appended), the ".M3U"
// copy first, and replace the pair ".M3U" first. The ".ALB" copy lying alone
// therefore marks a pair cut off between its two renames, which the next
// reader finishes (vollendeUmschreibung); every other moment leaves the old
// pair whole. Index creation, the import and the rewrite all write so.
class Paarschreiber {
public:
    using Schritt = std::function<void(std::string_view schritt)>;
    // `schritt` (may be empty) runs between the steps ("m3u-kopie", "kopien",
    // "m3u-ersetzt", "fertig"), a test seam.
    Paarschreiber(std::string_view m3u, std::string_view alb, Schritt schritt = {});

    // Finishes a rewrite of the pair that was cut off, then creates both
    // copies; false with the file that cannot be written in `fehler`.
    bool anlegen(std::string& fehler);
    bool m3uZeile(std::string_view text) { return m3u_.zeile(text); }
    bool albZeile(std::string_view text) { return alb_.zeile(text); }

    enum class Ergebnis {
        Fertig,
        Schreibfehler, // a copy could not be written; the pair is untouched
        M3UUmbenennen, // the ".M3U" copy could not replace the ".M3U"; the pair is untouched
        ALBUmbenennen, // the ".ALB" copy could not replace the ".ALB"; finished by the next reader
    };
    // Puts both copies in place; `fehler` names the file that failed.
    Ergebnis einsetzen(std::string& fehler);
    // Leaves the copies beside the pair, as a failed rewrite does.
    void behalten();
    // Removes the copies (also what the destructor does with copies that
    // were not put in place).
    void verwerfen();

    const std::string& m3uName() const { return m3uZiel_; }
    const std::string& albName() const { return albZiel_; }

private:
    void schritt(std::string_view name) {
        if (schritt_) schritt_(name);
    }
    std::string m3uZiel_, albZiel_;
    Schritt schritt_;
    Zeilenschreiber m3u_, alb_;
};

} // namespace mp3index
