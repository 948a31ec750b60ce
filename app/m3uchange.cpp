// The index rewrite as the main window offers it: the checks and messages
// around the window-free rewrite of the index library, and the new record of
// a changed entry from the tag editor's texts.
#include "app/index/indexfile.h"
#include "app/index/indexrewrite.h"
#include "app/mainunit.h"

#include "mp3info/tageditor_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <ctime>

std::string letztealbzeile;

namespace {

const char* const kInternerFehler = "Es ist ein Softwareinterner Fehler beim \xC4ndern des MP3-Index aufgetreten !";

using ui::warnung;

bool leerM3u(std::string_view s) { return plat::text::blankOnly(s); }

// The leading number of a trimmed text ("7/12" is 7); 0 without digits.
long long fuehrendeZahl(std::string_view s) {
    return plat::text::leadingSignedDigits(plat::text::trimView(s), 100000);
}

std::string heute() {
    return plat::dosToYyyyMmDd(plat::dosDateTime(std::time(nullptr)));
}

// The record of a changed entry, from the texts of the tag editor that holds
// the entry's MP3, dated today.
std::string neuealbzeile() {
    const TTageditor* t = Tageditor;
    if (!t) return {};
    mp3index::Albfelder f;
    if (!leerM3u(t->id3v1album->text())) f.album = t->id3v1album->text();
    if (!leerM3u(t->id3v2album->text())) f.album = t->id3v2album->text();
    f.track = "-";
    if (fuehrendeZahl(t->id3v1track->text()) > 0) f.track = t->id3v1track->text();
    if (fuehrendeZahl(t->id3v2track->text()) > 0) f.track = t->id3v2track->text();
    f.laenge = t->Laenge->caption();
    f.version = t->MPEGAudioversion->caption();
    f.layer = t->Layer->caption();
    f.modus = t->mode->caption();
    f.samplingrate = t->samplingrate->caption();
    f.bitrate = t->Bitrate->caption();
    f.wertung = t->bewertet() ? std::to_string(t->mp3wertung->position()) : std::string("0");
    f.gruppe = t->mp3gruppe->text();
    f.datum = heute();
    return mp3index::albzeile(f);
}

} // namespace

void TMainform::M3Uchange(const std::string& indexfile, const std::string& mp3path, const std::string& newinfo,
                          const std::string& newpath) {
    using mp3index::Umschreibung;
    if (leerM3u(indexfile)) {
        warnung(std::string(kInternerFehler) + "\n\r\n\r(M3U Dateiinformation fehlen)");
        return;
    }
    if (leerM3u(mp3path)) {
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

    const bool aenderung = !leerM3u(newinfo) || !leerM3u(newpath);

    const int k = mp3index::sucheEintrag(indexfile, mp3path);
    if (k == 0) {
        warnung(std::string(kInternerFehler) + "\n\r\n\r(Index nicht gefunden [1])");
        return;
    }
    Umschreibung ergebnis;
    if (aenderung) {
        // A blank name or path is none: the entry keeps its own.
        mp3index::Aenderung a;
        if (!leerM3u(newinfo)) a.titel = mp3index::zeilentext(newinfo);
        if (!leerM3u(newpath)) a.pfad = mp3index::zeilentext(newpath);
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
