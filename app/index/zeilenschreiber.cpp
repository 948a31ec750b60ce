#include "app/index/zeilenschreiber.h"

#include "app/index/indexrewrite.h"

#include <utility>

namespace mp3index {

namespace {
constexpr size_t kSchreibblock = 1 << 20;
}

// ------------------------------------------------------------ Zeilenschreiber

bool Zeilenschreiber::anlegen(std::string_view name) {
    verwerfen();
    if (!file_.open(name, plat::FileHandle::CreateTruncate)) return false;
    name_.assign(name);
    return true;
}

bool Zeilenschreiber::anlegenBeside(std::string_view ziel) {
    verwerfen();
    name_ = plat::createTemporaryBeside(ziel, file_);
    return !name_.empty();
}

bool Zeilenschreiber::zeile(std::string_view text) {
    if (!ok_) return false;
    buf_.append(text);
    buf_.append("\r\n");
    return buf_.size() < kSchreibblock || leeren();
}

bool Zeilenschreiber::leeren() {
    if (buf_.empty() || !ok_) {
        buf_.clear();
        return ok_;
    }
    ok_ = file_.writeAt(offset_, buf_.data(), buf_.size());
    offset_ += static_cast<int64_t>(buf_.size());
    buf_.clear();
    return ok_;
}

bool Zeilenschreiber::schliessen() {
    if (!file_.isOpen()) return ok_ && !name_.empty();
    leeren();
    ok_ = ok_ && file_.sync();
    file_.close();
    return ok_;
}

bool Zeilenschreiber::uebernehmen(std::string_view ziel) {
    if (!schliessen() || !plat::commitTemporary(name_, ziel)) {
        verwerfen();
        return false;
    }
    name_.clear();
    return true;
}

std::string Zeilenschreiber::behalten() {
    schliessen();
    return std::exchange(name_, std::string());
}

void Zeilenschreiber::verwerfen() {
    file_.close();
    if (!name_.empty()) plat::deleteFile(name_);
    name_.clear();
    buf_.clear();
    offset_ = 0;
    ok_ = true;
}

// -------------------------------------------------------------- Paarschreiber

Paarschreiber::Paarschreiber(std::string_view m3u, std::string_view alb, Schritt schritt)
    : m3uZiel_(m3u), albZiel_(alb), schritt_(std::move(schritt)) {}

bool Paarschreiber::anlegen(std::string& fehler) {
    // Copies of a rewrite that was cut off between its renames are the
    // pair's newest state; they are put in place before new copies replace
    // them, so that giving up here cannot lose them.
    vollendeUmschreibung(m3uZiel_);
    if (!m3u_.anlegen(kopieName(m3uZiel_))) {
        fehler = m3uZiel_;
        return false;
    }
    schritt("m3u-kopie");
    if (!alb_.anlegen(kopieName(albZiel_))) {
        fehler = albZiel_;
        return false;
    }
    return true;
}

Paarschreiber::Ergebnis Paarschreiber::einsetzen(std::string& fehler) {
    // The ".ALB" copy is closed last, so it is never older than the ".M3U"
    // it completes (the finishing step looks at that).
    if (!m3u_.schliessen()) {
        fehler = m3uZiel_;
        return Ergebnis::Schreibfehler;
    }
    if (!alb_.schliessen()) {
        fehler = albZiel_;
        return Ergebnis::Schreibfehler;
    }
    schritt("kopien");
    // The old pair stays whole until this rename.
    if (!plat::commitTemporary(m3u_.name(), m3uZiel_)) {
        fehler = m3uZiel_;
        return Ergebnis::M3UUmbenennen;
    }
    m3u_.behalten();
    // From here on the ".ALB" copy belongs with the new ".M3U": lying alone,
    // it is what the next reader finishes, whatever stops us now.
    const std::string albKopie = alb_.behalten();
    schritt("m3u-ersetzt");
    if (!plat::commitTemporary(albKopie, albZiel_)) {
        fehler = albZiel_;
        return Ergebnis::ALBUmbenennen;
    }
    schritt("fertig");
    return Ergebnis::Fertig;
}

void Paarschreiber::behalten() {
    m3u_.behalten();
    alb_.behalten();
}

void Paarschreiber::verwerfen() {
    m3u_.verwerfen();
    alb_.verwerfen();
}

} // namespace mp3index
