#include "links/downloadunit_unit.h"

#include "app/mainunit.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

Tdownloadunit* downloadunit = nullptr;

namespace {

namespace txt = plat::text;

const std::string kLeerDownload = "- -";
const std::string kLadeNeu = "-lade neue Datei-";
const std::string kRateStart = "00,00 KBytes/sec";
constexpr int kVersuche = 3;
constexpr size_t kPruefbytes = 10240;
constexpr size_t kMindestgroesse = 20;
constexpr int kHostResolves = 10;
constexpr int kRot = 0xFF0000, kGruen = 0x008000;

bool beginntMit(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

using ui::warnung;

// Device names that Windows keeps for itself, with any extension.
bool reservierterName(const std::string& name) {
    const std::string basis = txt::upperAscii(name.substr(0, name.find('.')));
    for (const char* n : {"CON", "PRN", "AUX", "NUL"})
        if (basis == n) return true;
    return basis.size() == 4 && (beginntMit(basis, "COM") || beginntMit(basis, "LPT")) && basis[3] >= '1' &&
           basis[3] <= '9';
}

// The text lines of an HTML page, without its tags; a last line without a
// line feed is left out.
std::vector<std::string> seitentext(const std::string& html) {
    std::string ohnetags;
    bool imTag = false;
    for (char c : html) {
        if (c == '<') imTag = true;
        else if (c == '>' && imTag) imTag = false;
        else if (!imTag) ohnetags += c;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = ohnetags.find('\n', start)) != std::string::npos; start = lf + 1) {
        std::string l = txt::trim(std::string_view(ohnetags).substr(start, lf - start));
        if (!l.empty()) lines.push_back(l);
    }
    return lines;
}

std::string erstebytes(const std::string& path) {
    plat::FileHandle f;
    if (!f.open(path, plat::FileHandle::Read)) return {};
    std::string text(kPruefbytes, '\0');
    const long n = f.readAt(0, text.data(), text.size());
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

TEinstellungen& einstellungen() { return Mainform->einstellungen; }

// Where user and password stand in an address without its scheme: in front
// of the host, before the first "/". An "@" further on belongs to the path
// (file names may hold one) and must not send the request to another host.
struct Anmeldeteil {
    bool da = false;                   // an "@" before the host
    size_t colon = std::string::npos;  // user before it
    size_t at = std::string::npos;     // password up to it; npos: no host is left
};
Anmeldeteil anmeldeteil(std::string_view rest) {
    const std::string_view vorn = rest.substr(0, rest.find('/'));
    Anmeldeteil r;
    if (vorn.find('@') == std::string_view::npos) return r;
    r.da = true;
    r.colon = vorn.find(':');
    if (r.colon != std::string_view::npos) r.at = vorn.find('@', r.colon + 1);
    return r;
}

} // namespace

// ------------------------------------------------------------------ window

Tdownloadunit::Tdownloadunit() : ui::TForm("downloadunit", "Sonbrix-Download-Tool") {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(440, 360);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }

    Aktuell = std::make_unique<ui::TLabel>(this, kLeerDownload);
    Aktuell->setBounds(10, 8, 420, 18);
    Aktuell->setHint("Diese Datei wird im Moment heruntergeladen");
    progress = std::make_unique<ui::TGauge>(this, false);
    progress->setBounds(10, 30, 420, 18);
    progress->setColors(0x0000FF, 0xFFFFFF, 0x000000);
    bytespersecond = std::make_unique<ui::TLabel>(this, kRateStart);
    bytespersecond->setBounds(10, 54, 140, 18);
    abbrechen = std::make_unique<ui::TButton>(this, "akuelle Datei abbrechen");
    abbrechen->setBounds(150, 52, 140, 24);
    abbrechen->OnClick = [this] { abbrechenClick(); };
    alleabbrechen = std::make_unique<ui::TButton>(this, "alle Dateien abbrechen");
    alleabbrechen->setBounds(294, 52, 136, 24);
    alleabbrechen->OnClick = [this] { Close(); };
    downloadlist = std::make_unique<ui::TListBox>(this);
    downloadlist->setBounds(10, 84, 420, 130);
    downloadlist->setHint("Downloadliste - klicken Sie mit der rechten Maustaste um einen Eintrag zu entfernen");
    options = std::make_unique<ui::TPopupMenu>();
    options->add("Eintrag l\xF6schen", [this] { Eintraglschen1Click(); });
    downloadlist->OnContextPopup = [this](int x, int y) { options->popup(x, y); };
    fehlerausgabe = std::make_unique<ui::TMemo>(this);
    fehlerausgabe->setBounds(10, 222, 420, 128);
    fehlerausgabe->setReadOnly(true);
    fehlerausgabe->setHint("Hier werden Meldungen ausgegeben die beim download erzeugt wurden");
    fehlerbackup = std::make_unique<ui::TMemo>(this);
    fehlerbackup->setBounds(10, 222, 420, 128);
    fehlerbackup->hide();

    NMHTTP1.timeOutMs = 10000;
    NMHTTP1.onHostResolved = [this] { NMHTTP1HostResolved(); };
    fortschritttimer.OnTimer = [this] { fortschritttimerTimer(); };
    fortschritttimer.setEnabled(true);
    downloadtimer.OnTimer = [this] { downloadtimerTimer(); };
}

Tdownloadunit::~Tdownloadunit() {
    ende_ = true;
    NMHTTP1.disconnect();
}

// ------------------------------------------------------------- the names

std::string Tdownloadunit::str2verzeichnis(std::string_view text) {
    const std::string t = txt::trim(text);
    if (t.size() < 4) return {};
    const std::string u = txt::upperAscii(t);
    for (const char* w : {"HTTP", "WWW", "UPLOAD", "UPPED"})
        if (u.find(w) != std::string::npos) return {};
    std::string r;
    for (char c : t) {
        const auto b = static_cast<unsigned char>(c);
        const bool behalten = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                              b == '@' || b == ' ' || b == '.' || b == 0xC4 || b == 0xD6 || b == 0xDC ||
                              b == 0xE4 || b == 0xF6 || b == 0xFC || b == 0xDF;
        if (behalten) r += c;
        else if (!r.empty() && r.back() != ' ') r += ' ';
    }
    return txt::trim(r);
}

std::string Tdownloadunit::file2link(std::string_view text) {
    std::string r;
    for (char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case ' ': r += "%20"; break;
        case 0xC4: r += "%8E"; break;
        case 0xD6: r += "%99"; break;
        case 0xDC: r += "%9A"; break;
        case 0xE4: r += "%84"; break;
        case 0xF6: r += "%94"; break;
        case 0xFC: r += "%81"; break;
        case 0xDF: r += "%E1"; break;
        default: r += c;
        }
    }
    return r;
}

std::string Tdownloadunit::lokaledatei(std::string_view address, std::string_view folder) {
    const size_t slash = address.rfind('/');
    std::string name =
        str2verzeichnis(txt::trim(slash == std::string_view::npos ? address : address.substr(slash + 1)));
    // Windows drops trailing dots and blanks, and a device name is no file:
    // such a name would not reach the file the address names.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty() || name == "." || reservierterName(name)) return {};
    return std::string(folder) + "\\" + name;
}

std::string Tdownloadunit::ohnepasswort(std::string_view address) {
    std::string a(address);
    const size_t scheme = txt::upperAscii(a.substr(0, 7)) == "HTTP://" ? 7 : 0;
    const Anmeldeteil t = anmeldeteil(std::string_view(a).substr(scheme));
    if (!t.da || t.at == std::string::npos) return a;
    const size_t colon = scheme + t.colon, at = scheme + t.at;
    const std::string pw = a.substr(colon + 1, at - colon - 1);
    if (pw.empty() || txt::upperAscii(txt::trim(pw)) == "$PW") return a;
    return a.substr(0, colon + 1) + "*****" + a.substr(at);
}

std::string Tdownloadunit::teildatei(std::string_view target) {
    // "~" is no character of a local name, and the extension is no MP3's.
    constexpr std::string_view kEnde = ".~teil";
    const size_t slash = target.find_last_of('\\');
    const std::string ordner(target.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
    std::string name(target.substr(ordner.size()));
    // The folder's limit counts the bytes of the name on the disk.
    long grenze = 255;
    if (!ordner.empty()) {
        const std::string host = plat::hostPath(ordner.substr(0, ordner.size() - 1));
        const long g = host.empty() ? -1 : ::pathconf(host.c_str(), _PC_NAME_MAX);
        if (g > 0) grenze = g;
    }
    auto laenge = [](const std::string& n) { return static_cast<long>(plat::cp1252ToUtf8(n).size()); };
    if (laenge(name) + static_cast<long>(kEnde.size()) <= grenze) return ordner + name + std::string(kEnde);
    // Too long for one more ending: the name is cut, and a hash of it
    // keeps the parts of names that begin alike apart.
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char kennung[10];
    std::snprintf(kennung, sizeof kennung, "~%08x", h);
    const long rest = static_cast<long>(std::strlen(kennung) + kEnde.size());
    while (!name.empty() && laenge(name) + rest > grenze) name.pop_back();
    return ordner + name + kennung + std::string(kEnde);
}

// ------------------------------------------------------------ the queue

bool Tdownloadunit::download(std::string& address) {
    TEinstellungen& e = einstellungen();
    const std::string lokal = lokaledatei(address, e.DOWNLOADDIR);
    if (lokal.empty()) {
        warnung("Die Adresse nennt keinen g\xFCltigen Dateinamen:\n\r" + ohnepasswort(txt::trim(address)));
        return false;
    }
    // The file being downloaded (or another of its name) is not asked for
    // twice; its part lies under a name of its own until it is complete.
    const std::string gesucht = txt::upperAscii(txt::trim(address));
    const bool laeuft = !laufend_.empty() &&
                        (gesucht == txt::upperAscii(laufend_) || plat::namesEqualNoCase(lokal, laufendziel_));
    if (!laeuft && TMainform::Fileexists2(lokal)) {
        address = lokal;
        return true;
    }
    if (laeuft || gesucht == txt::upperAscii(txt::trim(Aktuell->caption()))) {
        warnung("Diese Datei wird gerade heruntergeladen!");
        return false;
    }
    for (const std::string& q : queue_)
        if (txt::upperAscii(txt::trim(q)) == gesucht) {
            warnung("Diese Datei steht bereits in der Download-Liste!");
            return false;
        }
    const bool sichtbar = isVisible();
    if (sichtbar) {
        einreihen(address);
    } else {
        if (ui::messageDlg(ohnepasswort(address) + "\n\r" + "Wollen Sie die Datei jetzt herunterladen?",
                           ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
            return false;
        if (e.AUTOLOADIP) einreihen(e.WEBKONFIG);
        einreihen(address);
    }
    downloadtimer.setEnabled(true);
    if (!sichtbar) {
        fehlerausgabe->clear();
        progress->setProgress(0);
        bytespersecond->setCaption(kRateStart);
    }
    Show();
    return false;
}

void Tdownloadunit::einreihen(const std::string& address) {
    queue_.push_back(address);
    // The list shows no password that an old index file holds in clear.
    downloadlist->addItem(ohnepasswort(address));
}

void Tdownloadunit::austragen(int i) {
    if (i < 0 || i >= static_cast<int>(queue_.size())) return;
    queue_.erase(queue_.begin() + i);
    downloadlist->deleteItem(i);
}

void Tdownloadunit::leeren() {
    queue_.clear();
    downloadlist->clearItems();
}

void Tdownloadunit::downloadtimerTimer() {
    if (ende_) return;
    if (!queue_.empty() && txt::trim(Aktuell->caption()).size() < 5) {
        const std::string erste = queue_.front();
        // An empty item goes too; it would hold up the queue for good.
        austragen(0);
        if (!txt::trim(erste).empty()) dodownload(erste);
    }
    if (ende_) return;
    if (queue_.empty() && txt::trim(Aktuell->caption()).size() < 5 && isVisible() && fertiggruen()) {
        Close();
        ui::messageDlg("Herunterladen der Datei(en) abgeschlossen!", ui::MsgType::Information, ui::mbOK);
    }
}

void Tdownloadunit::ausgabe(bool gruen, const std::vector<std::string>& lines) {
    fehlerausgabe->clear();
    for (const std::string& l : lines) fehlerausgabe->add(l);
    fehlerausgabe->setTextColor(gruen ? kGruen : kRot);
    gruen_ = gruen;
    fehlerausgabe->repaint();
}

void Tdownloadunit::loesche(const std::string& path) {
    if (!plat::deleteFile(path)) warnung("Fehler beim L\xF6schen von \n\r" + path);
}

bool Tdownloadunit::pruefedatei(const std::string& teil, bool konfig) {
    // Everything deleted here is the part that this attempt received.
    const plat::HttpClient::Result res = NMHTTP1.result();
    const bool vorhanden = TMainform::Fileexists2(teil);
    const std::string text = vorhanden ? erstebytes(teil) : std::string();
    const std::string kopf = txt::upperAscii(txt::trim(text));
    const bool htmlseite = beginntMit(kopf, "<!DOCTYPE HTML") || beginntMit(kopf, "<HTML>");

    // An error answer of the server is never the file, whatever its body.
    if (res == plat::HttpClient::Result::HttpError) {
        std::vector<std::string> lines = htmlseite ? seitentext(text) : std::vector<std::string>{};
        if (lines.empty()) lines.push_back(NMHTTP1.statusLine());
        fehlerbackup->clear();
        for (const std::string& l : lines) fehlerbackup->add(l);
        if (vorhanden) loesche(teil);
        return false;
    }
    if (!vorhanden) {
        fehlerbackup->setText(NMHTTP1.errorText());
        return false;
    }
    // A body beyond the bound, or beyond the room on the disk, is no file
    // worth keeping: its part goes.
    if (res == plat::HttpClient::Result::TooLarge || res == plat::HttpClient::Result::NoSpace) {
        fehlerbackup->setText(NMHTTP1.errorText());
        loesche(teil);
        return false;
    }
    if (text.size() < kMindestgroesse) {
        fehlerbackup->setText("Datei ist kleiner als 20 Byte ?!?");
        loesche(teil);
        return false;
    }
    if (htmlseite) {
        fehlerbackup->clear();
        for (const std::string& l : seitentext(text)) fehlerbackup->add(l);
        loesche(teil);
        return false;
    }
    // A transfer that broke off left a part of the file: no success. The
    // part stays for the question at the end.
    if (res != plat::HttpClient::Result::Ok) {
        fehlerbackup->setText(NMHTTP1.errorText());
        return false;
    }
    // Any other file may begin so as well (an entry of anyone's index): it
    // must not send the settings' user and password to a server of its choice.
    if (konfig && beginntMit(kopf, "[SONBRIX-WEBKONFIG]")) {
        std::string& ip = einstellungen().SERVER_IP;
        ip.clear();
        const size_t p = text.find("IP=");
        if (p != std::string::npos)
            for (char c : text.substr(p + 3))
                if (static_cast<unsigned char>(c) > ' ') ip += c;
    }
    return true;
}

bool Tdownloadunit::ablegen(const std::string& teil, const std::string& target) {
    if (plat::renameFile(teil, target)) return true;
    const std::string fehler = plat::lastErrorText();
    // A complete file that came under the name meanwhile stays: it is the
    // local copy, and the part goes.
    if (TMainform::Fileexists2(target)) {
        loesche(teil);
        return true;
    }
    fehlerbackup->setText("Die Datei kann nicht unter ihrem Namen abgelegt werden: " + target + " (" + fehler + ")");
    return false;
}

void Tdownloadunit::dodownload(std::string address) {
    address = txt::trim(address);
    laufend_ = address;
    Aktuell->setCaption(kLadeNeu);
    progress->setProgress(0);
    Aktuell->repaint();
    progress->repaint();
    auto stopp = [this] {
        Aktuell->setCaption(kLeerDownload);
        laufend_.clear();
        laufendziel_.clear();
    };

    const TEinstellungen& e = einstellungen();
    if (!plat::directoryExists(e.DOWNLOADDIR)) {
        warnung("Downloadverzeichnis existiert nicht!");
        Close();
        stopp();
        return;
    }
    if (address.size() < 10) {
        warnung("URL ist k\xFCrzer als 10 Zeichen?!?");
        stopp();
        return;
    }
    const std::string target = lokaledatei(address, e.DOWNLOADDIR);
    laufendziel_ = target;
    if (target.empty()) {
        warnung("Die Adresse nennt keinen g\xFCltigen Dateinamen:\n\r" + ohnepasswort(address));
        stopp();
        return;
    }

    std::string rest = address.substr(7);
    std::string user, pw;
    if (const Anmeldeteil t = anmeldeteil(rest); t.da) {
        const size_t colon = t.colon, at = t.at;
        if (at == std::string::npos) {
            // No user and password before the "@": nothing is left of the host.
            rest.clear();
        } else {
            user = rest.substr(0, colon);
            pw = rest.substr(colon + 1, at - colon - 1);
            rest = rest.substr(at + 1);
        }
        if (txt::upperAscii(txt::trim(user)) == "$USER") {
            user = e.SERVER_USER;
            if (txt::trim(user).empty()) {
                warnung("Es wurde kein Username angegeben - bitte pr\xFC" "fen Sie die Konfiguration!");
                stopp();
                return;
            }
        }
        if (txt::upperAscii(txt::trim(pw)) == "$PW") {
            pw = e.SERVER_PW;
            if (txt::trim(pw).empty()) {
                warnung("Es wurde kein Passwort angegeben - bitte pr\xFC" "fen Sie die Konfiguration!");
                stopp();
                return;
            }
        }
    }
    if (txt::upperAscii(rest.substr(0, 3)) == "$IP") {
        if (txt::trim(e.SERVER_IP).empty()) {
            warnung(e.AUTOLOADIP ? "Server-IP-Adresse konnte nicht ermittelt werden!\n\rBitte pr\xFC" "fen Sie die Konfiguration!"
                                 : "Server-IP-Adresse unbekannt!\n\rBitte pr\xFC" "fen Sie die Konfiguration!");
            stopp();
            return;
        }
        address = txt::trim("http://" + e.SERVER_IP + rest.substr(3));
    } else {
        address = "http://" + rest;
    }

    // The configuration address is asked every time: its answer is the
    // server's address of today. Any other address is done once its name
    // holds a file.
    const bool konfig = !txt::trim(e.WEBKONFIG).empty() && laufend_ == txt::trim(e.WEBKONFIG);
    const std::string teil = teildatei(target);
    // A part that a stopped or killed run left is not taken up: the file
    // comes whole from the start.
    if (plat::fileExists(teil)) loesche(teil);

    Aktuell->setCaption(address);
    Aktuell->repaint();
    NMHTTP1.bodyFile = teil;
    NMHTTP1.from = "Sonbrix";
    NMHTTP1.userId = user;
    NMHTTP1.password = pw;
    fehlerausgabe->clear();
    fehlerbackup->clear();
    Show();
    address = file2link(address);
    abbruch_ = false;
    versuch_ = 1;
    int gemacht = 0;
    bool erfolg = false;
    do {
        if (NMHTTP1.connected()) {
            NMHTTP1.abort();
            NMHTTP1.disconnect();
        }
        // Another address of the same name may have brought its file since
        // this one was queued: that file is the local copy, and no answer of
        // this address truncates, deletes or replaces it.
        if (!konfig && TMainform::Fileexists2(target)) {
            erfolg = true;
            break;
        }
        hostresolves_ = 0;
        letztebytes_ = 0;
        ++gemacht;
        NMHTTP1.get(address);
        NMHTTP1.disconnect();
        if (ende_) break;
        erfolg = pruefedatei(teil, konfig) && ablegen(teil, target);
        if (!erfolg) {
            ausgabe(false, {"Fehler beim herunterladen", "-     Bitte warten      -", "",
                            "=> neuer Versuch (" + std::to_string(versuch_) + ")", ""});
            // The windows stay alive meanwhile; a cancel ends the pause.
            if (!abbruch_) pause_.wait(fehlerpause);
            if (ende_) break;
        }
        ++versuch_;
    } while (versuch_ <= kVersuche && !erfolg && !abbruch_);
    NMHTTP1.password.clear();

    if (ende_) {
        // No question while the program ends; the part is no file to keep.
        if (plat::fileExists(teil)) plat::deleteFile(teil);
        stopp();
        return;
    }
    if (erfolg && !abbruch_) {
        ausgabe(true, {"Fertig!"});
    } else {
        ausgabe(false, fehlerbackup->lines());
        const std::string fehler = "Es ist ein Fehler beim Herunterladen aufgetreten (" + std::to_string(gemacht) + ") !";
        // The question is about the part: a complete file under the name
        // was never this attempt's to delete, and where no part is left
        // (an error page, a body the disk has no room for) there is
        // nothing to ask about.
        if (!TMainform::Fileexists2(teil)) {
            warnung(fehler);
        } else if (ui::messageDlg(fehler + "\n\rSoll die unvollst\xE4ndig heruntergeladene Datei gel\xF6scht werden?",
                                  ui::MsgType::Warning, ui::mbYesNo) == ui::mrYes &&
                   TMainform::Fileexists2(teil) && !plat::deleteFile(teil)) {
            warnung("Fehler beim l\xF6schen der Datei\n\r" + teil);
        }
    }
    stopp();
}

// ------------------------------------------------ progress, host, cancel

void Tdownloadunit::fortschritttimerTimer() {
    const int64_t total = NMHTTP1.bytesTotal();
    if (total <= 0) return;
    const int64_t empfangen = NMHTTP1.bytesReceived();
    progress->setProgress(static_cast<int>(std::nearbyint(empfangen / (total / 100.0))));
    const int64_t neu = empfangen < letztebytes_ ? empfangen : empfangen - letztebytes_;
    // Two decimals with a comma, whatever the locale; at least 4 wide.
    std::string rate = plat::text::fixedPoint(neu / 1000.0, 2);
    if (rate.size() < 4) rate.insert(0, 4 - rate.size(), ' ');
    for (char& c : rate)
        if (c == '.') c = ',';
    bytespersecond->setCaption(rate + " KBytes/sec");
    letztebytes_ = empfangen;
}

void Tdownloadunit::NMHTTP1HostResolved() {
    if (hostresolves_ <= kHostResolves) ++hostresolves_;
    else if (NMHTTP1.bytesReceived() != NMHTTP1.bytesTotal()) NMHTTP1.abort();
}

void Tdownloadunit::abbrechenClick() {
    abbruch_ = true;
    pause_.end();
    if (NMHTTP1.connected()) {
        NMHTTP1.abort();
        // Returns once the transfer's thread has ended.
        NMHTTP1.disconnect();
    }
}

bool Tdownloadunit::FormCloseQuery() {
    abbrechenClick();
    leeren();
    Aktuell->setCaption(kLeerDownload);
    return true;
}

void Tdownloadunit::Eintraglschen1Click() { austragen(downloadlist->itemIndex()); }

// ------------------------------------------------------ the program's stop

void Tdownloadunit::programmende() {
    ende_ = true;
    abbruch_ = true;
    pause_.end();
}

void Tdownloadunit::httpAbort() { NMHTTP1.abort(); }
void Tdownloadunit::httpDisconnect() { NMHTTP1.disconnect(); }
bool Tdownloadunit::httpConnected() const { return NMHTTP1.connected(); }
