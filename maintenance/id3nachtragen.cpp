// Tags from file names: the start handler of the page "ID3 Nachtragen", the
// split of one name by the page's choices and the step of one file.
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "maintenance/namenlauf.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "mp3info/tagobjects.h"
#include "platform/text.h"
#include "ui/dialogs.h"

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

    // Fresh objects, so nothing of an earlier file is written into this
    // one. Of the thirteen fields only these five get values: the ID3v2
    // rewrite drops the frames of year, genre, rating and group and the rest
    // of the thirteen, and keeps every other frame (pictures, lyrics,
    // another program's data) as it was.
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

namespace {

spezial::Zerlegung zerlegung(const Tspezialfunktionen& w) {
    spezial::Zerlegung z;
    z.wahl = {w.wahl1->text(), w.wahl2->text(), w.wahl3->text(), w.wahl4->text()};
    z.separator = {w.Separator1->text(), w.separator2->text(), w.separator3->text()};
    z.separatorAn = {w.Separator1->enabled(), w.separator2->enabled(), w.separator3->enabled()};
    z.wahlsonst = w.wahlsonst->text();
    return z;
}

} // namespace

void Tspezialfunktionen::id3nachtragen_startClick() {
    const auto pruefen = [this] {
        const std::array<std::string, 4> listen = {wahl1->text(), wahl2->text(), wahl3->text(), wahl4->text()};
        if (spezial::separatorFehlt(listen, {Separator1->text(), separator2->text(), separator3->text()})) {
            ui::messageDlg("Einer der ben\xF6tigten Separatoren wurde nicht angegeben !", ui::MsgType::Warning,
                           ui::mbOK);
            return false;
        }
        if (spezial::doppeltGewaehlt(listen)) {
            ui::messageDlg("Ein Tag wurde mehr als einmal ausgew\xE4hlt !", ui::MsgType::Warning, ui::mbOK);
            return false;
        }
        return true;
    };
    if (!startvorbereiten(kFrageKurz, pruefen)) return;

    spezial::Nachtragoptionen o;
    o.zerlegung = zerlegung(*this);
    o.ueberschreiben = ueberschreiben->checked();
    o.id3v2erstellen = id3v2erstellen->checked();
    o.id3v2loeschen = id3v2loeschen->checked();
    const spezial::Tagleser lesen = spezial::headerleser();
    const spezial::Laufmeldungen meldungen = spezial::statusmeldungen();
    if (!durchlauf(statusframe->caption(), "ID3 nachtragen", false, [&](int, const std::string& pfad) {
            spezial::id3nachtragen_datei(pfad, o, lesen, meldungen);
            return true;
        }))
        return;
    fertig();
}

void Tspezialfunktionen::dateinamezerlegen(const std::string& name, std::string& artist, std::string& titel,
                                           std::string& album, std::string& kommentar, std::string& tracknr) {
    spezial::Tagfelder f = spezial::dateinamezerlegen(name, zerlegung(*this));
    artist = std::move(f.artist);
    titel = std::move(f.titel);
    album = std::move(f.album);
    kommentar = std::move(f.kommentar);
    tracknr = std::move(f.tracknr);
}
