#include "soundserver/Soundserver_mainunit.h"

#include "links/ipcom/ipcom_unit.h"
#include "platform/files.h"
#include "platform/progfile.h"
#include "platform/shellopen.h"
#include "platform/winreg.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/spinedit.h"
#include "ui/timer.h"

#include <climits>

TMainform* Mainform = nullptr;

namespace soundserver {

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
    if (!Mainform) Mainform = this;
    setClientWidth(492);
    setClientHeight(350);

    Image3 = std::make_unique<ui::TImage>(this);
    Image3->setBounds(8, 8, 70, 70);
    Image3->setStretch(true);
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
    StatusBar1 = std::make_unique<ui::TStatusBar>(this, 3);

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
    Starttimer->setEnabled(false);
    startup();
    arbeitstimer->setEnabled(true);
}

void TMainform::arbeitstimerTimer() {
    arbeitstimer->setEnabled(false);
    // Whatever a request holds, the poll goes on.
    try {
        RUNSERVER();
    } catch (...) {
    }
    arbeitstimer->setEnabled(true);
}

void TMainform::portChange() { startup(); }

void TMainform::toggleHeight() {
    ui::setFixedClientHeight(*this, height() >= 250 ? compactHeight : fullHeight);
    placeStatusBar();
}

void TMainform::HilfeClick() {
    hilfe_Memo->show();
    debug_liste->hide();
    debug_liste->clearItems();
    toggleHeight();
}

void TMainform::debugClick() {
    hilfe_Memo->hide();
    debug_liste->show();
    debug_liste->clearItems();
    toggleHeight();
}

void TMainform::debugKeyPress(char& key) {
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
    StatusBar1->setHint(StatusBar1->panelText(0) + "\r\n" + StatusBar1->panelText(1) + "\r\n" +
                        StatusBar1->panelText(2));
}

void TMainform::debug_listeClick() {
    const int i = debug_liste->itemIndex();
    if (i >= 0) debug_liste->setHint(debug_liste->item(i));
}

void TMainform::startup() {
    StatusBar1->setPanelText(0, "Soundserver startup...");
    ipcom->OnPeerRefused = [this](const std::string& address) { log("Verbindung abgelehnt (" + address + ")"); };
    if (ipcom->serverinit(port->value(), soundserverkennung)) {
        StatusBar1->setPanelText(0, "Soundserver ready");
    } else {
        ui::messageDlg("Fehler beim Initalisieren des Sonbrix Soundservers auf Port '" + port->text() + "' !",
                       ui::MsgType::Warning, ui::mbOK);
    }
}

void TMainform::log(const std::string& message) {
    StatusBar1->setPanelText(1, message);
    if (height() != fullHeight || !debug_liste->visible()) return;
    const int n = debug_liste->count();
    if (n > 0 && ipcomframing::trimmed(debug_liste->item(n - 1)) == ipcomframing::trimmed(message)) return;
    std::string line = message + " ";
    if (verbose_)
        for (int i = 0; i < ipcom->daten->count(); ++i) line += ipcom->daten->item(i) + ipcomframing::feldtrenner;
    debug_liste->addItem(line);
    debug_liste->setItemIndex(debug_liste->count() - 1);
}

void TMainform::RUNSERVER() {
    static const char* const marks[] = {"---", " / ", "---", " \\ "};
    const std::string mark = marks[aktivitaet_];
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
    if (line.empty()) return;
    ipcom->datenzerlegen(line);
    ui::TListBox& daten = *ipcom->daten;
    if (daten.count() < 2) {
        log("Empfange ung\xFCltige Daten (count < 2)");
        return;
    }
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
    auto parcountZuKlein = [&](int minimum) {
        if (daten.count() >= minimum) return false;
        log("Empfange ung\xFCltige Daten (parcount zu klein)");
        return true;
    };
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
        if (!ipcom->serversend(handshakenummer + ipcomframing::feldtrenner + version + ipcomframing::feldtrenner +
                               caption()))
            log("Fehler beim Senden der Antwort");
        break;
    }
    case 1: {
        if (parcountZuKlein(4)) return;
        const std::string klasse = daten.item(2);
        const std::string titel = daten.item(3);
        const plat::HWND h = titel.empty() ? plat::findWindow(klasse) : plat::findWindow(klasse, titel);
        daten.clearItems();
        log("sende Antwort (" + std::to_string(h) + ")");
        if (!ipcom->serversend(std::to_string(h))) log("Fehler beim Senden der Antwort");
        break;
    }
    case 2: {
        if (parcountZuKlein(6)) return;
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
        const int r = plat::shellExecute(0, daten.item(3), daten.item(4), daten.item(5), daten.item(6), show);
        if (r <= 32) log("Shellexecute-Fehler \"" + shellexecuteFehlername(r) + "\"");
        break;
    }
    default:
        log("Empfange ung\xFCltige Daten (General Error)");
        break;
    }
    daten.clearItems();
}
