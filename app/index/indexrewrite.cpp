// The index rewrite: removal or change of one entry of an MP3 index pair,
// through copies beside the pair that replace it only once they are complete.
#include "app/index/indexrewrite.h"

#include "app/index/indexfile.h"
#include "app/index/zeilenschreiber.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/winpath.h"

#include <ctime>
#include <vector>

namespace mp3index {

std::function<void(std::string_view)> umschreibschritt;

namespace {

// Upper-cases a to z only: a path with umlauts in another case is another
// path to the rewrite.
bool gleichAZ(std::string_view a, std::string_view b) { return plat::text::equalsNoCaseAscii(a, b); }

// The entry lines of an ".M3U" and its blank lines after the last entry,
// as the loader counts them; false when it cannot be read.
bool eintragszeilen(const std::string& m3u, long& eintraege, long& nachlauf) {
    eintraege = nachlauf = 0;
    LineReader in;
    if (!in.open(m3u)) return false;
    std::string line;
    if (!in.readLine(line)) return !in.failed();
    M3UZeilen leser(in);
    M3UArt art;
    while (leser.naechste(line, art)) {
        if (art == M3UArt::Eintrag) ++eintraege;
        else if (art == M3UArt::Nachlauf) ++nachlauf;
    }
    return !in.failed();
}

long zeilen(const std::string& file) {
    LineReader in;
    if (!in.open(file)) return -1;
    std::string line;
    long n = 0;
    while (in.readLine(line)) ++n;
    return in.failed() ? -1 : n;
}

// The last write time of a file in seconds, -1 when it cannot be read.
std::time_t geschrieben(const std::string& datei) {
    const size_t schraeg = datei.rfind('\\');
    if (schraeg == std::string::npos) return -1;
    const std::string name = datei.substr(schraeg + 1);
    for (const plat::DirEntry& e : plat::listDirectory(datei.substr(0, schraeg), name))
        if (!e.isDirectory && plat::namesEqualNoCase(e.name, name)) return e.mtime;
    return -1;
}

} // namespace

std::string umschreibAlbName(std::string_view m3uName) {
    if (m3uName.size() <= 4) return {};
    return std::string(plat::text::trimView(m3uName.substr(0, m3uName.size() - 4))) + ".ALB";
}

int sucheEintrag(std::string_view m3uName, std::string_view mp3path) {
    LineReader in;
    if (!in.open(m3uName)) return 0;
    std::string line;
    if (!in.readLine(line)) return 0;
    // An entry written exactly as the path is its entry; another letter
    // case (an index written on Windows) counts only when there is none, so
    // a case twin in the same index is never taken for it.
    int k = 0, ohneFall = 0;
    M3UZeilen leser(in);
    M3UArt art;
    while (leser.naechste(line, art)) {
        if (art != M3UArt::Eintrag) continue;
        ++k;
        if (line == mp3path) return k;
        if (ohneFall == 0 && gleichAZ(line, mp3path)) ohneFall = k;
    }
    return ohneFall;
}

namespace {

// The one copy routine of every rewrite: the k-th entry goes (no change) or
// is replaced; the pair is replaced only by complete, flushed copies.
Umschreibung umschreiben(std::string_view m3uName, std::string_view albName, int k, const Aenderung* aenderung) {
    const std::string m3u(m3uName), alb(albName);

    // A rewrite cut off before is finished first: the old files to read are
    // the ones it left.
    vollendeUmschreibung(m3u);
    LineReader altM3U, altALB;
    if (!altM3U.open(m3u) || !altALB.open(alb)) return Umschreibung::KopieFehler;
    Paarschreiber neu(m3u, alb, umschreibschritt);
    std::string fehler;
    if (!neu.anlegen(fehler)) {
        neu.behalten();
        return Umschreibung::KopieFehler;
    }

    std::string line;
    if (altM3U.readLine(line)) neu.m3uZeile(line);
    if (altALB.readLine(line)) neu.albZeile(line);
    else neu.albZeile("");

    // Every title line since the previous entry belongs to the entry after
    // it: on a removal they all go with it, on a change the last one (the
    // entry's title) is the one replaced.
    std::vector<std::string> titel;
    auto titelSchreiben = [&](size_t bis) {
        for (size_t i = 0; i < bis && i < titel.size(); ++i) neu.m3uZeile(titel[i]);
        titel.clear();
    };
    int j = 0;
    bool gefunden = false;
    std::string record;
    M3UZeilen leser(altM3U);
    M3UArt art;
    while (leser.naechste(line, art)) {
        if (art == M3UArt::Titel) {
            titel.push_back(std::move(line));
            continue;
        }
        if (art == M3UArt::Nachlauf) {
            // No entry: it stays as it is and gets no ".ALB" line.
            titelSchreiben(titel.size());
            neu.m3uZeile(line);
            continue;
        }
        ++j;
        // Where the old ".ALB" has no more lines, the copy gets empty ones.
        if (!altALB.readLine(record)) record.clear();
        if (j == k) {
            gefunden = true;
            if (aenderung) {
                if (!aenderung->titel.empty()) {
                    titelSchreiben(titel.empty() ? 0 : titel.size() - 1);
                    neu.m3uZeile("#EXTINF:0," + aenderung->titel);
                } else {
                    titelSchreiben(titel.size());
                }
                neu.m3uZeile(aenderung->pfad.empty() ? line : aenderung->pfad);
                neu.albZeile(aenderung->record);
            }
            titel.clear();
        } else {
            titelSchreiben(titel.size());
            neu.m3uZeile(line);
            neu.albZeile(record);
        }
    }
    // Title lines after the last entry name no entry: they stay as they are.
    titelSchreiben(titel.size());

    // A read that failed ended the copy early: it must never replace the
    // pair, however the rest looks.
    if (altM3U.failed() || altALB.failed()) {
        neu.verwerfen();
        return Umschreibung::KopieFehler;
    }
    if (!gefunden) {
        neu.behalten();
        return Umschreibung::NichtGefunden;
    }
    switch (neu.einsetzen(fehler)) {
    case Paarschreiber::Ergebnis::Fertig:
        return Umschreibung::Fertig;
    case Paarschreiber::Ergebnis::Schreibfehler:
        neu.behalten();
        return Umschreibung::KopieFehler;
    case Paarschreiber::Ergebnis::M3UUmbenennen:
        neu.behalten();
        return Umschreibung::M3UUmbenennen;
    case Paarschreiber::Ergebnis::ALBUmbenennen:
        break;
    }
    return Umschreibung::ALBUmbenennen;
}

} // namespace

Umschreibung entferneEintrag(std::string_view m3uName, std::string_view albName, int k) {
    return umschreiben(m3uName, albName, k, nullptr);
}

Umschreibung aendereEintrag(std::string_view m3uName, std::string_view albName, int k, const Aenderung& aenderung) {
    return umschreiben(m3uName, albName, k, &aenderung);
}

bool vollendeUmschreibung(std::string_view m3uName) {
    const std::string m3u(m3uName);
    const std::string alb = umschreibAlbName(m3u);
    if (alb.empty()) return true;
    const std::string albKopie = kopieName(alb);
    if (!plat::isRegularFile(albKopie) || plat::fileExists(kopieName(m3u))) return true;
    // A copy that does not fit the ".M3U" is no unfinished rewrite of it:
    // one line per entry, or, as written before blank lines after the last
    // entry were told apart, one more for each of those.
    long eintraege = 0, nachlauf = 0;
    if (!eintragszeilen(m3u, eintraege, nachlauf)) return true;
    const long albZeilen = zeilen(albKopie) - 1;
    if (albZeilen != eintraege && albZeilen != eintraege + nachlauf) return true;
    // Nor is a copy older than the ".M3U": every writer closes its ".ALB"
    // copy after the ".M3U" copy, so an older one was left by an earlier
    // rewrite and would put old records over a newer pair.
    if (geschrieben(albKopie) < geschrieben(m3u)) return true;
    return plat::commitTemporary(albKopie, alb);
}

} // namespace mp3index
