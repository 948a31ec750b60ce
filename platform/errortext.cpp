/*
 * Maps errno and getaddrinfo codes to fixed German messages held as CP1252 byte strings, so that a
 * message does not depend on the host's C library locale. errorText covers a chosen set of errno
 * values and names any other value by its number. lookupErrorText handles the lookup codes itself
 * and passes EAI_SYSTEM on to errorText with the current errno.
 */
#include "platform/errortext.h"

#include <cerrno>
#include <netdb.h>

namespace plat {

// The wording is that of the German C library, so a message reads as the
// system's own would on a German desktop.
std::string errorText(int e) {
    switch (e) {
    // Zero has a text of its own rather than reading as unknown.
    case 0: return "Erfolg";
    case EPERM: return "Die Operation ist nicht erlaubt";
    case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
    case ESRCH: return "Kein passender Prozess gefunden";
    // Non-ASCII letters are written as hex escapes, so the bytes are CP1252 whatever encoding the
    // source file is saved in.
    case EINTR: return "Unterbrechung w\xE4hrend des Betriebssystemaufrufs";
    case EIO: return "Eingabe-/Ausgabefehler";
    case ENXIO: return "Kein passendes Ger\xE4t bzw. keine passende Adresse gefunden";
    case E2BIG: return "Die Argumentliste ist zu lang";
    case EBADF: return "Ung\xFCltiger Dateideskriptor";
    case EAGAIN: return "Die Ressource ist zur Zeit nicht verf\xFCgbar";
    case ENOMEM: return "Nicht gen\xFCgend Hauptspeicher verf\xFCgbar";
    case EACCES: return "Keine Berechtigung";
    case EFAULT: return "Ung\xFCltige Adresse";
    case EBUSY: return "Das Ger\xE4t oder die Ressource ist belegt";
    case EEXIST: return "Die Datei existiert bereits";
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows it: joined, the b after it would be read into the escape.
    case EXDEV: return "Ung\xFCltiger Link \xFC" "ber Ger\xE4tegrenzen hinweg";
    case ENODEV: return "Kein passendes Ger\xE4t gefunden";
    case ENOTDIR: return "Ist kein Verzeichnis";
    case EISDIR: return "Ist ein Verzeichnis";
    case EINVAL: return "Das Argument ist ung\xFCltig";
    case ENFILE: return "Zu viele offene Dateien im System";
    case EMFILE: return "Zu viele offene Dateien";
    case ENOTTY: return "Unpassender IOCTL (I/O-Control) f\xFCr das Ger\xE4t";
    case ETXTBSY: return "Das Programm kann nicht ausgef\xFChrt oder ver\xE4ndert werden (busy)";
    case EFBIG: return "Die Datei ist zu gro\xDF";
    case ENOSPC: return "Auf dem Ger\xE4t ist kein Speicherplatz mehr verf\xFCgbar";
    case ESPIPE: return "Nicht erlaubter Seek";
    case EROFS: return "Das Dateisystem ist nur lesbar";
    case EMLINK: return "Zu viele Links";
    // Split for the same reason: a b follows the escape.
    case EPIPE: return "Daten\xFC" "bergabe unterbrochen (broken pipe)";
    case ENAMETOOLONG: return "Der Dateiname ist zu lang";
    case ENOLCK: return "Keine Sperren verf\xFCgbar";
    case ENOSYS: return "Die angeforderte Funktion ist nicht implementiert";
    case ENOTEMPTY: return "Das Verzeichnis ist nicht leer";
    case ELOOP: return "Zu viele Ebenen aus symbolischen Links";
    case ENODATA: return "Keine Daten verf\xFCgbar";
    case EOVERFLOW: return "Der Wert ist zu gro\xDF f\xFCr den definierten Datentyp";
    case EILSEQ: return "Ung\xFCltiges oder unvollst\xE4ndiges Multi-Byte- oder Wide-Zeichen";
    case ENOTSOCK: return "Socket-Operation an einem nicht-Socket";
    case EMSGSIZE: return "Die Nachricht ist zu lang";
    case EPROTONOSUPPORT: return "Das Protokoll wird nicht unterst\xFCtzt";
    case EOPNOTSUPP: return "Die Operation wird nicht unterst\xFCtzt";
    case EAFNOSUPPORT: return "Die Adressfamilie wird von der Protokollfamilie nicht unterst\xFCtzt";
    case EADDRINUSE: return "Die Adresse wird bereits verwendet";
    case EADDRNOTAVAIL: return "Die angeforderte Adresse kann nicht zugewiesen werden";
    case ENETDOWN: return "Das Netzwerk ist nicht aktiv";
    case ENETUNREACH: return "Das Netzwerk ist nicht erreichbar";
    case ECONNABORTED: return "Das Programm verursachte den Abbruch der Verbindung";
    // Split too, because c is a hex digit.
    case ECONNRESET: return "Die Verbindung wurde vom Kommunikationspartner zur\xFC" "ckgesetzt";
    case ENOBUFS: return "Kein Hauptspeicher f\xFCr den Puffer verf\xFCgbar";
    case EISCONN: return "Der Socket ist bereits verbunden";
    case ENOTCONN: return "Der Socket ist nicht verbunden";
    case ETIMEDOUT: return "Die Wartezeit f\xFCr die Verbindung ist abgelaufen";
    case ECONNREFUSED: return "Verbindungsaufbau abgelehnt";
    case EHOSTDOWN: return "Der Rechner ist nicht aktiv";
    case EHOSTUNREACH: return "Keine Route zum Zielrechner";
    case EALREADY: return "Die Operation wird bereits ausgef\xFChrt";
    case EINPROGRESS: return "Die Operation ist jetzt in Bearbeitung";
    case ESTALE: return "Veraltete Dateizugriffsnummer (file handle)";
    // Split as well, before the b.
    case EDQUOT: return "Der zugewiesene Plattenplatz (Quota) ist \xFC" "berschritten";
    case ENOMEDIUM: return "Kein Medium gefunden";
    case ECANCELED: return "Die Operation wird abgebrochen";
    // Any other value, negative ones included, reads as the text followed by its number, e.g.
    // "Unbekannter Fehler 200".
    default: return "Unbekannter Fehler " + std::to_string(e);
    }
}

std::string lookupErrorText(int gaiError) {
    // getaddrinfo's codes are a numbering of their own and not errno values, so they need their
    // own switch.
    switch (gaiError) {
    case EAI_NONAME: return "Der Name oder der Dienst ist nicht bekannt";
    case EAI_AGAIN: return "Tempor\xE4rer Fehler bei der Namensaufl\xF6sung";
    case EAI_FAIL: return "Nicht-behebbarer Fehler in der Namensaufl\xF6sung";
    case EAI_MEMORY: return "Fehler beim Anfordern von Hauptspeicher";
    // EAI_SYSTEM leaves the cause in errno, so errno must still hold getaddrinfo's value here; any
    // call in between that sets errno changes the text.
    case EAI_SYSTEM: return errorText(errno);
    // Unknown codes keep their number in parentheses, sign included.
    default: return "Unbekannter Fehler bei der Namensaufl\xF6sung (" + std::to_string(gaiError) + ")";
    }
}

} // namespace plat
