// The index rewrite: removal or change of one entry of an MP3 index pair,
// through copies beside the pair that replace it only once they are complete.
#include "app/indexfile.h"
#include "app/indexrewrite.h"
#include "app/mainunit.h"

#include "mp3info/tageditor_unit.h"
#include "platform/files.h"
#include "ui/dialogs.h"

#include <ctime>

std::string letztealbzeile;

namespace mp3index {

std::function<void(std::string_view)> umschreibschritt;

namespace {

void schritt(std::string_view name) {
    if (umschreibschritt) umschreibschritt(name);
}

std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

// Upper-cases a to z only: a path with umlauts in another case is another
// path to the rewrite.
bool gleichAZ(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Every writer of the program produces "#EXTINF" in capitals; the rewrite
// takes nothing else for a title line.
bool titelzeile(std::string_view line) { return line.substr(0, 7) == "#EXTINF"; }

// Lines ended by CR LF into a new file, flushed to the disk at the end.
class Kopie {
public:
    bool anlegen(const std::string& name) { return file_.open(name, plat::FileHandle::CreateTruncate); }
    void zeile(std::string_view line) {
        buf_.append(line);
        buf_.append("\r\n");
        if (buf_.size() >= (1u << 20)) leeren();
    }
    bool schliessen() {
        leeren();
        ok_ = ok_ && file_.sync();
        file_.close();
        return ok_;
    }

private:
    void leeren() {
        if (!buf_.empty()) {
            ok_ = ok_ && file_.writeAt(offset_, buf_.data(), buf_.size());
            offset_ += static_cast<int64_t>(buf_.size());
            buf_.clear();
        }
    }
    plat::FileHandle file_;
    std::string buf_;
    int64_t offset_ = 0;
    bool ok_ = true;
};

// Entry lines of an ".M3U" (after the header, no title line), -1 when it
// cannot be read.
long eintragszeilen(const std::string& m3u) {
    LineReader in;
    if (!in.open(m3u)) return -1;
    std::string line;
    long n = 0;
    if (!in.readLine(line)) return 0;
    while (in.readLine(line))
        if (!titelzeile(line)) ++n;
    return n;
}

long zeilen(const std::string& file) {
    LineReader in;
    if (!in.open(file)) return -1;
    std::string line;
    long n = 0;
    while (in.readLine(line)) ++n;
    return n;
}

} // namespace

std::string umschreibAlbName(std::string_view m3uName) {
    if (m3uName.size() <= 4) return {};
    return std::string(trimmed(m3uName.substr(0, m3uName.size() - 4))) + ".ALB";
}

int sucheEintrag(std::string_view m3uName, std::string_view mp3path) {
    LineReader in;
    if (!in.open(m3uName)) return 0;
    std::string line;
    if (!in.readLine(line)) return 0;
    int k = 0;
    while (in.readLine(line)) {
        if (titelzeile(line)) continue;
        ++k;
        if (gleichAZ(line, mp3path)) return k;
    }
    return 0;
}

namespace {

// The one copy routine of every rewrite: the k-th entry goes (no change) or
// is replaced; the pair is replaced only by complete, flushed copies.
Umschreibung umschreiben(std::string_view m3uName, std::string_view albName, int k, const Aenderung* aenderung) {
    const std::string m3u(m3uName), alb(albName);
    const std::string m3uKopie = kopieName(m3u), albKopie = kopieName(alb);

    LineReader altM3U, altALB;
    if (!altM3U.open(m3u) || !altALB.open(alb)) return Umschreibung::KopieFehler;
    // The ".M3U" copy first: while copies are written, the ".ALB" copy
    // never lies alone (which would mean a rewrite to finish).
    Kopie neuM3U, neuALB;
    if (!neuM3U.anlegen(m3uKopie)) return Umschreibung::KopieFehler;
    schritt("m3u-kopie");
    if (!neuALB.anlegen(albKopie)) {
        neuM3U.schliessen();
        return Umschreibung::KopieFehler;
    }

    std::string line;
    if (altM3U.readLine(line)) neuM3U.zeile(line);
    if (altALB.readLine(line)) neuALB.zeile(line);
    else neuALB.zeile("");

    // The title line directly before the entry line goes or stays with it.
    std::string titel;
    bool hatTitel = false;
    int j = 0;
    bool gefunden = false;
    std::string record;
    while (altM3U.readLine(line)) {
        if (titelzeile(line)) {
            if (hatTitel) neuM3U.zeile(titel);
            titel = std::move(line);
            hatTitel = true;
            continue;
        }
        ++j;
        // Where the old ".ALB" has no more lines, the copy gets empty ones.
        if (!altALB.readLine(record)) record.clear();
        if (j == k) {
            gefunden = true;
            if (aenderung) {
                if (!aenderung->titel.empty()) neuM3U.zeile("#EXTINF:0," + aenderung->titel);
                else if (hatTitel) neuM3U.zeile(titel);
                neuM3U.zeile(aenderung->pfad.empty() ? line : aenderung->pfad);
                neuALB.zeile(aenderung->record);
            }
        } else {
            if (hatTitel) neuM3U.zeile(titel);
            neuM3U.zeile(line);
            neuALB.zeile(record);
        }
        hatTitel = false;
    }
    if (hatTitel) neuM3U.zeile(titel);

    const bool geschrieben = neuM3U.schliessen() & neuALB.schliessen();
    if (!gefunden) return Umschreibung::NichtGefunden;
    if (!geschrieben) return Umschreibung::KopieFehler;
    schritt("kopien");

    // The old pair stays whole until this rename; from here on the ".ALB"
    // copy lying alone says that the rewrite is to be finished.
    if (!plat::commitTemporary(m3uKopie, m3u)) return Umschreibung::M3UUmbenennen;
    schritt("m3u-ersetzt");
    if (!plat::commitTemporary(albKopie, alb)) return Umschreibung::ALBUmbenennen;
    schritt("fertig");
    return Umschreibung::Fertig;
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
    // A copy that does not fit the ".M3U" is no unfinished rewrite of it.
    const long eintraege = eintragszeilen(m3u);
    if (eintraege < 0 || zeilen(albKopie) != eintraege + 1) return true;
    return plat::commitTemporary(albKopie, alb);
}

} // namespace mp3index

namespace {

const char* const kInternerFehler = "Es ist ein Softwareinterner Fehler beim \xC4ndern des MP3-Index aufgetreten !";

void warnung(const std::string& text) { ui::messageDlg(text, ui::MsgType::Warning, ui::mbOK); }

bool leer(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

// A line break would split a line of the pair and a 0xA1 a field of the
// record, so neither gets into what the rewrite writes.
std::string zeilentext(std::string_view s, bool feld) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n' && !(feld && c == feldtrenner)) r += c;
    return r;
}

// The leading number of a trimmed text ("7/12" is 7); 0 without digits.
long fuehrendeZahl(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32) ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v < 100000) v = v * 10 + (s[i] - '0');
    return minus ? -v : v;
}

std::string heute() {
    return plat::dosToYyyyMmDd(plat::dosDateTime(std::time(nullptr)));
}

// The record of a changed entry, from the texts of the tag editor that holds
// the entry's MP3, dated today.
std::string neuealbzeile() {
    const TTageditor* t = Tageditor;
    if (!t) return {};
    std::string album;
    if (!leer(t->id3v1album->text())) album = t->id3v1album->text();
    if (!leer(t->id3v2album->text())) album = t->id3v2album->text();
    std::string track = "-";
    if (fuehrendeZahl(t->id3v1track->text()) > 0) track = t->id3v1track->text();
    if (fuehrendeZahl(t->id3v2track->text()) > 0) track = t->id3v2track->text();
    const std::string felder[] = {
        album,
        t->Laenge->caption(),
        t->MPEGAudioversion->caption(),
        t->Layer->caption(),
        t->mode->caption(),
        t->samplingrate->caption(),
        t->Bitrate->caption(),
        " ",
        t->bewertet() ? std::to_string(t->mp3wertung->position()) : std::string("0"),
        t->mp3gruppe->text(),
        heute(),
        track,
    };
    std::string r;
    for (const std::string& f : felder) {
        r += zeilentext(f, true);
        r += feldtrenner;
    }
    return r;
}

} // namespace

void TMainform::M3Uchange(const std::string& indexfile, const std::string& mp3path, const std::string& newinfo,
                          const std::string& newpath) {
    using mp3index::Umschreibung;
    if (leer(indexfile)) {
        warnung(std::string(kInternerFehler) + "\n\r\n\r(M3U Dateiinformation fehlen)");
        return;
    }
    if (leer(mp3path)) {
        warnung(std::string(kInternerFehler) + "\n\r\n\r(MP3 Dateiinformationen fehlen)");
        return;
    }
    if (!Fileexists2(indexfile)) {
        warnung("M3U-MP3-Index-Datei konnte nicht gefunden werden!");
        return;
    }
    const std::string albfile = mp3index::umschreibAlbName(indexfile);
    if (albfile.empty() || !Fileexists2(albfile)) {
        warnung("ALB-MP3-Index-Datei konnte nicht gefunden werden!");
        return;
    }
    // A rewrite of this pair that was cut off is finished before the next.
    mp3index::vollendeUmschreibung(indexfile);

    const bool aenderung = !leer(newinfo) || !leer(newpath);

    const int k = mp3index::sucheEintrag(indexfile, mp3path);
    if (k == 0) {
        warnung(std::string(kInternerFehler) + "\n\r\n\r(Index nicht gefunden [1])");
        return;
    }
    Umschreibung ergebnis;
    if (aenderung) {
        // A blank name or path is none: the entry keeps its own.
        mp3index::Aenderung a;
        if (!leer(newinfo)) a.titel = zeilentext(newinfo, false);
        if (!leer(newpath)) a.pfad = zeilentext(newpath, false);
        a.record = neuealbzeile();
        ergebnis = mp3index::aendereEintrag(indexfile, albfile, k, a);
        // Once the ".M3U" is replaced the change stands; a ".ALB" copy that
        // could not be renamed yet is finished by the next reader.
        if (ergebnis == Umschreibung::Fertig || ergebnis == Umschreibung::ALBUmbenennen)
            letztealbzeile = a.record;
    } else {
        ergebnis = mp3index::entferneEintrag(indexfile, albfile, k);
    }
    switch (ergebnis) {
    case Umschreibung::Fertig:
        break;
    case Umschreibung::NichtGefunden:
    case Umschreibung::KopieFehler:
        warnung(std::string(kInternerFehler) + "\n\r\n\r(Index nicht gefunden [2])");
        break;
    case Umschreibung::M3UUmbenennen:
        warnung("Fehler beim umbenennen des Temp-MP3-Index!\n\r\n\r" + mp3index::kopieName(indexfile));
        break;
    case Umschreibung::ALBUmbenennen:
        warnung("Fehler beim umbenennen des Temp-MP3-Index!\n\r\n\r" + mp3index::kopieName(albfile));
        break;
    }
}
