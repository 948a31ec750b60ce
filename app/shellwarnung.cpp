/*
 * Turns a failed shell open into a German warning that names the reason. It keeps the last text
 * shown and the time it was last confirmed, so the same text arriving within a second of that time
 * is swallowed. Each swallowed repeat also moves the time forward, so a fast series of failures
 * shows only one dialog.
 */
#include "app/shellwarnung.h"

#include "platform/clock.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"

#include <string>

namespace {

// Known platform codes get a sentence of their own; any other code from 0 to 32 shows its number,
// for example "Fehler 27.".
std::string grund(int result) {
    switch (result) {
    case plat::ERROR_FILE_NOT_FOUND: return "Die Datei wurde nicht gefunden.";
    case plat::ERROR_PATH_NOT_FOUND: return "Der Pfad wurde nicht gefunden.";
    case plat::SE_ERR_ACCESSDENIED: return "Der Zugriff wurde verweigert.";
    case plat::SE_ERR_OOM: return "Das Programm konnte nicht gestartet werden.";
    case plat::ERROR_BAD_FORMAT: return "Die Datei ist kein ausf\xFChrbares Programm.";
    case plat::SE_ERR_NOASSOC: return "F\xFCr diesen Dateityp ist kein Programm eingerichtet.";
    default: return "Fehler " + std::to_string(result) + ".";
    }
}

std::string g_letzte;
int64_t g_bestaetigt = 0;

} // namespace

void shellopenwarnung(int result, std::string_view was) {
    // Above 32 is success; the sound server's open (-1) reports its own failures.
    if (result > 32 || result < 0) return;
    const std::string text = std::string(was) + " konnte nicht ge\xF6" "ffnet werden.\n\r" + grund(result);
    if (text == g_letzte && plat::monotonicMs() - g_bestaetigt < 1000) {
        g_bestaetigt = plat::monotonicMs();
        return;
    }
    ui::messageDlg(text, ui::MsgType::Warning, ui::mbOK);
    g_letzte = text;
    // The time is taken after the modal dialog returns, so the one-second window counts from the
    // confirmation, not from when the warning appeared.
    g_bestaetigt = plat::monotonicMs();
}

std::function<void(int)> spaeterewarnung(std::string_view was) {
    // The text is copied into the lambda because the view passed in may not outlive a late failure
    // report.
    return [was = std::string(was)](int result) { shellopenwarnung(result, was); };
}
