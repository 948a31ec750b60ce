#include "maintenance/journalsperre.h"

#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "platform/files.h"
#include "ui/app.h"

#include <memory>

namespace undojournal {

namespace {

struct Anzeige {
    bool begonnen = false;
    // Visible before the wait (a finished run's log, say): only the action
    // line is borrowed, and given back afterwards.
    bool warSichtbar = false;
    std::string vorher;
};

} // namespace

Sperre fenstersperre(const std::string& journal) {
    auto a = std::make_shared<Anzeige>();
    Sperre s;
    s.warten = [a, journal](int64_t ms) {
        if (!statusframe) return true;
        if (!a->begonnen) {
            a->begonnen = true;
            a->warSichtbar = statusframe->isVisible();
            if (a->warSichtbar) {
                a->vorher = statusframe->aktion->caption();
            } else {
                statusframe->setCaption("Lese MP3's - Bitte warten");
                statusframe->Show();
            }
            statusframe->setaktion("Vorgang l\xE4uft ...");
        }
        if (a->warSichtbar) {
            ui::processMessages();
            return statusframe->isVisible() && !ui::endingBySignal();
        }
        // The gauge runs up to the moment the wait gives up.
        const int grenze = static_cast<int>(plat::lockWaitBound() / 1000) + 1;
        return statusframe->pos(static_cast<int>(ms / 1000), grenze, journal, false);
    };
    s.gewartet = [a] {
        if (!statusframe || !statusframe->isVisible()) return;
        if (a->warSichtbar) statusframe->setaktion(a->vorher);
        else statusframe->Close();
    };
    s.ohneSperre = [](const std::string& zeile) {
        if (Mainform) Mainform->Debug(zeile);
    };
    return s;
}

} // namespace undojournal
