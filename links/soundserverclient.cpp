// The sound-server client: FindWindow2, SendMessage2 and Shellexecute2 stand
// in for FindWindowA, SendMessageA and ShellExecuteA. While the sound server
// is off they act on this computer; while it is on they travel as commands of
// the message link to Sonbrix_Soundserver, which carries them out on its own.
#include "app/mainunit.h"
#include "links/ipcom/ipcom_unit.h"

#include "platform/clock.h"
#include "platform/shellopen.h"
#include "platform/winreg.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <charconv>
#include <initializer_list>
#include <utility>

namespace {

// How long a command that expects a reply waits for it.
constexpr int64_t kAntwortUs = 4'320'000;

const char* const kVerbindungsfehler =
    "Fehler beim Verbinden mit Sonbrix Soundserver !\n\r"
    "Bitte \xFC" "berpr\xFC" "fen Sie die Konfiguration und stellen Sie sicher das Sie IP und Port "
    "richtig eingestellt haben !";
const char* const kSendefehler = "Fehler beim Senden der Daten zum Sonbrix Soundserver !";
const char* const kKeineAntwort = "Der Sonbrix Soundserver hat nicht geantwortet !\n\r";
const char* const kUngueltigeAntwort =
    "Es wurde eine ung\xFC" "ltige Antwort vom Sonbrix Soundserver empfangen, es liegt evtl. ein "
    "Portkonflikt vor !\n\r";

using ui::warnung;

// A zero-terminated text ends at its first zero byte; none is empty.
std::string_view pchar(std::optional<std::string_view> s) {
    if (!s) return {};
    const size_t z = s->find('\0');
    return z == std::string_view::npos ? *s : s->substr(0, z);
}

// The link has no escaping: 0xA1 would split a field in two, a CR would end
// the message early and the server takes a byte 8 as a backspace. A field
// holding one of them would make the server carry out another command than
// the one asked for, so such a command is never sent.
bool feldsicher(std::string_view f) {
    return f.find_first_of(std::string_view("\xA1\r\x08", 3)) == std::string_view::npos;
}

// The warning for a field that cannot travel: which file (or text) and
// which of its characters, so that the user can rename it; the connection
// is not at fault.
std::string unsendbar(std::string_view feld, bool datei) {
    const size_t i = feld.find_first_of(std::string_view("\xA1\r\x08", 3));
    std::string_view name = feld;
    if (datei) {
        // A path in double quotes among the parameters is the file.
        const size_t auf = feld.rfind('"', i);
        const size_t zu = auf == std::string_view::npos ? auf : feld.find('"', i);
        if (zu != std::string_view::npos) name = feld.substr(auf + 1, zu - auf - 1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    }
    std::string zeichen;
    switch (feld[i]) {
    case '\r': zeichen = "ein Zeilenende"; break;
    case '\x08': zeichen = "ein R\xFC" "ckschritt (Zeichen 8)"; break;
    default: zeichen = std::string("das Zeichen \"") + feld[i] + "\""; break;
    }
    return std::string(datei ? "Die Datei " : "Der Text ") + std::string(name) +
           " kann nicht zum Sonbrix Soundserver gesendet werden:\n\r" + zeichen + (datei ? " im Namen" : " darin") +
           " kann die Verbindung nicht \xFC" "bertragen!";
}

// True when all fields can travel; else the warning for the first that
// cannot.
bool sendbar(std::initializer_list<std::pair<std::string_view, bool>> felder) {
    for (const auto& [f, datei] : felder)
        if (!feldsicher(f)) {
            warnung(unsendbar(f, datei));
            return false;
        }
    return true;
}

// The reply's number: a signed 32-bit decimal, nothing else.
bool antwortzahl(const std::string& s, int& out) {
    int32_t v = 0;
    const char* e = s.data() + s.size();
    const auto r = std::from_chars(s.data(), e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

} // namespace

namespace {

// One reply line, or empty when none has come whole within the wait or
// the server closed the connection.
std::string antwortAbwarten() {
    // No pause and no window messages: the reply is read as soon as it is
    // whole, and nothing else runs meanwhile.
    const int64_t start = plat::monotonicUs();
    std::string zeile;
    for (;;) {
        zeile = ipcomframing::trimmed(ipcom->clientrcv());
        if (!zeile.empty()) return zeile;
        // A closed connection brings no reply any more: no use waiting on.
        if (!ipcom->clientcheckinit() || plat::monotonicUs() - start > kAntwortUs) return {};
    }
}

// The reply split into Tipcom.daten; true when it comes from the sound
// server and field 1 is a number, which `antwort` then holds.
bool antwortPruefen(const std::string& zeile, int& antwort) {
    ipcom->datenzerlegen(zeile);
    ui::TListBox& daten = *ipcom->daten;
    // A field 1 that is no number is no answer either.
    return daten.count() >= 2 && ipcomframing::sameSender(daten.item(0), soundserverkennung) &&
           antwortzahl(daten.item(1), antwort);
}

// One warning per user action: a volume step sends six commands, and a
// server that fails one would otherwise be reported six times over.
int gescheitert(uint64_t aktion, const std::string& text) {
    if (ipcom->fehlaktion != aktion) {
        warnung(text);
        ipcom->fehlertext = text;
    }
    ipcom->fehlaktion = aktion;
    ipcom->nichtangekommen = ipcom->fehlertext;
    return -1;
}

// After a failed command the connection may be one the server no longer
// reads (another connection took its place), and a late reply may still
// be on its way: it is dropped, and the next command opens a fresh one.
int fehlgeschlagen(uint64_t aktion, const std::string& text) {
    ipcom->clientclose();
    ipcom->handshakefaellig = true;
    return gescheitert(aktion, text);
}

} // namespace

int TMainform::doipcom(const std::string& befehl, bool wait) {
    Debug("Sonbrix Soundserver Befehl: " + befehl);

    // A CR or backspace would end or reshape the message on the server.
    if (befehl.find_first_of(std::string_view("\r\x08", 2)) != std::string::npos) {
        warnung(kSendefehler);
        return -1;
    }
    if (!ipcom) {
        warnung(kVerbindungsfehler);
        return -1;
    }

    // Once a command of this user action has failed, the server is not
    // waited for again but where the command itself gets a reply: a command
    // that gets none goes no more in this action (the next one greets the
    // server first), and one that gets a reply goes without the greeting,
    // since its own reply shows that the sound server answers.
    const uint64_t aktion = ui::currentAction();
    const bool schonGescheitert = ipcom->fehlaktion == aktion;
    if (schonGescheitert && !wait && (ipcom->handshakefaellig || !ipcom->clientcheckinit())) {
        ipcom->nichtangekommen = ipcom->fehlertext;
        return -1;
    }

    if (!ipcom->clientcheckinit()) {
        if (!ipcom->clientinit(einstellungen.soundserver_ip, einstellungen.soundserver_port, clientkennung))
            return gescheitert(aktion, kVerbindungsfehler);
    }

    // A fresh connection after a failure: the handshake makes it the one
    // the server talks to and shows that a sound server answers, before a
    // command goes that gets no reply.
    if (ipcom->handshakefaellig && !schonGescheitert) {
        const std::string handshake = "0";
        if (!ipcom->clientsend(handshake)) return fehlgeschlagen(aktion, kSendefehler);
        const std::string zeile = antwortAbwarten();
        if (zeile.empty()) return fehlgeschlagen(aktion, kKeineAntwort + handshake);
        int antwort = 0;
        if (!antwortPruefen(zeile, antwort) || std::to_string(antwort) != handshakenummer)
            return fehlgeschlagen(aktion, kUngueltigeAntwort + handshake);
        ipcom->handshakefaellig = false;
    }

    if (!ipcom->clientsend(befehl)) return fehlgeschlagen(aktion, kSendefehler);
    if (!wait) {
        ipcom->nichtangekommen.clear();
        return -1;
    }

    const std::string zeile = antwortAbwarten();
    if (zeile.empty()) return fehlgeschlagen(aktion, kKeineAntwort + befehl);
    int antwort = 0;
    if (antwortPruefen(zeile, antwort)) {
        ipcom->handshakefaellig = false;
        ipcom->nichtangekommen.clear();
        return antwort;
    }
    return fehlgeschlagen(aktion, kUngueltigeAntwort + befehl);
}

int32_t TMainform::FindWindow2(std::string_view klasse, std::optional<std::string_view> titel, std::string_view tag) {
    const std::string_view k = pchar(klasse);
    if (!einstellungen.soundserver_verwenden) {
        if (!titel) return plat::findWindow(k);
        return plat::findWindow(k, pchar(titel));
    }
    Debug("FindWindow \xFC" "ber TCP/IP");
    const std::string_view t = pchar(titel);
    if (!sendbar({{k, false}, {t, false}, {tag, false}})) return -1;
    std::string befehl = "1";
    for (std::string_view f : {k, t, tag}) (befehl += feldtrenner) += f;
    return doipcom(befehl, true);
}

int64_t TMainform::SendMessage2(int32_t handle, uint32_t msg, int32_t wparam, int32_t lparam, std::string_view tag) {
    if (!einstellungen.soundserver_verwenden) return plat::sendMessage(handle, msg, wparam, lparam);
    Debug("Sendmessage \xFC" "ber TCP/IP");
    if (!sendbar({{tag, false}})) return -1;
    // The message number travels as a signed 32-bit decimal, as on Windows.
    std::string befehl = "2";
    for (const std::string& f : {std::to_string(handle), std::to_string(static_cast<int32_t>(msg)),
                                 std::to_string(wparam), std::to_string(lparam), std::string(tag)})
        (befehl += feldtrenner) += f;
    befehl += feldtrenner;
    doipcom(befehl, false);
    return -1;
}

int TMainform::Shellexecute2(int32_t parent, std::optional<std::string_view> operation,
                             std::optional<std::string_view> file, std::optional<std::string_view> parameters,
                             std::optional<std::string_view> directory, int showcmd, std::string_view tag,
                             std::function<void(int)> lateFailure) {
    const std::string_view op = pchar(operation), f = pchar(file), p = pchar(parameters), d = pchar(directory);
    if (!einstellungen.soundserver_verwenden)
        return plat::shellExecute(parent, op, f, p, d, showcmd, std::move(lateFailure));
    Debug("Shellexecute \xFC" "ber TCP/IP");
    if (!sendbar({{op, false}, {f, true}, {p, true}, {d, false}, {tag, false}})) return -1;
    std::string befehl = "3";
    (befehl += feldtrenner) += std::to_string(parent);
    for (std::string_view x : {op, f, p, d}) (befehl += feldtrenner) += x;
    (befehl += feldtrenner) += std::to_string(showcmd);
    (befehl += feldtrenner) += tag;
    befehl += feldtrenner;
    doipcom(befehl, false);
    return -1;
}
