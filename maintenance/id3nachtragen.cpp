// Tags from file names: the step of one file.
#include "app/mainunit.h"
#include "maintenance/namenlauf.h"
#include "mp3info/tagobjects.h"
#include "platform/text.h"

namespace spezial {

void id3nachtragen_datei(const std::string& pfad, const Nachtragoptionen& o, const Tagleser& lesen,
                         const Laufmeldungen& m) {
    m.aktion("Daten verarbeiten");
    m.debug("ID3 automatisch eintragen: " + pfad);
    if (plat::text::blankOnly(pfad)) return;
    if (!o.ueberschreiben) {
        const Tagfelder alt = lesen(pfad);
        if (!plat::text::blankOnly(alt.titel) || !plat::text::blankOnly(alt.artist)) return;
    }
    const Tagfelder f = dateinamezerlegen(TMainform::Name(pfad), o.zerlegung);

    // Fresh objects, so nothing of an earlier file (year, genre, rating,
    // pictures) is written into this one.
    newtagobjects();
    id3tag->title = f.titel;
    id3tag->artist = f.artist;
    id3tag->album = f.album;
    id3tag->comment = f.kommentar;
    id3tag->track = f.tracknr;
    id3v2tag->TIT2 = f.titel;
    id3v2tag->TPE1 = f.artist;
    id3v2tag->TALB = f.album;
    id3v2tag->COMM = f.kommentar;
    id3v2tag->TRCK = f.tracknr;

    m.aktion("ID3v1 schreiben");
    if (!id3tag->writetag(pfad))
        m.addlog(pfad, "Es ist ein Fehler beim Speichern des ID3v1 Tags aufgetreten: (" + id3tag->error + ")");
    if (o.id3v2erstellen) {
        m.aktion("ID3v2 schreiben");
        if (!id3v2tag->writetag(pfad))
            m.addlog(pfad, "Es ist ein Fehler beim Speichern des ID3v2 Tags aufgetreten: (" + id3v2tag->error + ")");
    }
    if (o.id3v2loeschen) {
        m.aktion("ID3v2 l\xF6schen");
        id3v2tag->deletetag(pfad);
    }
}

} // namespace spezial
