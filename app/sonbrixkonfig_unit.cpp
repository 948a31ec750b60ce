/*
 * Builds the program's settings dialog and moves values both ways between its controls and the
 * main window's settings record. The constructor lays out the pages once. anzeigen copies the
 * settings into the controls and shows the dialog modally. speichernClick runs eingabenpruefen,
 * which stops at the first bad entry; only then does uebernehmen copy the controls back and apply
 * some values to the main window, and the configuration file is written. Several buttons act at
 * once on shared objects: the skin list loads a skin, and the remote-control and sound-server
 * buttons write their fields into the settings before using them. A timer compares a count of a
 * folder's entries with a stored count and, when they differ, offers to rebuild the index named
 * "Autoload".
 */
#include "app/sonbrixkonfig_unit.h"

#include "app/albenexplorer_unit.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/pfadkonvertierung_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "links/comunit.h"
#include "links/ipcom/ipcom_unit.h"
#include "links/remoteunit_unit.h"
#include "mp3info/getlength.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/modal.h"

#include <algorithm>
#include <climits>

// Global pointer to the dialog; it starts null, and nothing in this file assigns it.
Tsonbrixkonfig* sonbrixkonfig = nullptr;

namespace {

namespace txt = plat::text;

// The page from which the newest sound server can be fetched.
constexpr const char* kDownloadseite = "https://sonbrix.example.org/";
// The edit colours of the server address: greyed while it is fetched from the
// web configuration file.
constexpr int kButtonface = 0xF0F0F0;
constexpr int kWeissKonfig = 0xFFFFFF;

using ui::warnung;
using ui::information;

// The digits up to the first other character; 0 without any.
int fuehrendezahl(std::string_view s) { return static_cast<int>(txt::leadingDigits(s, INT_MAX)); }

// A whole number as the class library's StrToInt reads it: blanks before it
// are skipped, and one beyond the range of an Integer is none.
bool eingabezahl(const std::string& s, int& v) { return plat::iniParseInt(txt::trimLeftView(s), v); }

std::string ohneSchlussstrich(std::string s) {
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return txt::trim(s);
}

// Dereferences Mainform without a check, so callers must know the main window exists; most
// handlers test Mainform first for that reason.
TEinstellungen& hauptEinstellungen() { return Mainform->einstellungen; }

} // namespace

// The label is owned by beschriftungen_ for the dialog's lifetime. The returned reference stays
// valid when the vector grows, because the vector only moves the unique_ptr and not the label. Top
// is shifted by 3 so the text lines up with a 21-pixel edit on the same row. A width of 0 starts
// at 200 and turns on auto-size; a negative width gives a fixed 200.
ui::TLabel& Tsonbrixkonfig::beschriftung(QWidget* seite, std::string_view text, int left, int top, int width) {
    auto l = std::make_unique<ui::TLabel>(seite, text);
    l->setBounds(left, top + 3, width > 0 ? width : 200, 14);
    if (width == 0) l->setAutoSize(true);
    beschriftungen_.push_back(std::move(l));
    return *beschriftungen_.back();
}

// Pages appear in the order of the addPage calls below. Every control is held by a unique_ptr
// member or by beschriftungen_, so the controls are destroyed with the dialog.
Tsonbrixkonfig::Tsonbrixkonfig() : ui::TForm("sonbrixkonfig", "Sonbrix Konfigurationen") {
    PageControl1 = std::make_unique<ui::TPageControl>(this);

    auto edit = [](QWidget* p, int l, int t, int w) {
        auto e = std::make_unique<ui::TEdit>(p);
        e->setBounds(l, t, w, 21);
        return e;
    };
    auto check = [](QWidget* p, const char* c, int l, int t, int w) {
        auto e = std::make_unique<ui::TCheckBox>(p, c);
        e->setBounds(l, t, w, 18);
        return e;
    };
    auto radio = [](QWidget* p, const char* c, int l, int t, int w) {
        auto e = std::make_unique<ui::TRadioButton>(p, c);
        e->setBounds(l, t, w, 18);
        return e;
    };
    // Each button gets its handler at creation, bound to this dialog.
    auto knopf = [](QWidget* p, const char* c, int l, int t, int w, std::function<void()> f) {
        auto b = std::make_unique<ui::TButton>(p, c);
        b->setBounds(l, t, w, 24);
        b->OnClick = std::move(f);
        return b;
    };
    // Enter in these edits saves.
    auto entersichert = [this](ui::TEdit& e) {
        // Zeroing the key keeps the edit from handling the Enter itself. speichern is created only
        // near the end of the constructor; this lambda reads it when a key arrives, which cannot
        // happen before construction has finished.
        e.OnKeyDown = [this](int& key, bool, bool) {
            if (key != ui::VK_RETURN) return;
            key = 0;
            speichern->click();
        };
    };

    // ---- "MP3-Suche"
    QWidget* p = PageControl1->addPage("MP3-Suche");
    // Each pair of radio buttons (suchart, playerart, doppelklickart) sits on its own panel as its
    // parent, which keeps the pairs apart from one another.
    suchart = std::make_unique<ui::TPanel>(p);
    suchart->setBounds(6, 6, 454, 50);
    automatisch = radio(suchart->widget(), "Automatisch nach Eingabe suchen - Verz\xF6gerung:", 6, 4, 270);
    suchverzoegerungeingabe = edit(suchart->widget(), 280, 3, 60);
    suchverzoegerungeingabe->setHint("Erst wenn x ms keine Taste mehr gedr\xFC" "ckt wurde wird gesucht.");
    entersichert(*suchverzoegerungeingabe);
    manuell = radio(suchart->widget(), "Erst nach 'Enter' suchen -", 6, 26, 160);
    eingabeloeschen = check(suchart->widget(), "Eingabe nach Suche l\xF6schen", 170, 26, 200);
    zusatzinfosladen = check(p, "Zusatzinformationen anzeigen", 10, 62, 250);
    // Points at the member unique_ptrs, so the loop below fills the members themselves.
    struct Anzeige {
        std::unique_ptr<ui::TCheckBox>* box;
        const char* caption;
    };
    const Anzeige anzeigen12[] = {
        {&laenge, "L\xE4nge"},   {&Version, "Version"},   {&Layer, "Layer"},
        {&Modus, "Modus"},       {&Bitrate, "Bitrate"},   {&Samplingrate, "Samplingrate"},
        {&verzeichnis, "Verzeichnis"}, {&Album, "Album"}, {&Datum, "Datum"},
        {&Gruppe, "Gruppe"},     {&Wertung, "Wertung"},   {&TrackNr, "Track Nr."},
    };
    // Three columns, 140 apart, and rows 22 apart: entry 4 (Modus) gets column 1 and row 1, so
    // left 168 and top 106.
    for (int i = 0; i < 12; ++i)
        *anzeigen12[i].box = check(p, anzeigen12[i].caption, 28 + (i % 3) * 140, 84 + (i / 3) * 22, 130);
    eigenespalte = check(p, "Infos als eigene Spalte anzeigen", 10, 178, 250);
    beschriftung(p, "Abstand vom rechten Rand:", 28, 200);
    position = edit(p, 190, 200, 50);
    doppelklickart = std::make_unique<ui::TPanel>(p);
    doppelklickart->setBounds(6, 232, 454, 50);
    doppelklick_mp3_starten = radio(doppelklickart->widget(), "MP3 im Player starten", 6, 4, 400);
    doppelklick_mp3_hinzufuegen =
        radio(doppelklickart->widget(), "MP3 zur Playliste des Players hinzuf\xFCgen", 6, 26, 400);

    // ---- "Design"
    p = PageControl1->addPage("Design");
    // Filled in anzeigen with the skin folders in brackets. A double click loads the chosen skin
    // at once, before any save.
    FileListBox1 = std::make_unique<ui::TListBox>(p);
    FileListBox1->setBounds(8, 8, 200, 320);
    FileListBox1->setHint("verf\xFC" "gbare Skins - doppelklick zum laden");
    FileListBox1->OnDblClick = [this] { FileListBox1Click(); };
    beschriftung(p, "Skin:", 220, 10);
    skinname = std::make_unique<ui::TLabel>(p);
    skinname->setBounds(220, 30, 160, 14);
    beschriftung(p, "Ersteller:", 220, 56);
    skinersteller = std::make_unique<ui::TLabel>(p);
    skinersteller->setBounds(220, 76, 160, 14);

    // ---- "MP3-Player"
    p = PageControl1->addPage("MP3-Player");
    beschriftung(p, "Playerprogramm:", 8, 8);
    MP3Player1 = edit(p, 110, 8, 268);
    entersichert(*MP3Player1);
    Suchen = knopf(p, "Suchen", 384, 6, 72, [this] { SuchenClick(); });
    playerart = std::make_unique<ui::TPanel>(p);
    playerart->setBounds(6, 34, 454, 46);
    Windows_standard1 = radio(playerart->widget(), "MP3s mit verkn\xFCpften Programm abspielen", 6, 4, 400);
    angegebenes_programm = radio(playerart->widget(), "mit angegebenen Programm abspielen", 6, 24, 400);
    beschriftung(p, "Parameter (Hinzuf\xFCgen):", 8, 86);
    MP3PlayerParameteraddeingabe = edit(p, 150, 86, 100);
    entersichert(*MP3PlayerParameteraddeingabe);
    Paramaddspacecheck = check(p, "+ Leerzeichen", 260, 88, 120);
    beschriftung(p, "Parameter (Class):", 8, 110);
    MP3PlayerParameterclasseingabe = edit(p, 150, 110, 100);
    entersichert(*MP3PlayerParameterclasseingabe);
    Paramclassspacecheck = check(p, "+ Leerzeichen", 260, 112, 120);
    beschriftung(p, "Klassenname:", 8, 134);
    mp3playerclassname1 = edit(p, 150, 134, 150);
    beschriftung(p, "Klassenname:", 8, 158);
    mp3playerclassname2 = edit(p, 150, 158, 150);
    // A null typ gives only the number edit; the max-value row uses that. The items are added in a
    // fixed order, so index 0 is WM_USER and index 1 is WM_COMMAND. These are the only two values
    // anzeigen lets through for the stored types.
    auto befehlszeile = [&](const char* caption, std::unique_ptr<ui::TEdit>& nummer,
                            std::unique_ptr<ui::TComboBox>* typ, int top) {
        beschriftung(p, caption, 8, top);
        nummer = edit(p, 150, top, 70);
        if (!typ) return;
        beschriftung(p, "Befehl:", 232, top);
        *typ = std::make_unique<ui::TComboBox>(p, false);
        (*typ)->setBounds(280, top, 110, 21);
        (*typ)->addItem("WM_USER");
        (*typ)->addItem("WM_COMMAND");
    };
    befehlszeile("Lautst\xE4rke:", WM_Lautst_eingabe, &typ_lautstaerke, 184);
    befehlszeile("Max. Val. (100%):", WM_Lautstaerke_maxval, nullptr, 208);
    befehlszeile("Play:", WM_Play_eingabe, &typ_play, 232);
    befehlszeile("Pause:", WM_Pause_eingabe, &typ_pause, 256);
    sonbrixsoundserver_verwenden = check(p, "\xFC" "ber Sonbrix Soundserver abspielen", 8, 284, 300);
    beschriftung(p, "Server-IP:", 8, 306);
    sonbrixsoundserver_ip = edit(p, 70, 306, 120);
    beschriftung(p, "Port:", 200, 306);
    sonbrixsoundserver_port = std::make_unique<ui::TSpinEdit>(p, 1000, 65000, 1309);
    sonbrixsoundserver_port->setBounds(232, 306, 70, 21);
    sonbrixsoundserver_testen =
        knopf(p, "Verbindung testen", 310, 282, 146, [this] { sonbrixsoundserver_testenClick(); });
    sonbrixsoundserver_konvertierungen =
        knopf(p, "Pfadkonvertierung", 310, 308, 146, [this] { sonbrixsoundserver_konvertierungenClick(); });

    // ---- "Allgemein"
    p = PageControl1->addPage("Allgemein");
    beschriftung(p, "Begr\xFC\xDFungsname:", 8, 8);
    Benutzereingabe = edit(p, 110, 8, 150);
    // The greeting name is limited to 15 characters at input, so uebernehmen stores at most that.
    Benutzereingabe->setMaxLength(15);
    Systemloginverwendencheck = check(p, "System-Benutzername verwenden", 110, 34, 300);
    begruessen = check(p, "Benutzer mit Namen begr\xFC\xDF" "en", 110, 56, 300);
    logJN = check(p, "Abgespielte MP3s loggen", 8, 92, 300);
    beschriftung(p, "Log-Dateiname:", 8, 116);
    logdateiname = edit(p, 110, 116, 346);
    fastcopyakt = check(p, "Schnellkopierfunktion ( STR+K kopiert das aktuelle MP3 in den hier angegeben Zielpfad )",
                        8, 152, 452);
    beschriftung(p, "Zielverzeichnis:", 8, 176);
    fastcopyzieleingabe = edit(p, 110, 176, 346);

    // ---- "Fernsteuerung"
    p = PageControl1->addPage("Fernsteuerung");
    beschriftung(p, "Schnittstelle:", 8, 8);
    remotedeviceeingabe = edit(p, 110, 8, 200);
    beschriftung(p, "Sendedelay:", 8, 34);
    remotedelaywahl = std::make_unique<ui::TSpinEdit>(p, 0, 500, 3);
    remotedelaywahl->setBounds(110, 34, 60, 21);
    beschriftung(p, "ms", 176, 34);
    check_remoteautoinit = check(p, "automatisch beim Starten der Software aktivieren", 8, 62, 400);
    beschriftung(p, "Status:", 8, 90);
    remotestatus = std::make_unique<ui::TLabel>(p, "nicht aktiv");
    remotestatus->setBounds(110, 93, 300, 14);
    Fernsteuerung = knopf(p, "Fernsteuerung aktivieren", 8, 116, 160, [this] { FernsteuerungClick(); });
    Trace = knopf(p, "Trace", 176, 116, 80, [this] { TraceClick(); });

    // ---- "Web-MP3-Index"
    p = PageControl1->addPage("Web-MP3-Index");
    beschriftung(p, "Server IP:", 8, 8);
    server_ip_eingabe = edit(p, 110, 8, 200);
    beschriftung(p, "Benutzername:", 8, 34);
    server_user_eingabe = edit(p, 110, 34, 200);
    beschriftung(p, "Passwort:", 8, 60);
    server_pw_eingabe = edit(p, 110, 60, 200);
    // The password shows masked, but the settings keep it as plain text from the edit.
    server_pw_eingabe->setPasswordChar(true);
    autoloadIP_check = check(p, "IP automatisch aus WEB-CFG Datei laden", 8, 92, 400);
    // A click only recolours the IP edit. The IP is cleared only on save, and only while the box
    // is ticked.
    autoloadIP_check->OnClick = [this] { autoloadIP_checkMouseUp(); };
    beschriftung(p, "Web-Cfg-Link:", 8, 116);
    webcfgeingabe = edit(p, 110, 116, 346);
    beschriftung(p, "Heruntergeladene Dateien in folgendem Verzeichnis speichern:", 8, 152);
    downloadpfadeingabe = edit(p, 8, 172, 448);

    // ---- "Fader"
    p = PageControl1->addPage("Fader");
    beschriftung(p, "Playerlautst\xE4rke Faderpos au\xDF" "en:", 8, 8);
    fader_vol_aussen_eingabe = edit(p, 190, 8, 50);
    beschriftung(p, "%", 246, 8);
    beschriftung(p, "Playerlautst\xE4rke Faderpos mitte:", 8, 34);
    fader_vol_innen_eingabe = edit(p, 190, 34, 50);
    beschriftung(p, "%", 246, 34);
    beschriftung(p, "Auto-Fade-Geschwindigkeit:", 8, 60);
    fade_speed_eingabe = edit(p, 190, 60, 50);
    beschriftung(p, "(1-10)", 246, 60);

    // ---- "Pre-Player"
    p = PageControl1->addPage("Pre-Player");
    beschriftung(p, "Playerprogramm:", 8, 8);
    mp3playerpreeingabe = edit(p, 110, 8, 268);
    entersichert(*mp3playerpreeingabe);
    suchenpre = knopf(p, "Suchen", 384, 6, 72, [this] { suchenpreClick(); });
    beschriftung(p, "Parameter (Class):", 8, 34);
    MP3PlayerpreParameterclasseingabe = edit(p, 110, 34, 100);
    entersichert(*MP3PlayerpreParameterclasseingabe);
    preParamaddspacecheck = check(p, "+ Leerzeichen", 220, 36, 120);
    beschriftung(p, "Klassenname:", 8, 60);
    mp3playerpreclassnameeingabe = edit(p, 110, 60, 150);

    // ---- "Auto-Aktualisierung"
    p = PageControl1->addPage("Auto-Aktualisierung");
    autoaktualisierung_aktiv = check(p, "Auto-Aktualisierung aktivieren", 8, 8, 300);
    beschriftung(p, "Verzeichnis f\xFCr die Auto-Aktualisierung:", 8, 34);
    autoaktualisierungsverzeichnis = edit(p, 8, 54, 448);
    beschriftung(p, "Aktualisierungsintervall: ", 8, 84);
    autoaktualisierungsintervall = std::make_unique<ui::TSpinEdit>(p, 15, 3600, 60);
    autoaktualisierungsintervall->setBounds(150, 84, 70, 21);
    beschriftung(p, "s", 226, 84);
    aktualisieren = knopf(p, "jetzt aktualisieren", 8, 116, 140, [this] { aktualisierenClick(); });
    // These two lists stay hidden. autoaktualisierungszahl uses them only to count the .mp3 files
    // and the subfolders of the update folder.
    autoakt_mp3 = std::make_unique<ui::TFileListBox>(p);
    autoakt_mp3->setMask("*.mp3");
    autoakt_mp3->hide();
    autoakt_dir = std::make_unique<ui::TDirectoryListBox>(p);
    autoakt_dir->hide();

    // Wide enough for every tab in one row.
    const int breite = std::max(480, PageControl1->tabsWidth() + 8);
    setClientWidth(breite);
    setClientHeight(412);
    PageControl1->setBounds(4, 4, breite - 8, 368);
    ui::setDialogBorder(*this, false);
    setCentredOnMainWindow(true);

    // ---- below the pages
    speichern = knopf(this, "Konfig speichern", 8, 380, 140, [this] { speichernClick(); });
    restore = knopf(this, "Standard wiederherstellen", 156, 380, 160, [this] { restoreClick(); });
    // Right-aligned: left at breite - 92 with width 84 leaves the same 8-pixel margin as the page
    // control.
    Abbrechen = knopf(this, "Abbrechen", breite - 92, 380, 84, [this] { AbbrechenClick(); });

    // In this file the timer's interval is set only in uebernehmen. doautoaktualisierung switches
    // the timer off while it runs.
    autoaktualisierungstimer.OnTimer = [this] { autoaktualisierungstimerTimer(); };
}

Tsonbrixkonfig::~Tsonbrixkonfig() = default;

// ------------------------------------------------------------ fill and show

void Tsonbrixkonfig::anzeigen() {
    // Without the main window there are no settings to show, so the dialog does not open.
    if (!Mainform) return;
    TEinstellungen& e = hauptEinstellungen();

    suchverzoegerungeingabe->setText(std::to_string(e.SUCHDELAY));
    if (e.SOFORTSUCHE) automatisch->setChecked(true);
    else manuell->setChecked(true);
    eingabeloeschen->setChecked(e.SOFORTSUCHEEINGABELOESCHEN);

    // Shows name and author of the current skin before the list is rebuilt.
    skininfo(txt::trim(e.SKIN));
    // The skins folder's subfolders as a folder list shows them.
    FileListBox1->clearItems();
    // Only subfolders that can be opened are listed, sorted without regard to ASCII case. "[..]"
    // comes first, and each name is wrapped in brackets; FileListBox1Click removes the brackets
    // again.
    plat::FolderRead r = plat::readFolder(programmverzeichnis + "\\Skins", plat::EntryKind::Folders);
    std::vector<std::string> namen;
    for (const plat::FolderEntry& f : r.entries)
        if (f.openable) namen.push_back(f.name);
    std::sort(namen.begin(), namen.end(),
              [](const std::string& a, const std::string& b) { return txt::upperAscii(a) < txt::upperAscii(b); });
    FileListBox1->addItem("[..]");
    for (const std::string& n : namen) FileListBox1->addItem("[" + n + "]");

    MP3Player1->setText(e.MP3PLAYER);
    MP3PlayerParameteraddeingabe->setText(txt::trim(e.MP3PLAYERPARAMETERADD));
    MP3PlayerParameterclasseingabe->setText(txt::trim(e.MP3PLAYERPARAMETERCLASS));
    Paramaddspacecheck->setChecked(e.MP3PLAYERPARAMETERADDSPACE);
    Paramclassspacecheck->setChecked(e.MP3PLAYERPARAMETERCLASSSPACE);

    fader_vol_aussen_eingabe->setText(std::to_string(e.FADER_VOL_AUSSEN));
    fader_vol_innen_eingabe->setText(std::to_string(e.FADER_VOL_INNEN));

    WM_Lautst_eingabe->setText(std::to_string(e.WM_LAUTST));
    WM_Lautstaerke_maxval->setText(std::to_string(e.WM_LAUTST_MAXVAL));
    WM_Play_eingabe->setText(std::to_string(e.WM_PLAY));
    WM_Pause_eingabe->setText(std::to_string(e.WM_PAUSE));
    // A stored type other than 0 or 1 is reset to 0 in the settings themselves, not only in the
    // combo box. The correction therefore stays in memory even after Abbrechen.
    for (int* typ : {&e.WM_LAUTST_TYP, &e.WM_PLAY_TYP, &e.WM_PAUSE_TYP})
        if (*typ != 0 && *typ != 1) *typ = 0;
    typ_lautstaerke->setItemIndex(e.WM_LAUTST_TYP);
    typ_play->setItemIndex(e.WM_PLAY_TYP);
    typ_pause->setItemIndex(e.WM_PAUSE_TYP);

    mp3playerclassname1->setText(e.NAMEPLAYER1);
    mp3playerclassname2->setText(e.NAMEPLAYER2);

    if (e.STANDARDPLAYER) Windows_standard1->setChecked(true);
    else angegebenes_programm->setChecked(true);
    if (e.DOPPELKLICKMP3STARTEN) doppelklick_mp3_starten->setChecked(true);
    else doppelklick_mp3_hinzufuegen->setChecked(true);

    zusatzinfosladen->setChecked(e.Zusatzinfosladen);
    eigenespalte->setChecked(e.AlseigeneSpalte);
    position->setText(std::to_string(e.Spaltenposition));
    laenge->setChecked(e.Laenge);
    Version->setChecked(e.Version);
    Layer->setChecked(e.Layer);
    Modus->setChecked(e.Modus);
    Album->setChecked(e.Album);
    Bitrate->setChecked(e.Bitrate);
    Samplingrate->setChecked(e.Samplingrate);
    verzeichnis->setChecked(e.Verzeichnis);
    Datum->setChecked(e.Datum);
    Gruppe->setChecked(e.Gruppe);
    Wertung->setChecked(e.Wertung);
    TrackNr->setChecked(e.TrackNr);

    logJN->setChecked(e.Log);
    logdateiname->setText(e.Logdatei);
    Benutzereingabe->setText(e.BENUTZERNAME);
    Systemloginverwendencheck->setChecked(e.SYSTEMUSERVERWENDEN);
    begruessen->setChecked(e.BEGRUESSEN);

    // The dialog opens on the first page each time, whatever page was shown last.
    PageControl1->setActivePageIndex(0);
    fade_speed_eingabe->setText(std::to_string(e.Fade_Speed));

    remotedeviceeingabe->setText(e.REMOTEDEVICE);
    remotedelaywahl->setValue(e.REMOTEDELAY);
    check_remoteautoinit->setChecked(e.REMOTEAUTOINIT);
    // The status caption is only ever set to active here. When the port is not open, the caption
    // keeps its previous text.
    if (comport && comport->isopen()) remotestatus->setCaption("aktiv an " + e.REMOTEDEVICE);

    server_ip_eingabe->setText(e.SERVER_IP);
    server_user_eingabe->setText(e.SERVER_USER);
    server_pw_eingabe->setText(e.SERVER_PW);
    autoloadIP_check->setChecked(e.AUTOLOADIP);
    webcfgeingabe->setText(e.WEBKONFIG);
    // Same colouring as autoloadIP_checkMouseUp, so the grey matches the stored checkbox state
    // when the dialog opens.
    server_ip_eingabe->setFillColor(autoloadIP_check->checked() ? kButtonface : kWeissKonfig);
    downloadpfadeingabe->setText(e.DOWNLOADDIR);

    mp3playerpreeingabe->setText(e.MP3PLAYERPRE);
    MP3PlayerpreParameterclasseingabe->setText(e.MP3PLAYERPREPARAMETERCLASS);
    preParamaddspacecheck->setChecked(e.PREPARAMETERADDSPACE);
    mp3playerpreclassnameeingabe->setText(e.MP3PLAYERPRECLASSNAME);

    autoaktualisierung_aktiv->setChecked(e.autoaktualisierung_aktiv);
    autoaktualisierungsintervall->setValue(e.autoaktualisierung_intervall);
    autoaktualisierungsverzeichnis->setText(e.autoaktualisierung_verzeichnis);

    sonbrixsoundserver_verwenden->setChecked(e.soundserver_verwenden);
    sonbrixsoundserver_ip->setText(e.soundserver_ip);
    sonbrixsoundserver_port->setValue(e.soundserver_port);

    // The path conversion dialog may not exist. Its fields are filled only when it does, and
    // uebernehmen reads them back under the same test.
    if (pfadkonvertierung) {
        pfadkonvertierung->von1->setText(e.pconv_v1);
        pfadkonvertierung->von2->setText(e.pconv_v2);
        pfadkonvertierung->von3->setText(e.pconv_v3);
        pfadkonvertierung->zu1->setText(e.pconv_n1);
        pfadkonvertierung->zu2->setText(e.pconv_n2);
        pfadkonvertierung->zu3->setText(e.pconv_n3);
    }

    fastcopyakt->setChecked(e.FASTCOPY_aktiv);
    fastcopyzieleingabe->setText(e.FASTCOPY_Ziel);

    // Blocks until one of the handlers calls Close. Until then, the timer and the buttons run
    // while the dialog is open.
    ShowModal();
}

// ------------------------------------------------------------ save

bool Tsonbrixkonfig::eingabenpruefen() {
    // These two warnings do not stop the save. Every check further down returns false after its
    // message, so the first failing field ends the check.
    if (angegebenes_programm->checked()) {
        if (txt::blankOnly(MP3PlayerParameteraddeingabe->text()))
            warnung("Kein Parameter \"MP3 Hinzuf\xFCgen\" eingetragen");
        if (txt::blankOnly(MP3Player1->text())) warnung("Es wurde kein MP3Player eingetragen");
    }

    const ui::TCheckBox* zwoelf[] = {laenge.get(), Version.get(),  Layer.get(), Modus.get(),
                                     Bitrate.get(), Samplingrate.get(), verzeichnis.get(), Album.get(),
                                     Datum.get(), Gruppe.get(), Wertung.get(), TrackNr.get()};
    // With none of the twelve info boxes ticked, the master box is unticked here, before any later
    // check can fail. That changes the control, not the settings.
    if (std::none_of(std::begin(zwoelf), std::end(zwoelf), [](const ui::TCheckBox* c) { return c->checked(); }))
        zusatzinfosladen->setChecked(false);

    // A delay that holds no number at all is a slip, not a wish for 1 ms;
    // an empty one still searches at once.
    const std::string delay = txt::trim(suchverzoegerungeingabe->text());
    // Only the first character is tested: "12x" passes and uebernehmen later stores 12, while
    // "x12" is refused.
    if (!delay.empty() && !(delay[0] >= '0' && delay[0] <= '9')) {
        information("\"Suchverz\xF6gerung\" muss numerisch sein!");
        return false;
    }

    int v = 0;
    // v is shared with the later checks. An empty field passes and keeps the old setting, because
    // uebernehmen assigns only when eingabezahl succeeds. " 50" passes because leading blanks are
    // skipped; "101" and "-1" are refused.
    auto prozent = [&](const ui::TEdit& eingabe, const char* feld) {
        const std::string t = eingabe.text();
        if (t.empty() || (eingabezahl(t, v) && v >= 0 && v <= 100)) return true;
        information(std::string("\"") + feld + "\" muss zwischen 0 und 100 % liegen!");
        return false;
    };
    if (!prozent(*fader_vol_aussen_eingabe, "Playerlautst\xE4rke Faderpos au\xDF" "en")) return false;
    if (!prozent(*fader_vol_innen_eingabe, "Playerlautst\xE4rke Faderpos mitte")) return false;

    const std::pair<const ui::TEdit*, const char*> nummern[] = {
        {WM_Lautst_eingabe.get(), "Befehl (Lautst\xE4rke)"},
        {WM_Lautstaerke_maxval.get(), "Max. Val. (100%)"},
        {WM_Play_eingabe.get(), "Befehl (Play)"},
        {WM_Pause_eingabe.get(), "Befehl (Pause)"},
    };
    // These numbers get no range check, so a negative message number passes.
    for (const auto& [eingabe, feld] : nummern) {
        const std::string t = eingabe->text();
        if (t.empty() || eingabezahl(t, v)) continue;
        information(std::string("\"") + feld + "\" muss numerisch sein!");
        return false;
    }

    const std::string fs = fade_speed_eingabe->text();
    // Empty keeps the old speed; "0" or "11" are refused.
    if (!fs.empty() && !(eingabezahl(fs, v) && v >= 1 && v <= 10)) {
        information("\"Auto-Fade-Geschwindigkeit\" muss numerisch u. zwischen 1-10 sein!");
        return false;
    }

    // Only blank text is refused; any other text counts as a link.
    if (autoloadIP_check->checked() && txt::blankOnly(webcfgeingabe->text())) {
        warnung("Wenn Sie \"IP automatisch laden\" ausw\xE4hlen, m\xFCssen Sie auch den Web-Link zur Konfig-Datei "
                "angeben!");
        return false;
    }

    const std::string dl = downloadpfadeingabe->text();
    // Unlike the other fields, an empty download folder is refused outright.
    if (dl.empty()) {
        warnung("Es muss ein Downloadverzeichnis angegeben werden!");
        return false;
    }
    // Checked in the same form that uebernehmen stores, trimmed and without one trailing
    // backslash.
    if (!TMainform::Fileexists2(ohneSchlussstrich(txt::trim(dl)))) {
        warnung("Downloadverzeichnis existiert nicht!");
        return false;
    }
    return true;
}

// Does no checks of its own and relies on eingabenpruefen having passed. Besides filling the
// settings, it applies the column width, the volume knob, the player parameter and the timer
// interval at once.
void Tsonbrixkonfig::uebernehmen() {
    TEinstellungen& e = hauptEinstellungen();
    TMainform& m = *Mainform;

    e.SOFORTSUCHE = automatisch->checked();
    e.SOFORTSUCHEEINGABELOESCHEN = eingabeloeschen->checked();
    // An empty delay reads as 0 and is stored as 1; "300" is stored as 300.
    e.SUCHDELAY = fuehrendezahl(suchverzoegerungeingabe->text());
    if (e.SUCHDELAY == 0) e.SUCHDELAY = 1;

    e.MP3PLAYER = MP3Player1->text();
    e.STANDARDPLAYER = Windows_standard1->checked();
    e.MP3PLAYERPARAMETERADD = txt::trim(MP3PlayerParameteraddeingabe->text());
    e.MP3PLAYERPARAMETERCLASS = txt::trim(MP3PlayerParameterclasseingabe->text());
    e.MP3PLAYERPARAMETERADDSPACE = Paramaddspacecheck->checked();
    e.MP3PLAYERPARAMETERCLASSSPACE = Paramclassspacecheck->checked();
    // The stored parameter ends with exactly one blank when its box is ticked. anzeigen trims that
    // blank off for display, and the checkbox restores it on the next save.
    if (e.MP3PLAYERPARAMETERADDSPACE) e.MP3PLAYERPARAMETERADD += " ";
    if (e.MP3PLAYERPARAMETERCLASSSPACE) e.MP3PLAYERPARAMETERCLASS += " ";

    // Column 0 gets the grid width minus this value: a 600-pixel grid and a position of 150 give
    // 450. An empty position gives 0 and the full width.
    e.Spaltenposition = fuehrendezahl(position->text());
    m.Stringgrid1->setColWidth(0, m.Stringgrid1->width() - e.Spaltenposition);

    e.Zusatzinfosladen = zusatzinfosladen->checked();
    e.AlseigeneSpalte = eigenespalte->checked();
    e.Laenge = laenge->checked();
    e.Version = Version->checked();
    e.Layer = Layer->checked();
    e.Modus = Modus->checked();
    e.Album = Album->checked();
    e.Bitrate = Bitrate->checked();
    e.Samplingrate = Samplingrate->checked();
    e.Verzeichnis = verzeichnis->checked();
    e.Datum = Datum->checked();
    e.Gruppe = Gruppe->checked();
    e.Wertung = Wertung->checked();
    e.TrackNr = TrackNr->checked();
    e.Log = logJN->checked();
    e.Logdatei = logdateiname->text();
    e.SYSTEMUSERVERWENDEN = Systemloginverwendencheck->checked();
    e.BENUTZERNAME = Benutzereingabe->text();
    e.BEGRUESSEN = begruessen->checked();
    e.DOPPELKLICKMP3STARTEN = doppelklick_mp3_starten->checked();
    e.NAMEPLAYER1 = mp3playerclassname1->text();
    e.NAMEPLAYER2 = mp3playerclassname2->text();

    // Checked before: every filled number is valid here.
    int v = 0;
    // The volume knob is refreshed only when the outer volume parsed. An empty field keeps the old
    // value and leaves the knob alone.
    if (eingabezahl(fader_vol_aussen_eingabe->text(), v)) {
        e.FADER_VOL_AUSSEN = v;
        m.lautstaerkeknopfsetzen();
    }
    if (eingabezahl(fader_vol_innen_eingabe->text(), v)) e.FADER_VOL_INNEN = v;
    if (eingabezahl(WM_Lautst_eingabe->text(), v)) e.WM_LAUTST = v;
    if (eingabezahl(WM_Lautstaerke_maxval->text(), v)) e.WM_LAUTST_MAXVAL = v;
    if (eingabezahl(WM_Play_eingabe->text(), v)) e.WM_PLAY = v;
    if (eingabezahl(WM_Pause_eingabe->text(), v)) e.WM_PAUSE = v;
    // An itemIndex of -1 (nothing chosen) is stored as 0.
    e.WM_LAUTST_TYP = std::max(0, typ_lautstaerke->itemIndex());
    e.WM_PLAY_TYP = std::max(0, typ_play->itemIndex());
    e.WM_PAUSE_TYP = std::max(0, typ_pause->itemIndex());
    if (eingabezahl(fade_speed_eingabe->text(), v)) e.Fade_Speed = v;

    // The new class names and volumes reach running players at once.
    if (faderbereit) {
        // Rebuilt as class parameter, the active player's name in quotes, and a blank: class "-c "
        // and name "P1" give -c "P1" followed by a blank.
        playerparameter =
            e.MP3PLAYERPARAMETERCLASS + "\"" + (player1aktiv ? e.NAMEPLAYER1 : e.NAMEPLAYER2) + "\" ";
        m.remotevolume(m.faderpos());
    }

    e.REMOTEDEVICE = remotedeviceeingabe->text();
    e.REMOTEAUTOINIT = check_remoteautoinit->checked();
    e.REMOTEDELAY = remotedelaywahl->value();

    // With automatic loading, the address comes from the web configuration file, so the stored IP
    // is emptied and the edit shows that.
    if (autoloadIP_check->checked()) server_ip_eingabe->setText("");
    e.SERVER_IP = server_ip_eingabe->text();
    e.SERVER_USER = server_user_eingabe->text();
    e.SERVER_PW = server_pw_eingabe->text();
    e.AUTOLOADIP = autoloadIP_check->checked();
    e.WEBKONFIG = webcfgeingabe->text();

    e.DOWNLOADDIR = ohneSchlussstrich(txt::trim(downloadpfadeingabe->text()));

    e.MP3PLAYERPRE = mp3playerpreeingabe->text();
    e.MP3PLAYERPREPARAMETERCLASS = MP3PlayerpreParameterclasseingabe->text();
    e.PREPARAMETERADDSPACE = preParamaddspacecheck->checked();
    e.MP3PLAYERPRECLASSNAME = mp3playerpreclassnameeingabe->text();

    e.autoaktualisierung_aktiv = autoaktualisierung_aktiv->checked();
    e.autoaktualisierung_intervall = autoaktualisierungsintervall->value();
    e.autoaktualisierung_verzeichnis = autoaktualisierungsverzeichnis->text();
    // The setting is in seconds and the timer in milliseconds: 60 becomes 60000.
    autoaktualisierungstimer.setInterval(e.autoaktualisierung_intervall * 1000);

    e.soundserver_verwenden = sonbrixsoundserver_verwenden->checked();
    e.soundserver_ip = sonbrixsoundserver_ip->text();
    e.soundserver_port = sonbrixsoundserver_port->value();

    if (pfadkonvertierung) {
        e.pconv_v1 = pfadkonvertierung->von1->text();
        e.pconv_v2 = pfadkonvertierung->von2->text();
        e.pconv_v3 = pfadkonvertierung->von3->text();
        e.pconv_n1 = pfadkonvertierung->zu1->text();
        e.pconv_n2 = pfadkonvertierung->zu2->text();
        e.pconv_n3 = pfadkonvertierung->zu3->text();
    }

    e.FASTCOPY_aktiv = fastcopyakt->checked();
    // Not trimmed before the backslash is removed, so a blank after a final backslash keeps that
    // backslash.
    e.FASTCOPY_Ziel = ohneSchlussstrich(fastcopyzieleingabe->text());
}

void Tsonbrixkonfig::speichernClick() {
    if (!Mainform) return;
    // Every check runs before anything is taken over: a save that stops at
    // a check leaves the settings as they were, so that no later save (the
    // close button's) writes entries that the user then cancelled.
    if (!eingabenpruefen()) return;
    uebernehmen();
    // A failed write reaches the default error handler; the dialog stays.
    Mainform->Konfigspeichern();
    // Focus returns to the main window's grid once the dialog is closed.
    Close();
    Mainform->Stringgrid1->setFocus();
}

void Tsonbrixkonfig::AbbrechenClick() { Close(); }

void Tsonbrixkonfig::restoreClick() {
    // Nothing is deleted unless the user answers OK.
    if (ui::messageDlg("Achtung: Ihre aktuelle Konfiguration wird jetzt gel\xF6scht!", ui::MsgType::Confirmation,
                       ui::mbOKCancel) != ui::mrOk)
        return;
    if (plat::deleteFile(Mainform->iniName())) {
        // Also a close while the message shows must not write it again.
        Mainform->konfigverworfen = true;
        information("Originalkonfiguration wurde wiederhergestellt !\n\r\n\rBitte Anwendung neu starten !");
        // Without the stop: it would write the file again.
        ui::haltApplication(0);
    }
    ui::messageDlg("Fehler beim L\xF6schen der Datei 'Sonbrix.ini' \n\rBitte Anwendung schlie\xDF" "en und Datei "
                   "manuell l\xF6schen",
                   ui::MsgType::Error, ui::mbOK);
}

// ------------------------------------------------------------ skins

void Tsonbrixkonfig::FileListBox1Click() {
    // "[Name]" has its brackets blanked out and is then trimmed to "Name". "[..]" gives "..",
    // which leaves SKIN unchanged, so the current skin is simply loaded again. Trimming also drops
    // blanks at either end of a folder name.
    const int i = FileListBox1->itemIndex();
    if (i < 0 || !Mainform) return;
    std::string s = FileListBox1->item(i);
    if (!s.empty()) {
        s.front() = ' ';
        s.back() = ' ';
    }
    s = txt::trim(s);
    TEinstellungen& e = hauptEinstellungen();
    // Skin info, main window and album explorer are refreshed in this order, right away, without
    // waiting for a save.
    if (s != ".." && s != ".") e.SKIN = s;
    skininfo(e.SKIN);
    Mainform->skinladen();
    if (AlbenExplorer) AlbenExplorer->setskin();
}

void Tsonbrixkonfig::skininfo(const std::string& skin) {
    // Name and author come from the Skin section of skin.ini. The defaults used are the bracketed
    // folder name and "unbekannt", and without the file the caption is "--".
    const std::string ini = programmverzeichnis + "\\Skins\\" + skin + "\\skin.ini";
    if (TMainform::Fileexists2(ini)) {
        plat::IniFile f(ini);
        skinname->setCaption(f.readString("Skin", "Name", "[" + skin + "]"));
        skinersteller->setCaption(f.readString("Skin", "Ersteller", "unbekannt"));
    } else {
        skinname->setCaption("[" + skin + "]");
        skinersteller->setCaption("--");
    }
    // The widths are set back to 160 after every caption change.
    skinname->setWidth(160);
    skinersteller->setWidth(160);
}

// ------------------------------------------------------------ program search

namespace {
void programmsuchen(ui::TEdit& eingabe) {
    // With the edit empty, the button does nothing and no dialog opens. Otherwise the dialog
    // starts in the folder of the current entry, and the edit changes only when a file is chosen.
    if (eingabe.text().empty()) return;
    std::string datei;
    if (ui::openFileDialog("", "Programme (*.exe)|*.exe|Alle Dateien (*.*)|*.*",
                           TMainform::FilePath2path(eingabe.text()), datei))
        eingabe.setText(datei);
}
} // namespace

void Tsonbrixkonfig::SuchenClick() { programmsuchen(*MP3Player1); }
void Tsonbrixkonfig::suchenpreClick() { programmsuchen(*mp3playerpreeingabe); }

// ------------------------------------------------------------ serial terminal

void Tsonbrixkonfig::FernsteuerungClick() {
    // Device and delay go into the settings before fernsteuerunginit, so activation uses the
    // values in the edits. They stay in the settings even if the dialog is then cancelled.
    if (!Mainform || !remoteunit) return;
    TEinstellungen& e = hauptEinstellungen();
    e.REMOTEDEVICE = remotedeviceeingabe->text();
    e.REMOTEDELAY = remotedelaywahl->value();
    remoteunit->fernsteuerunginit();
}

void Tsonbrixkonfig::TraceClick() {
    if (!remoteunit) return;
    ui::TStringGrid& g = *remoteunit->StringGrid1;
    // Resets the trace grid to a header row and one empty row.
    g.setRowCount(2);
    g.setCell(0, 0, "Aktion");
    g.setCell(1, 0, "Daten");
    g.setCell(0, 1, "");
    g.setCell(1, 1, "");
    // Above this modal dialog and usable beside it; a plain Show first would
    // leave it a window that the modal dialog blocks.
    remoteunit->placeOnScreen();
    ui::showAboveModal(remoteunit);
}

// Only the colour follows the box here; the IP text is kept until a save.
void Tsonbrixkonfig::autoloadIP_checkMouseUp() {
    server_ip_eingabe->setFillColor(autoloadIP_check->checked() ? kButtonface : kWeissKonfig);
}

// ------------------------------------------------------------ sound server

void Tsonbrixkonfig::sonbrixsoundserver_testenClick() {
    if (!Mainform || !ipcom) return;
    Mainform->Debug("Konfigmen\xFC: Testverbindung zu Sonbrix Soundserver aufbauen");
    TEinstellungen& e = hauptEinstellungen();
    const std::string ip = sonbrixsoundserver_ip->text();
    const int port = sonbrixsoundserver_port->value();
    // A connection held to the address before would answer for the old one.
    if (ip != e.soundserver_ip || port != e.soundserver_port) ipcom->clientclose();
    // The address is written into the settings before the test, and it stays there even when the
    // dialog is cancelled.
    e.soundserver_ip = ip;
    e.soundserver_port = port;

    // Success needs the answer to equal handshakenummer as text.
    const int antwort = Mainform->doipcom("0", true);
    if (std::to_string(antwort) != handshakenummer) {
        warnung("     Fehlgeschlagen !   ");
        return;
    }
    ui::TListBox& daten = *ipcom->daten;
    // The reply list needs at least four lines. The third line must begin with a version of at
    // least 1.0, and the fourth is shown as the server's name.
    if (daten.count() < 4) {
        warnung("Der Sonbrix Soundserver konnte auf der angegebenen Adresse/Port nicht gefunden werden (1) !");
        return;
    }
    if (txt::leadingDecimal(daten.item(2)) < 1.0) {
        warnung(std::string("Versionskonflikt: Bitte laden Sie sich den aktuellsten Sonbrix Soundserver von ") +
                kDownloadseite + " herunter !");
        return;
    }
    information("Verbindung wurde erfolgreich hergestellt zu:\n\r\"" + daten.item(3) + "\"");
}

void Tsonbrixkonfig::sonbrixsoundserver_konvertierungenClick() {
    // Changes made there reach the settings only through uebernehmen on the next save.
    if (pfadkonvertierung) pfadkonvertierung->ShowModal();
}

// ------------------------------------------------------------ automatic index update

void Tsonbrixkonfig::autoaktualisierungstimerTimer() {
    // Ticks do nothing while automatic updating is off. doautoaktualisierung turns that setting
    // off itself when the folder is missing.
    if (!Mainform || !hauptEinstellungen().autoaktualisierung_aktiv) return;
    // Not while a modal dialog, the status window of a long operation or
    // another program has the focus.
    if (!Mainform->isEnabled() || !Mainform->isActiveWindow()) return;
    doautoaktualisierung();
}

void Tsonbrixkonfig::aktualisierenClick() { doautoaktualisierung(); }

// Counts .mp3 files plus subfolders plus 1: 40 files and 3 folders give 44, and an empty folder
// gives 1. Only the total is compared, so adding one file and removing another at the same time
// goes unnoticed.
int Tsonbrixkonfig::autoaktualisierungszahl() {
    autoakt_dir->setDirectory(hauptEinstellungen().autoaktualisierung_verzeichnis, *autoakt_mp3);
    // Relies on the folder list filling autoakt_mp3 when setDirectory is called with it.
    return autoakt_mp3->count() + static_cast<int>(autoakt_dir->subfolders().size()) + 1;
}

void Tsonbrixkonfig::doautoaktualisierung() {
    if (!Mainform) return;
    // Stopped first so that no tick starts a second run while a message box or the index creation
    // is open.
    autoaktualisierungstimer.setEnabled(false);
    TEinstellungen& e = hauptEinstellungen();
    const std::string ordner = e.autoaktualisierung_verzeichnis;
    // A missing folder turns automatic updating off and returns with the timer left stopped.
    if (!plat::directoryExists(ordner)) {
        warnung("Autoaktualisierung: das von Ihnen angegebene Verzeichnis ist ung\xFCltig!\n\r"
                "Die Autoaktualisierung wurde deaktiviert!");
        e.autoaktualisierung_aktiv = false;
        return;
    }
    Mainform->Debug("Autoaktualisierung: Verzeichnis \"" + ordner + "\" \xFC" "berpr\xFC" "fen");
    const int anzahl = autoaktualisierungszahl();
    // For example, stored 43 and counted 44 leads to the question. Equal counts skip straight to
    // re-enabling the timer, without writing the configuration.
    if (anzahl != e.autoaktualisierung_anz) {
        const bool ja =
            ui::messageDlg("Achtung, die Anzahl der Dateien/Verzeichnisse im Auto-Aktualisierungsverzeichnis hat "
                           "sich ge\xE4ndert!\n\rWollen Sie den MP3-Index \"Autoload\" jetzt aktualisieren?",
                           ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes;
        if (!ja) {
            // Asked again only when the count changes once more.
            e.autoaktualisierung_anz = anzahl;
        } else {
            Mainform->Debug("Autoaktualisierung durchf\xFChren: vorbereiten.");
            // As before "Erstellen": the reader walks result rows that the
            // creation clears.
            if (getlengththread) getlengththread->anhalten();
            // The order matters: the index dialog is prepared first, then the folder chooser is
            // pointed at the folder and reads it in, and only then does doerstellen build the
            // index.
            mp3indexerstellen->anzeigen(false);
            mp3indexerstellen->indexname->setText("Autoload");
            mp3indexerstellen->Norm_mp3index->setChecked(true);
            Mainform->Debug("Autoaktualisierung durchf\xFChren: Verzeichnis einlesen.");
            Tverzeichniswahl& wahl = *verzeichniswahl;
            wahl.alle->setEnabled(true);
            wahl.DirectoryListBox1->setDirectory(ordner);
            wahl.FileListBox1->setDirectory(ordner);
            wahl.FileListBox1->update();
            wahl.einlesen();
            Mainform->Debug("Autoaktualisierung durchf\xFChren: MP3-Index \"Autoload\" erstellen.");
            // The count is stored once the creation ran to its end, also
            // without an entry (an empty folder); after an abort or a failure
            // the next check offers the update again.
            if (mp3indexerstellen->doerstellen(false) != Tmp3indexerstellen::Ende::Abgebrochen)
                e.autoaktualisierung_anz = anzahl;
            // The next search reads the chosen index anew, not the list
            // loaded before (another index, or the old Autoload).
            Mainform->loescheliste();
        }
        // Writes the configuration after either answer, keeping the stored count or its unchanged
        // value.
        Mainform->Konfigspeichern();
    }
    // The timer runs again only while updating is still on.
    if (e.autoaktualisierung_aktiv) autoaktualisierungstimer.setEnabled(true);
}
