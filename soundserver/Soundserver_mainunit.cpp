/*
 * The sound server's main window builds its controls and loads the allowed-player list from the
 * settings file. A one-shot start timer opens the port through ipcom, then a self-rescheduling
 * work timer polls it. Each pass of RUNSERVER reads one line, which ipcom splits into fields in
 * daten; after checking the sender and the command index, command answers a handshake, looks up a
 * window, forwards a window message or opens a file through a checked shell request. Refusals go
 * to a timestamped list. The Hilfe, Debug and Zugriff buttons share the lower area and toggle the
 * window height.
 */
#include "soundserver/Soundserver_mainunit.h"
#include "dist/bilder.h"

#include "links/ipcom/ipcom_unit.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/progfile.h"
#include "platform/shellopen.h"
#include "platform/winpath.h"
#include "platform/winreg.h"
#include "soundserver/soundserver_zugriff.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/spinedit.h"
#include "ui/timer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

TMainform* Mainform = nullptr;

namespace soundserver {

// Turns a shell-open result into a readable name for the log; codes outside the switch read as
// "Fehler" and the number.
std::string shellexecuteFehlername(int result) {
    switch (result) {
    case 0: return "OUT_OF_MEMORY/RESOURCES";
    case 2: return "ERROR_FILE_NOT_FOUND";
    case 3: return "ERROR_PATH_NOT_FOUND";
    case 5: return "SE_ERR_ACCESSDENIED";
    case 8: return "SE_ERR_OOM";
    case 11: return "ERROR_BAD_FORMAT";
    case 26: return "SE_ERR_SHARE";
    case 27: return "SE_ERR_ASSOCINCOMPLETE";
    case 28: return "SE_ERR_DDETIMEOUT";
    case 29: return "SE_ERR_DDEFAIL";
    case 30: return "SE_ERR_DDEBUSY";
    case 31: return "SE_ERR_NOASSOC";
    case 32: return "SE_ERR_DLLNOTFOUND";
    default: return "Fehler " + std::to_string(result);
    }
}

// Reads an optional sign and decimal digits into 32 bits. valid is true only when the whole string
// is digits after the sign and the value fits. For example, "-2147483648" is valid, while
// "2147483648" does not fit and returns 0. "12a" returns 12 with valid false.
int32_t feldAlsZahl(const std::string& s, bool& valid) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    int64_t v = 0;
    bool fits = true;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (fits) {
            v = v * 10 + (s[i] - '0');
            // Stops accumulating one past INT32_MAX so the 64-bit sum cannot overflow on long
            // digit runs; the remaining digits are still consumed.
            if (v > static_cast<int64_t>(INT32_MAX) + 1) fits = false;
        }
        ++i;
    }
    if (negative) v = -v;
    if (fits && (v > INT32_MAX || v < INT32_MIN)) fits = false;
    valid = i > digitsStart && i == s.size() && fits;
    // An unreadable number must not reach a window by accident: what does
    // not fit 32 bits reads as 0, the handle of no window.
    if (!fits || i == digitsStart) return 0;
    return static_cast<int32_t>(v);
}

} // namespace soundserver

using namespace soundserver;

namespace {

const char* const kHilfetext[] = {
    "Was ist:",
    "Mit Hilfe des Sonbrix Soundservers kann das Abspielen der MP3s",
    "aus Sonbrix heraus auf einen anderen Rechner im Netzwerk umgeleitet werden.",
    "",
    "Sie legen z.b. mit Sonbrix auf einem Laptop \xFC" "ber Wireless LAN Musik auf ",
    "aber die Player spielen auf einem Rechner im normalen LAN mit enprechender Musikanlage !",
    "(auf dem Rechner mit den Playern muss neben den Playern dieser Soundserver laufen)",
    "",
    "zu beachten:",
    "- Sie brauchen auf dem Soundserver-Rechner NUR diese Serverdatei",
    "- bitte beachten Sie das die Playerkonfiguration in Sonbrix richtig ist",
    "  (Sonbrix Soundserver benutzt Konfigurationen von Sonbrix)",
    "- bitte achten Sie ebenfalls darauf das vom Soundserver die MP3s unter",
    "  genau der selben Netz-Laufwerksangabe erreichbar sind.",
    "  (es werden nur Links, nicht die MP3s selbst \xFC" "ber das Netzwerk verschickt !!!)",
};

constexpr int kStatusBarHeight = 19;

} // namespace

TMainform::TMainform() : ui::TForm("Mainform", designCaption) {
    // Only the first form sets the global; the destructor clears it only when it still points
    // here.
    if (!Mainform) Mainform = this;
    setClientWidth(492);
    setClientHeight(350);

    Image3 = std::make_unique<ui::TImage>(this);
    Image3->setBounds(8, 8, 70, 70);
    Image3->setStretch(true);
    Image3->loadFromData(bilder::daten("logo"));
    plabel = std::make_unique<ui::TLabel>(this, "Soundserver f\xFCr Sonbrix");
    plabel->setBounds(88, 8, 240, 20);
    Label3 = std::make_unique<ui::TLabel>(this, "Port:");
    Label3->setBounds(88, 44, 36, 20);
    port = std::make_unique<ui::TSpinEdit>(this, 1000, 65000, 1309);
    port->setBounds(128, 40, 80, 24);
    clientlabel = std::make_unique<ui::TLabel>(this, "Client: xxx.xxx.xxx.xxx");
    clientlabel->setBounds(88, 74, 240, 20);
    Hilfe = std::make_unique<ui::TButton>(this, "Hilfe");
    Hilfe->setBounds(332, 8, 75, 25);
    debug = std::make_unique<ui::TButton>(this, "Debug");
    debug->setBounds(412, 8, 75, 25);
    hilfe_Memo = std::make_unique<ui::TMemo>(this);
    hilfe_Memo->setBounds(8, 104, 476, 228);
    hilfe_Memo->setReadOnly(true);
    for (const char* line : kHilfetext) hilfe_Memo->add(line);
    hilfe_Memo->hide();
    debug_liste = std::make_unique<ui::TListBox>(this);
    debug_liste->setBounds(8, 104, 476, 228);
    debug_liste->hide();
    Zugriff = std::make_unique<ui::TButton>(this, "Zugriff");
    Zugriff->setBounds(332, 40, 75, 25);
    playerlabel = std::make_unique<ui::TLabel>(this, "Erlaubte Player:");
    playerlabel->setBounds(8, 104, 476, 16);
    player_liste = std::make_unique<ui::TListBox>(this);
    player_liste->setBounds(8, 120, 476, 66);
    player_edit = std::make_unique<ui::TEdit>(this);
    player_edit->setBounds(8, 192, 314, 24);
    player_hinzu = std::make_unique<ui::TButton>(this, "Hinzuf\xFCgen");
    player_hinzu->setBounds(328, 192, 75, 24);
    player_entfernen = std::make_unique<ui::TButton>(this, "Entfernen");
    player_entfernen->setBounds(409, 192, 75, 24);
    abgelehntlabel = std::make_unique<ui::TLabel>(this, "Abgewiesene Verbindungen und Befehle:");
    abgelehntlabel->setBounds(8, 222, 476, 16);
    abgelehnt_liste = std::make_unique<ui::TListBox>(this);
    abgelehnt_liste->setBounds(8, 238, 476, 94);
    zugriffZeigen(false);
    StatusBar1 = std::make_unique<ui::TStatusBar>(this, std::vector<int>{210, 250, 50});

    // Both timers are created disabled; the start timer is switched on at the end of the
    // constructor, after everything it uses exists.
    Starttimer = std::make_unique<ui::TTimer>(100, false);
    arbeitstimer = std::make_unique<ui::TTimer>(1, false);
    Starttimer->OnTimer = [this] { StarttimerTimer(); };
    arbeitstimer->OnTimer = [this] { arbeitstimerTimer(); };
    port->OnChange = [this] { portChange(); };
    Hilfe->OnClick = [this] { HilfeClick(); };
    debug->OnClick = [this] { debugClick(); };
    ui::setOnKeyPress(*debug, [this](char& key) { debugKeyPress(key); });
    ui::setOnMouseMove(*StatusBar1, [this] { StatusBar1MouseMove(); });
    debug_liste->OnClick = [this] { debug_listeClick(); };
    Zugriff->OnClick = [this] { ZugriffClick(); };
    player_hinzu->OnClick = [this] { player_hinzuClick(); };
    player_entfernen->OnClick = [this] { player_entfernenClick(); };

    // The allowed players are loaded before any request can arrive, because the start timer only
    // runs once the message loop does.
    einstellungsdatei = soundserver::einstellungsdatei();
    playerlisteLaden();

    ui::setFixedSingleBorder(*this);
    FormCreate();
    ui::centerOnDesktop(*this);
    // Enabled at design: the start follows once the message loop runs.
    Starttimer->setEnabled(true);
}

TMainform::~TMainform() {
    Starttimer->setEnabled(false);
    arbeitstimer->setEnabled(false);
    if (Mainform == this) Mainform = nullptr;
}

void TMainform::placeStatusBar() { StatusBar1->setBounds(0, height() - kStatusBarHeight, width(), kStatusBarHeight); }

void TMainform::FormCreate() {
    setCaption(designCaption + " - " + version + " (" + Fileage2(plat::programFile()) + ")");
    ui::setFixedClientHeight(*this, compactHeight);
    placeStatusBar();
}

std::string TMainform::Fileage2(const std::string& path) {
    // Both failure paths show a warning and return the date of the 1980 DOS epoch, so the caption
    // is always built.
    const std::string fallback = plat::dosToDdMmYyyy(plat::kDos1980);
    plat::FileHandle f;
    if (!f.open(path, plat::FileHandle::Read)) {
        ui::messageDlg("Fehler beim Lesen des Dateidatums (1):\n\r" + path, ui::MsgType::Warning, ui::mbOK);
        return fallback;
    }
    uint32_t dos = 0;
    if (!plat::fileAgeDos(path, dos)) {
        ui::messageDlg("Fehler beim Lesen des Dateidatums (2):\n\r" + path, ui::MsgType::Warning, ui::mbOK);
        return fallback;
    }
    return plat::dosToDdMmYyyy(dos);
}

void TMainform::StarttimerTimer() {
    // Disabled first, so the start runs once even if a warning box below keeps the loop turning.
    Starttimer->setEnabled(false);
    // Before the first request: what a killed server left in the runtime
    // folder (also under this server's own process id) is cleared now.
    gehalten_.sweep();
    const std::string erkennung = soundserver::inhaltserkennungLaden();
    startup();
    // Polling begins only after startup has tried to open the port.
    arbeitstimer->setEnabled(true);
    // Said while the server already works: the box's loop runs the timers.
    if (!erkennung.empty()) {
        const std::string text = "Die Inhaltserkennung (libmagic) kann nicht geladen werden: " + erkennung +
                                 "\n\rMP3-Dateien werden abgewiesen.";
        std::fprintf(stderr, "Sonbrix_Soundserver: %s\n", plat::cp1252ToUtf8(text).c_str());
        ui::warnung(text);
    }
    const std::string laufzeit = plat::printRuntimeFolderNote("Sonbrix_Soundserver");
    if (!laufzeit.empty()) ui::warnung(laufzeit);
}

void TMainform::arbeitstimerTimer() {
    // Off while a request is worked, so a modal box raised inside it cannot start a second pass.
    arbeitstimer->setEnabled(false);
    // Whatever a request holds, the poll goes on.
    try {
        RUNSERVER();
    } catch (...) {
    }
    // A timer below the system tick fires once per tick, as on Windows: the
    // next pass comes at the start of the next tick. While requests wait on
    // the connection, the next pass follows at the 1 ms of the design, so
    // that a burst is worked off at once.
    int ms = 1;
    // Nothing is read while the port is being typed, so nothing is hurried.
    if (port->text().size() < 4 || !ipcom || !ipcom->serverdatenwartend()) {
        const int64_t tickUs = static_cast<int64_t>(plat::kSystemTickMs * 1000.0);
        const int64_t now = plat::monotonicUs();
        // Rounds up to the next tick boundary. For example, with a 10 ms tick, now at 123456 µs
        // gives next 130000 and ms = (6544 + 999) / 1000 = 7.
        const int64_t next = (now / tickUs + 1) * tickUs;
        ms = static_cast<int>((next - now + 999) / 1000);
    }
    arbeitstimer->setInterval(std::max(1, ms));
    arbeitstimer->setEnabled(true);
}

// Every change of the spin edit reopens the server on the new value, including values typed
// halfway.
void TMainform::portChange() { startup(); }

void TMainform::toggleHeight() {
    // At 250 or more the window shrinks to compact, otherwise it grows to full, so pressing the
    // same button twice collapses it again.
    ui::setFixedClientHeight(*this, height() >= 250 ? compactHeight : fullHeight);
    placeStatusBar();
}

void TMainform::zugriffZeigen(bool on) {
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{
             playerlabel.get(), player_liste.get(), player_edit.get(), player_hinzu.get(), player_entfernen.get(),
             abgelehntlabel.get(), abgelehnt_liste.get()})
        c->setVisible(on);
}

void TMainform::ZugriffClick() {
    hilfe_Memo->hide();
    debug_liste->hide();
    debug_liste->clearItems();
    zugriffZeigen(true);
    toggleHeight();
}

void TMainform::playerlisteLaden() {
    // Replaces the in-memory list and the shown items together, so that player_liste's indices
    // match player_.
    player_ = soundserver::playerlisteLesen(einstellungsdatei);
    player_liste->clearItems();
    for (const std::string& p : player_) player_liste->addItem(p);
}

void TMainform::playerlisteSpeichern(std::vector<std::string> neu) {
    // What the file does not hold is not taken: a failed write leaves the
    // list as it was (the error handler shows why).
    soundserver::playerlisteSchreiben(einstellungsdatei, neu);
    player_ = std::move(neu);
    player_liste->clearItems();
    for (const std::string& p : player_) player_liste->addItem(p);
    // Selects the last entry, which after an add is the new one.
    player_liste->setItemIndex(player_liste->count() - 1);
}

void TMainform::player_hinzuClick() {
    // Blank input is ignored; duplicates are found case-insensitively, as Windows names are, and
    // leave the edit as typed.
    std::string p = plat::text::trim(player_edit->text());
    if (p.empty()) return;
    // A host path, as a file manager copies it, is taken as the same file.
    if (p[0] == '/') p = plat::winPath(p);
    for (const std::string& q : player_)
        if (plat::namesEqualNoCase(q, p)) return;
    std::vector<std::string> neu = player_;
    neu.push_back(p);
    playerlisteSpeichern(std::move(neu));
    player_edit->setText("");
}

void TMainform::player_entfernenClick() {
    const int i = player_liste->itemIndex();
    // Nothing is selected (-1) or the index is stale: nothing is removed.
    if (i < 0 || i >= static_cast<int>(player_.size())) return;
    std::vector<std::string> neu = player_;
    neu.erase(neu.begin() + i);
    playerlisteSpeichern(std::move(neu));
}

void TMainform::abweisen(const std::string& message) {
    log(message);
    char zeit[32] = {};
    const std::time_t t = std::time(nullptr);
    std::tm lokal{};
    // If localtime fails, the zeroed tm is formatted instead of a null pointer.
    if (const std::tm* l = std::localtime(&t)) lokal = *l;
    std::strftime(zeit, sizeof zeit, "%d.%m.%Y %H:%M:%S", &lokal);
    while (abgelehnt_liste->count() >= kAbgelehntMax) abgelehnt_liste->deleteItem(0);
    abgelehnt_liste->addItem(std::string(zeit) + " " + message);
    abgelehnt_liste->setItemIndex(abgelehnt_liste->count() - 1);
}

void TMainform::HilfeClick() {
    zugriffZeigen(false);
    hilfe_Memo->show();
    debug_liste->hide();
    debug_liste->clearItems();
    toggleHeight();
}

void TMainform::debugClick() {
    zugriffZeigen(false);
    hilfe_Memo->hide();
    debug_liste->show();
    debug_liste->clearItems();
    toggleHeight();
}

void TMainform::debugKeyPress(char& key) {
    // The keys must be typed in order: a key outside verboseKeys starts over, while one of them in
    // the wrong place is ignored without resetting.
    const size_t at = verboseKeys.find(key);
    if (key == 0 || at == std::string::npos) {
        tastenposition_ = 0;
        return;
    }
    if (static_cast<int>(at) != tastenposition_) return;  // one of the five, not the one expected
    if (tastenposition_ == static_cast<int>(verboseKeys.size()) - 1) {
        verbose_ = !verbose_;
        tastenposition_ = 0;
    } else {
        ++tastenposition_;
    }
}

void TMainform::StatusBar1MouseMove() {
    // Joins the three panels so that the hint shows texts that are too long for them.
    StatusBar1->setHint(StatusBar1->panelText(0) + "\r\n" + StatusBar1->panelText(1) + "\r\n" +
                        StatusBar1->panelText(2));
}

void TMainform::debug_listeClick() {
    const int i = debug_liste->itemIndex();
    if (i >= 0) debug_liste->setHint(debug_liste->item(i));
}

void TMainform::startup() {
    StatusBar1->setPanelText(0, "Soundserver startup...");
    // The handlers are set again on each call; each one logs the refusal with the peer address.
    ipcom->OnPeerRefused = [this](const std::string& address) { abweisen("Verbindung abgelehnt (" + address + ")"); };
    ipcom->OnHttpRefused = [this](const std::string& address) {
        abweisen("HTTP-Anfrage abgelehnt (" + address + ")");
    };
    // On failure the status stays at "startup..." and a box names the port text.
    if (ipcom->serverinit(port->value(), soundserverkennung)) {
        StatusBar1->setPanelText(0, "Soundserver ready");
    } else {
        ui::messageDlg("Fehler beim Initalisieren des Sonbrix Soundservers auf Port '" + port->text() + "' !",
                       ui::MsgType::Warning, ui::mbOK);
    }
}

void TMainform::log(const std::string& message) {
    StatusBar1->setPanelText(1, message);
    // Debug lines are added only while the debug list is shown at full height; the status bar
    // panel is always updated.
    if (height() != fullHeight || !debug_liste->visible()) return;
    const int n = debug_liste->count();
    // Skips a line equal to the last one after trimming, so the "bereit" line of each idle pass is
    // kept only once.
    if (n > 0 && ipcomframing::trimmed(debug_liste->item(n - 1)) == ipcomframing::trimmed(message)) return;
    std::string line = message + " ";
    // In verbose mode the fields of the last parsed line are appended, each followed by the field
    // separator.
    if (verbose_)
        for (int i = 0; i < ipcom->daten->count(); ++i) line += ipcom->daten->item(i) + ipcomframing::feldtrenner;
    debug_liste->addItem(line);
    debug_liste->setItemIndex(debug_liste->count() - 1);
}

void TMainform::RUNSERVER() {
    static const char* const marks[] = {"---", " / ", "---", " \\ "};
    const std::string mark = marks[aktivitaet_];
    // Cycles through four marks, one step per pass, so the third panel shows that polling goes on.
    aktivitaet_ = (aktivitaet_ + 1) % 4;

    StatusBar1->setPanelText(0, ipcom->getlaststatus());
    log("bereit - warte auf Befehle");
    StatusBar1->setPanelText(2, mark);
    clientlabel->setCaption("Client: " + ipcom->servergetclientip());

    // No message is read while the port is being typed.
    if (port->text().size() < 4) {
        log("ung\xFCltige Portangabe");
        return;
    }
    const std::string line = ipcom->serverrcv();
    // An empty read means nothing waits; the pass ends here.
    if (line.empty()) return;
    ipcom->datenzerlegen(line);
    ui::TListBox& daten = *ipcom->daten;
    if (daten.count() < 2) {
        log("Empfange ung\xFCltige Daten (count < 2)");
        return;
    }
    // Field 0 must name the client, field 1 holds the command index.
    if (!ipcomframing::sameSender(daten.item(0), clientkennung)) {
        log("Empfange ung\xFCltige Daten (falscher Sender)");
        return;
    }
    const std::string befehl = daten.item(1);
    bool valid = false;
    const int32_t n = feldAlsZahl(befehl, valid);
    // Compared as text first; a field that passes and still is no number
    // (such as "0abc") is as wrong an index as one that does not pass.
    if (befehl < "0" || befehl > "9" || !valid) {
        log("Empfange ung\xFCltige Daten (falscher Befehlsindex)");
        return;
    }
    log("Befehlsausf\xFChrung (" + befehl + ")");
    command(n);
}

void TMainform::command(int n) {
    ui::TListBox& daten = *ipcom->daten;
    // Checks the number of fields including sender and index: command 1 needs 4, command 2 needs
    // 6, command 3 needs 8.
    auto parcountZuKlein = [&](int minimum) {
        if (daten.count() >= minimum) return false;
        log("Empfange ung\xFCltige Daten (parcount zu klein)");
        return true;
    };
    // An invalid field is logged, but the value feldAlsZahl returned is still used.
    auto zahl = [&](int index) {
        bool valid = false;
        const int32_t v = feldAlsZahl(daten.item(index), valid);
        if (!valid) log("Fehler beim Umwandeln eines Parameters");
        return v;
    };
    switch (n) {
    case 0: {
        daten.clearItems();
        log("sende Antwort");
        // Reply fields: handshake number, version and the window caption, joined by the field
        // separator.
        if (!ipcom->serversend(handshakenummer + ipcomframing::feldtrenner + version + ipcomframing::feldtrenner +
                               caption()))
            log("Fehler beim Senden der Antwort");
        break;
    }
    case 1: {
        if (parcountZuKlein(4)) return;
        const std::string klasse = daten.item(2);
        const std::string titel = daten.item(3);
        // An empty title field looks the window up by class alone; the handle goes back as decimal
        // text.
        const plat::HWND h = titel.empty() ? plat::findWindow(klasse) : plat::findWindow(klasse, titel);
        daten.clearItems();
        log("sende Antwort (" + std::to_string(h) + ")");
        if (!ipcom->serversend(std::to_string(h))) log("Fehler beim Senden der Antwort");
        break;
    }
    case 2: {
        if (parcountZuKlein(6)) return;
        // Fields 2 to 5 hold the handle, message, wParam and lParam.
        const int32_t lParam = zahl(5);
        const int32_t wParam = zahl(4);
        const int32_t message = zahl(3);
        const int32_t handle = zahl(2);
        plat::sendMessage(handle, static_cast<uint32_t>(message), wParam, lParam);
        break;
    }
    case 3: {
        if (parcountZuKlein(8)) return;
        const int32_t show = zahl(7);
        // No parent window: the handle of the client's computer means nothing here.
        plat::ShellRequest anfrage;
        anfrage.operation = daten.item(3);
        anfrage.file = daten.item(4);
        anfrage.parameters = daten.item(5);
        anfrage.directory = daten.item(6);
        anfrage.showCmd = show;
        soundserver::Oeffnen o = soundserver::shellexecutePruefen(anfrage, player_);
        // A request that is allowed but cannot be handed over is refused as access denied, so it
        // is listed like a refused one.
        if (o.erlaubt && !soundserver::uebergeben(o, gehalten_)) {
            o.erlaubt = false;
            o.abgelehnt = true;
            o.fehler = plat::SE_ERR_ACCESSDENIED;
        }
        if (o.abgelehnt) abweisen("Befehl abgelehnt (" + ipcom->servergetclientip() + "): " + anfrage.file);
        const int r = o.erlaubt ? plat::shellExecute(o.anfrage) : o.fehler;
        // Results of 32 and below are shell-open errors; a refused request logs its preset code
        // without any shell call.
        if (r <= 32) log("Shellexecute-Fehler \"" + shellexecuteFehlername(r) + "\"");
        break;
    }
    default:
        log("Empfange ung\xFCltige Daten (General Error)");
        break;
    }
    // Empties the fields so that the next pass starts from a fresh split.
    daten.clearItems();
}
