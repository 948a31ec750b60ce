// File names from tags: the step of one file.
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "maintenance/namenlauf.h"
#include "platform/files.h"
#include "platform/text.h"

namespace spezial {

std::function<void(const std::string&)> vorUmbenennen;

Laufmeldungen statusmeldungen() {
    Laufmeldungen m;
    m.aktion = [](std::string_view t) {
        if (statusframe) statusframe->setaktion(t);
    };
    m.debug = [](std::string_view t) {
        if (Mainform) Mainform->Debug(t);
    };
    m.addlog = [](std::string_view datei, std::string_view text) {
        if (statusframe) statusframe->addlog(datei, text);
    };
    return m;
}

Tagleser headerleser() {
    return [](const std::string& pfad) {
        Tagfelder f;
        std::string jahr, genre;
        if (Mainform) Mainform->ReadHeaderall(pfad, f.titel, f.artist, f.album, jahr, genre, f.kommentar, f.tracknr);
        return f;
    };
}

void dateinamennachtragen_datei(const std::string& pfad, const Umbenennoptionen& o, const Tagleser& lesen,
                                const Laufmeldungen& m) {
    m.debug("ID3 automatisch eintragen: " + pfad);
    if (plat::text::blankOnly(pfad)) return;
    const Tagfelder felder = lesen(pfad);
    m.aktion("Daten verarbeiten");
    Neuername neu = dateinamebauen(o.aufbau, felder);
    if (o.auchwennnichtalle) neu.vollstaendig = true;
    if (o.nurdateinamensrep && pfad.find(o.repzeichen) == std::string::npos) neu.vollstaendig = false;
    if (neu.name.empty() || !neu.vollstaendig) return;

    const std::string ziel = zielwaehlen(TMainform::FilePath2path(pfad), pfad, neu.name,
                                         [](std::string_view k) { return TMainform::Fileexists2(k); });
    if (dieselbe(ziel, pfad)) return;
    if (!TMainform::Fileexists2(pfad) || TMainform::Fileexists2(ziel)) return;
    m.aktion("Datei umbenennen");
    m.debug("Dateinamenwiederherstellung: Umbenennen von \n\r" + pfad + "\n\rnach\n\r" + ziel);
    if (vorUmbenennen) vorUmbenennen(ziel);
    // The rename never replaces a file that appeared meanwhile.
    if (!plat::renameFile(pfad, ziel)) m.addlog(pfad + " -> " + ziel, "Fehler beim Umbenennen der Datei!");
}

} // namespace spezial
