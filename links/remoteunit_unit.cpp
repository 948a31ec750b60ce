// The serial terminal. The device types a command, the program answers with
// questions, result lines and confirmations; every answer works through the
// main window's own handlers, as a user's click or key would.
//
// Whatever the device sends is untrusted: lines are bounded, control bytes
// ignored, and each tick reads only for a short while, so a chattering
// device can neither grow memory nor hold the main thread.
#include "links/remoteunit_unit.h"

#include "app/mainunit.h"
#include "app/sonbrixkonfig_unit.h"
#include "links/comunit.h"
#include "links/ipcom/ipcom_unit.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

Tremoteunit* remoteunit = nullptr;

namespace {

// The dialogue states: which answer the terminal waits for.
enum Zustand {
    kBefehl = 0,
    kSuchbegriff = 1,
    kMp3nummer = 2,
    kPlayerwahl = 3,
    kFaderpos = 4,
    kPlayerbefehl = 5,
    kLautstaerke = 6,
    kSuchquelle = 7,
    kSuchverfahren = 8,
    kPlaylistenwahl = 9,
};

// Module state: it persists across a reopening of the port.
int zustand = kBefehl;
std::string zeilenpuffer;
bool dosumlaute = false;
bool spielen = true; // the pending player question: play (true) or pause
int64_t rxcount = 0, txcount = 0;

// The result listing in progress: a copy of the titles, so a search in the
// main window meanwhile does not change what the device gets.
bool auflistunglaeuft = false;
std::vector<std::string> auflistung;
size_t auflistungpos = 0;
// The byte after the line that started the listing is read once it ends.
bool folgebyteoffen = false;

constexpr unsigned char kCr = 13, kLf = 10, kBackspace = 8;
// Longer texts go out in pieces of this size.
constexpr size_t kStueck = 90;
// The write pause of the settings dialog's range.
constexpr int kMaxSendedelay = 500;
// Reading and listing stop after this much work in one tick and go on in
// the next, so the window stays usable while a device floods the line.
constexpr int64_t kTickbudgetMs = 30;
// A drain of the input stops after this many bytes even while more come.
constexpr int kMaxLeeren = 1024;

struct Umlaut {
    unsigned char ansi, dos;
};
constexpr Umlaut kUmlaute[] = {
    {196, 142}, {214, 153}, {220, 154}, {223, 225}, {228, 132}, {246, 148}, {252, 129},
};

unsigned char zudos(unsigned char c) {
    for (const Umlaut& u : kUmlaute)
        if (u.ansi == c) return u.dos;
    return c;
}
unsigned char zuwin(unsigned char c) {
    for (const Umlaut& u : kUmlaute)
        if (u.dos == c) return u.ansi;
    return c;
}

// RAII for the re-entrancy guard: a handler below may process messages
// (the player start waits that way), and the poll must not start another
// step inside the running one.
struct Laufmarke {
    bool& flag;
    explicit Laufmarke(bool& f) : flag(f) { flag = true; }
    ~Laufmarke() { flag = false; }
};

// The answer as a number: an optional sign and the leading digits, 0 when
// there are none; huge numbers stop growing instead of wrapping.
long long zahl(std::string_view s) { return plat::text::leadingSignedDigits(s, 1000000000LL); }

std::string uhrzeit() {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", lt.tm_hour, lt.tm_min, lt.tm_sec);
    return buf;
}

int runde(double v) { return static_cast<int>(std::nearbyint(v)); }

// Busy until the system timer has ticked at least once since `seitUs`: one
// knob step per clock tick.
void naechsterTick(int64_t seitUs) {
    const auto tick = [](int64_t us) { return static_cast<int64_t>(std::floor(us / (plat::kSystemTickMs * 1000.0))); };
    const int64_t start = tick(seitUs);
    while (tick(plat::monotonicUs()) == start) {
    }
}

std::string playername() { return player1aktiv ? "Player 1 ausgewaehlt!" : "Player 2 ausgewaehlt!"; }

// With the sound server on: the first line of the warning of the failure
// that kept the step's last command from the server, for the terminal,
// which has not seen the warning on the PC's screen; "" when it went.
std::string nichtAngekommen() {
    if (!Mainform->einstellungen.soundserver_verwenden || !ipcom) return {};
    const std::string& text = ipcom->nichtangekommen;
    return text.substr(0, text.find("\n\r"));
}

} // namespace

// The commands the terminal offers, in the order the banner lists them,
// each with the step that answers it.
const Tremoteunit::Befehl Tremoteunit::kBefehle[] = {
    {"Autofade", "faden", &Tremoteunit::befehlAutofade},
    {"Faderpos", "manuell faden", &Tremoteunit::befehlFaderpos},
    {"Find", "MP3 suchen", &Tremoteunit::befehlFind},
    {"Pause", "Player pausieren", &Tremoteunit::befehlPause},
    {"Play", "Player starten", &Tremoteunit::befehlPlay},
    {"Playerselect", "Player waehlen", &Tremoteunit::befehlPlayerselect},
    {"PlayMP3", "MP3 abspielen", &Tremoteunit::befehlPlayMP3},
    {"PLSelect", "Playliste waehlen", &Tremoteunit::befehlPLSelect},
    {"Volume", "Lautstaerke", &Tremoteunit::befehlVolume},
};

// The steps that take the answer to a question, by dialogue state.
const Tremoteunit::Antwort Tremoteunit::kAntworten[] = {
    {kSuchbegriff, &Tremoteunit::antwortSuchbegriff},
    {kMp3nummer, &Tremoteunit::antwortMp3nummer},
    {kPlayerwahl, &Tremoteunit::antwortPlayerwahl},
    {kFaderpos, &Tremoteunit::antwortKnopf},
    {kPlayerbefehl, &Tremoteunit::antwortPlayerbefehl},
    {kLautstaerke, &Tremoteunit::antwortKnopf},
    {kSuchquelle, &Tremoteunit::antwortSuchquelle},
    {kSuchverfahren, &Tremoteunit::antwortSuchverfahren},
    {kPlaylistenwahl, &Tremoteunit::antwortPlaylistenwahl},
};

Tremoteunit::Tremoteunit() : ui::TForm("remoteunit", "COM-Trace") {
    // A title bar with the system menu and its close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(1012, 420);
    Label1 = std::make_unique<ui::TLabel>(this, "Automatik:");
    Label1->setBounds(8, 8, 64, 17);
    convstatus = std::make_unique<ui::TLabel>(this, "- -");
    convstatus->setBounds(76, 8, 400, 17);
    StringGrid1 = std::make_unique<ui::TStringGrid>(2, 2);
    StringGrid1->setColWidth(0, 86);
    StringGrid1->setColWidth(1, 903);
    StringGrid1->setDefaultRowHeight(18);
    StringGrid1->createView(this);
    StringGrid1->setBounds(4, 30, 1004, 386);
    remotetimer.OnTimer = [this] { remotetimerTimer(); };
    ui::centerOnDesktop(*this);
}

void Tremoteunit::FormResize() {
    // The trace keeps its margins on the right: a narrower window shows its
    // right border and scroll bar instead of cutting them off.
    if (StringGrid1) StringGrid1->setBounds(4, 30, std::max(0, width() - 8), StringGrid1->height());
}

Tremoteunit::~Tremoteunit() = default;

void Tremoteunit::remotefirst() {
    if (!comport) comport = new TCOM();
    zustand = kBefehl;
    zeilenpuffer.clear();
    dosumlaute = false;
    auflistunglaeuft = folgebyteoffen = false;
    auflistung.clear();
}

int Tremoteunit::dialogzustand() { return zustand; }
bool Tremoteunit::dosumlautmodus() { return dosumlaute; }
int64_t Tremoteunit::rxzaehler() { return rxcount; }
int64_t Tremoteunit::txzaehler() { return txcount; }

// ------------------------------------------------------------ the port

void Tremoteunit::fernsteuerunginit() {
    if (!Mainform || !comport) return;
    std::string& port = Mainform->einstellungen.REMOTEDEVICE;
    port = TMainform::strupper1(port);
    if (sonbrixkonfig) sonbrixkonfig->remotestatus->setCaption("nicht aktiv");
    if (comport->comopen(port)) {
        comport->comclear();
        rxcount = txcount = 0;
        if (sonbrixkonfig) sonbrixkonfig->remotestatus->setCaption("aktiv an " + port);
    } else {
        ui::messageDlg("Fehler beim \xF6" "ffnen von " + port + " !", ui::MsgType::Warning, ui::mbOK);
    }
}

void Tremoteunit::checkasciiansi(unsigned char b) {
    for (const Umlaut& u : kUmlaute) {
        if (b == u.dos) dosumlaute = true;
        if (b == u.ansi) dosumlaute = false;
    }
}

std::string Tremoteunit::win2dos(std::string_view text) {
    std::string r(text);
    for (char& c : r) c = static_cast<char>(zudos(static_cast<unsigned char>(c)));
    return r;
}

std::string Tremoteunit::dos2win(std::string_view text) {
    std::string r(text);
    for (char& c : r) c = static_cast<char>(zuwin(static_cast<unsigned char>(c)));
    return r;
}

std::string Tremoteunit::zeichenconv(std::string_view daten) {
    std::string r;
    for (char c : daten) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 0) continue;
        if (u >= 32 && u <= 127) r += c;
        else r += "#" + std::to_string(u);
    }
    return r;
}

unsigned char Tremoteunit::comreadbyte() {
    unsigned char b = comport ? comport->comread() : 0;
    if (b != 0) {
        ++rxcount;
        comtrace("empfange", std::string(1, static_cast<char>(b)));
    }
    checkasciiansi(b);
    if (dosumlaute) b = zuwin(b);
    return b;
}

bool Tremoteunit::comwrite(const std::string& text) {
    const std::string t = dosumlaute ? win2dos(text) : text;
    txcount += static_cast<int64_t>(t.size());
    comtrace("sende", t);
    if (!comport) return false;
    if (t.size() <= kStueck) {
        if (!comport->comwrite(t)) return false;
    } else {
        for (size_t p = 0; p < t.size(); p += kStueck)
            if (!comport->comwrite(t.substr(p, kStueck))) return false;
    }
    const int pause = Mainform ? std::min(Mainform->einstellungen.REMOTEDELAY, kMaxSendedelay) : 0;
    if (pause > 0) comport->delay(pause);
    return true;
}

bool Tremoteunit::comwriteln(const std::string& text) { return comwrite(text + "\r\n"); }

void Tremoteunit::comtrace(const std::string& aktion, const std::string& daten) {
    if (Mainform && Mainform->count_label && (rxcount > 0 || txcount >= 1))
        Mainform->count_label->setCaption("RX:" + std::to_string(rxcount) + "/TX:" + std::to_string(txcount));
    if (!isVisible() || daten.empty()) return;
    ui::TStringGrid& g = *StringGrid1;
    int letzte = g.rowCount() - 1;
    const std::string gezeigt = zeichenconv(daten);
    g.setCell(0, letzte, aktion);
    g.setCell(1, letzte, gezeigt);
    if (gezeigt.empty()) return;
    g.beginUpdate();
    if (!g.cell(0, letzte).empty()) g.setRowCount(g.rowCount() + 1);
    // The oldest rows go (the headings in the first row stay), so a device
    // that never stops cannot grow the trace without bound.
    if (g.rowCount() > kTracezeilen)
        while (g.rowCount() > kTracezeilen - kTracezeilen / 5) g.deleteRow(1);
    letzte = g.rowCount() - 1;
    g.setCell(0, letzte, "");
    g.setCell(1, letzte, "");
    g.endUpdate();
    g.setRow(letzte);
}

void Tremoteunit::FormClose() {
    if (Mainform) Mainform->clearstringgrid(*StringGrid1);
}

// ------------------------------------------------------------ the poll

void Tremoteunit::remotetimerTimer() {
    if (laeuft_) return;
    Laufmarke marke(laeuft_);
    convstatus->setCaption(dosumlaute ? "ASCII/ANSI Umlautkonvertierung ist aktiv"
                                      : "ASCII/ANSI Umlautkonvertierung ist nicht aktiv");
    if (!comport || !comport->isopen() || !Mainform) return;
    if (auflistunglaeuft) {
        auflistungweiter();
        return;
    }

    const int64_t beginn = plat::monotonicMs();
    bool zeilenende = false;
    for (;;) {
        const unsigned char b = comreadbyte();
        if (b == 0) break;
        if (b == kCr || b == kLf) {
            zeilenende = true;
            break;
        }
        if (b >= 32) {
            if (zeilenpuffer.size() < kZeilenlaenge) {
                zeilenpuffer += static_cast<char>(b);
                // A device that does not take the echo gets no further one
                // in this tick (each failed write warns).
                if (!comwrite(std::string(1, static_cast<char>(b)))) return;
            }
        } else if (b == kBackspace && !zeilenpuffer.empty()) {
            zeilenpuffer.pop_back();
            if (!comwrite("\b") || !comwrite(" ") || !comwrite("\b")) return;
        }
        if (plat::monotonicMs() - beginn >= kTickbudgetMs) return;
    }
    if (!zeilenende) return;

    const std::string zeile = TMainform::specialtrim(zeilenpuffer);
    zeilenpuffer.clear();
    // A line whose end the device did not take back is dropped, not run.
    if (!comwriteln("")) return;
    befehlauswerten(zeile);
    if (auflistunglaeuft) {
        folgebyteoffen = true;
        return;
    }
    folgebyte();
}

void Tremoteunit::folgebyte() {
    const unsigned char b = comreadbyte();
    // The LF of a CR LF pair goes; a character starts the next line.
    if (b >= 32) zeilenpuffer.assign(1, static_cast<char>(b));
}

// ------------------------------------------------------------ the dialogue

bool Tremoteunit::zeilen(std::initializer_list<std::string> texte) {
    for (const std::string& t : texte)
        if (!comwriteln(t)) return false;
    return true;
}

bool Tremoteunit::prompt() {
    if (comport) comport->delay(25);
    return comwrite(uhrzeit() + (zustand != kBefehl ? ">> " : ">  "));
}

bool Tremoteunit::banner() {
    zustand = kBefehl;
    if (!zeilen({"", "Sonbrix v" + programmversion + " - Terminal", "---------"})) return false;
    for (const Befehl& b : kBefehle)
        if (!comwriteln(std::string("\"") + b.name + "\" - " + b.text)) return false;
    return prompt();
}

void Tremoteunit::befehlauswerten(const std::string& eingabe) {
    if (!Mainform) return;
    const std::string zeile = TMainform::specialtrim(eingabe);
    if (zeile.empty()) {
        banner();
        return;
    }
    if (zustand == kBefehl) {
        const std::string befehl = TMainform::strupper1(zeile);
        for (const Befehl& b : kBefehle)
            if (befehl == TMainform::strupper1(b.name)) {
                (this->*b.ausfuehren)();
                return;
            }
        if (zeilen({"unbekannter Befehl \"" + befehl + "\"!"})) fertig(kBefehl);
        return;
    }
    for (const Antwort& a : kAntworten)
        if (a.zustand == zustand) {
            (this->*a.nehmen)(zeile);
            return;
        }
    fertig(kBefehl);
}

void Tremoteunit::fertig(int neu) {
    zustand = neu;
    prompt();
}

// ------------------------------------------------------------ the commands

void Tremoteunit::befehlFind() {
    if (zeilen({"Bitte Suchqelle waehlen (1/2):", "(1=Titel/Artist, 2=Album)"})) fertig(kSuchquelle);
}

void Tremoteunit::befehlPlayMP3() {
    if (zeilen({"Bitte MP3-Nr. eingeben:"})) fertig(kMp3nummer);
}

void Tremoteunit::befehlPlay() { playerfrage(true); }
void Tremoteunit::befehlPause() { playerfrage(false); }

void Tremoteunit::playerfrage(bool play) {
    spielen = play;
    if (zeilen({"Bitte Player-Nr. eingeben:"})) fertig(kPlayerbefehl);
}

void Tremoteunit::befehlPlayerselect() {
    if (zeilen({player1aktiv ? "Aktuell gewaehlter Player: 1" : "Aktuell gewaehlter Player: 2",
                "Bitte Player-Nr. eingeben (1/2):"}))
        fertig(kPlayerwahl);
}

void Tremoteunit::befehlAutofade() {
    TMainform& m = *Mainform;
    m.i_b_autofadeMouseUp(m.i_b_autofade->width() - 1, 1);
    if (zeilen({"Autofade OK", playername()})) fertig(kBefehl);
}

void Tremoteunit::befehlFaderpos() {
    if (zeilen({"Aktuelle Faderpos: " + std::to_string(Mainform->faderpos()), "Bitte Pos (-100/+100) eingeben:"}))
        fertig(kFaderpos);
}

void Tremoteunit::befehlVolume() {
    if (zeilen({"Aktuelle Lautstaerke: " + std::to_string(Mainform->volumefaderpos()),
                "Bitte Lautstaerke (0-100) eingeben:"}))
        fertig(kLautstaerke);
}

void Tremoteunit::befehlPLSelect() {
    TMainform& m = *Mainform;
    if (!zeilen({"Aktive Playliste: " + TMainform::FilePath2file(m.mp3indexwahl->text()), "",
                 "Auswahlmoeglichkeiten:", "0. in allen Listen suchen"}))
        return;
    const std::vector<std::string> listen = m.mp3indexwahl->items();
    for (size_t i = 0; i < listen.size(); ++i)
        if (!comwriteln(std::to_string(i + 1) + ". " + TMainform::FilePath2file(listen[i]))) return;
    fertig(kPlaylistenwahl);
}

// ------------------------------------------------------------ the answers

void Tremoteunit::antwortSuchquelle(const std::string& zeile) {
    TMainform& m = *Mainform;
    const std::string q = TMainform::specialtrim(TMainform::strupper1(zeile));
    if (q.empty() || (q[0] != '1' && q[0] != '2')) {
        if (zeilen({"Ungueltige Suchquelle"})) fertig(kBefehl);
        return;
    }
    // With an empty search box the switch starts no search of its own.
    m.Suchbegriffeingabe->setText("");
    if (q[0] == '1') m.I_check_titel_artistClick();
    else m.I_check_albenClick();
    if (zeilen({"Bitte Suchverfahren waehlen (G/U/O):"})) fertig(kSuchverfahren);
}

void Tremoteunit::antwortSuchverfahren(const std::string& zeile) {
    TMainform& m = *Mainform;
    const std::string v = TMainform::strupper1(zeile);
    if (v != "G" && v != "U" && v != "O") {
        if (zeilen({"Ungueltiges Suchverfahren!"})) fertig(kBefehl);
        return;
    }
    m.Suchbegriffeingabe->setText("");
    if (v == "G") m.I_Check_genauClick();
    else if (v == "U") m.I_Check_undClick();
    else m.I_Check_oderClick();
    if (zeilen({"Bitte Suchbegriff eingeben:"})) fertig(kSuchbegriff);
}

void Tremoteunit::antwortSuchbegriff(const std::string& zeile) {
    TMainform& m = *Mainform;
    m.suchenach(zeile, true);
    // What the device typed during the search is dropped.
    for (int i = 0; i < kMaxLeeren && comreadbyte() != 0; ++i) {
    }
    m.repaint();
    auflistung.clear();
    const ui::TStringGrid& g = *m.Stringgrid1;
    auflistung.reserve(static_cast<size_t>(g.rowCount()));
    for (int r = 0; r < g.rowCount(); ++r) auflistung.push_back(TMainform::specialtrim(g.cell(0, r)));
    auflistungpos = 0;
    auflistunglaeuft = true;
    auflistungweiter();
}

void Tremoteunit::antwortMp3nummer(const std::string& zeile) {
    TMainform& m = *Mainform;
    // Every row is looked at; the row count is read anew, since a play
    // may remove a missing entry and search again.
    for (int r = 0; r < m.Stringgrid1->rowCount(); ++r) {
        const std::string& titel = m.Stringgrid1->cell(0, r);
        if (titel.empty()) continue;
        const std::string nummer = TMainform::specialtrim(std::string_view(titel).substr(0, titel.find('.')));
        if (nummer != zeile) continue;
        m.Stringgrid1->setRow(r);
        m.Stringgrid1DblClick();
        if (!zeilen({"Spiele MP3 " + zeile + (player1aktiv ? " (Player1)" : " (Player2)")})) return;
    }
    fertig(kBefehl);
}

void Tremoteunit::antwortPlayerwahl(const std::string& zeile) {
    TMainform& m = *Mainform;
    if (zeile != "1" && zeile != "2") {
        if (zeilen({"Ungueltige Playerauswahl!"})) fertig(kBefehl);
        return;
    }
    if (zeile == "1") m.I_check_Player1Click();
    else m.I_check_Player2Click();
    if (zeilen({playername()})) fertig(kBefehl);
}

void Tremoteunit::antwortPlayerbefehl(const std::string& zeile) {
    TMainform& m = *Mainform;
    if (zeile != "1" && zeile != "2") {
        if (zeilen({"Ungueltige Playerauswahl!"})) fertig(kBefehl);
        return;
    }
    // The remote image plays on its left half and pauses on its right.
    const int x = spielen ? 1 : runde(m.I_fernsteuerung_P1->width() / 2.0) + 1;
    if (ipcom) ipcom->nichtangekommen.clear();
    if (zeile == "1") m.I_fernsteuerung_P1MouseUp(x, 1);
    else m.I_fernsteuerung_P2MouseUp(x, 1);
    const std::string fehler = nichtAngekommen();
    if (zeilen({fehler.empty() ? std::string("Player Befehl ausgefuehrt !") : fehler})) fertig(kBefehl);
}

void Tremoteunit::antwortKnopf(const std::string& zeile) {
    TMainform& m = *Mainform;
    TEinstellungen& e = m.einstellungen;
    const bool fader = zustand == kFaderpos;
    if (ipcom) ipcom->nichtangekommen.clear();
    if (!m.multiplayerstart()) {
        if (zeilen({"Fehler beim starten der Player!"})) fertig(kBefehl);
        return;
    }
    playerparameter = e.MP3PLAYERPARAMETERCLASS + "\"" + (player1aktiv ? e.NAMEPLAYER1 : e.NAMEPLAYER2) + "\" ";
    const long long ziel = zahl(zeile);
    if (fader && (ziel < -100 || ziel > 100)) {
        if (zeilen({"Ungueltige Faderposition!"})) fertig(kBefehl);
        return;
    }
    if (!fader && (ziel < 0 || ziel > 100)) {
        if (zeilen({"Ungueltige Lautstaerke!"})) fertig(kBefehl);
        return;
    }
    const int jetzt = fader ? m.faderpos() : m.volumefaderpos();
    if (jetzt == ziel) {
        fertig(kBefehl);
        return;
    }
    knopfbewegen(fader, static_cast<int>(ziel));
    // The knob stands where it was asked to; the players heard of it only
    // when the last volume message reached the sound server.
    const std::string fehler = nichtAngekommen();
    if (zeilen({!fehler.empty() ? fehler
                : fader         ? "Fader auf " + std::to_string(m.faderpos()) + " gesetzt!"
                                : "Lautstaerke auf " + std::to_string(m.volumefaderpos()) + " gesetzt!"}))
        fertig(kBefehl);
}

void Tremoteunit::antwortPlaylistenwahl(const std::string& zeile) {
    TMainform& m = *Mainform;
    const long long n = zahl(zeile);
    if (n < 0 || n > m.mp3indexwahl->count()) {
        if (zeilen({"Ungueltige Playlistenauswahl!"})) fertig(kBefehl);
        return;
    }
    if (n == 0) {
        if (m.checkboxbild_2) m.I_Check_alle->assign(*m.checkboxbild_2);
        m.check_alle->setChecked(true);
    } else {
        if (m.checkboxbild_1) m.I_Check_alle->assign(*m.checkboxbild_1);
        m.check_alle->setChecked(false);
        m.mp3indexwahl->setItemIndex(static_cast<int>(n - 1));
    }
    // As a choice in the main window: the next search loads that index.
    m.mp3indexwahlChange();
    if (zeilen({"Playliste eingestellt!"})) fertig(kBefehl);
}

// ------------------------------------------------------------ the listing

void Tremoteunit::auflistungweiter() {
    const int64_t beginn = plat::monotonicMs();
    while (auflistungpos < auflistung.size()) {
        if (!comwriteln(auflistung[auflistungpos])) {
            // The step stops where the write failed: no prompt, the state
            // stays.
            auflistunglaeuft = false;
            auflistung.clear();
            if (folgebyteoffen) {
                folgebyteoffen = false;
                folgebyte();
            }
            return;
        }
        ++auflistungpos;
        // A CR typed during the listing stops it; any other byte goes.
        if (comreadbyte() == kCr) {
            auflistungende(true);
            return;
        }
        if (plat::monotonicMs() - beginn >= kTickbudgetMs && auflistungpos < auflistung.size()) return;
    }
    auflistungende(false);
}

void Tremoteunit::auflistungende(bool abbruch) {
    auflistunglaeuft = false;
    auflistung.clear();
    auflistung.shrink_to_fit();
    if (!abbruch || comwriteln("Abbruch!")) {
        zustand = kBefehl;
        prompt();
    }
    if (folgebyteoffen) {
        folgebyteoffen = false;
        folgebyte();
    }
}

// ------------------------------------------------------------ the knobs

void Tremoteunit::knopfbewegen(bool fader, int ziel) {
    TMainform& m = *Mainform;
    TEinstellungen& e = m.einstellungen;
    auto wert = [&] { return fader ? m.faderpos() : m.volumefaderpos(); };
    const bool aufwaerts = ziel > wert();
    for (;;) {
        const int jetzt = wert();
        if (aufwaerts ? jetzt >= ziel : jetzt <= ziel) break;
        const int64_t schrittbeginn = plat::monotonicUs();
        if (fader) {
            // A larger position lies to the left.
            const int schritt = std::abs(ziel - jetzt) <= 10 ? 1 : std::max(1, e.Fade_Speed);
            const ui::TImage& spur = *m.I_Fader_hintergrund;
            const int ganzlinks = spur.left(), ganzrechts = spur.left() + spur.width() - m.I_Fader->width();
            // At the end of its track the knob can go no further.
            if (ganzrechts < ganzlinks) break;
            const int links = std::clamp(m.I_Fader->left() + (aufwaerts ? -schritt : schritt), ganzlinks, ganzrechts);
            if (links == m.I_Fader->left()) break;
            m.I_Fader->setLeft(links);
            m.I_Fader->repaint();
        } else {
            // A larger volume lies further up.
            const ui::TImage& spur = *m.i_volume_hintergrund;
            const int ganzoben = spur.top(), ganzunten = spur.top() + spur.height() - m.i_volume_fader->height();
            if (ganzunten < ganzoben) break;
            const int oben = std::clamp(m.i_volume_fader->top() + (aufwaerts ? -1 : 1), ganzoben, ganzunten);
            if (oben == m.i_volume_fader->top()) break;
            m.i_volume_fader->setTop(oben);
            m.i_volume_fader->repaint();
        }
        e.FADER_VOL_AUSSEN = m.volumefaderpos();
        innenlautstaerke = runde(m.volumefaderpos() * e.FADER_VOL_INNEN / 100.0);
        m.remotevolume(m.faderpos());
        naechsterTick(schrittbeginn);
    }
}
