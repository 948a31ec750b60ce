// The main window's life cycle: creation step, start sequence, the enabling
// and quit timers, and the stop.
#include "app/mainunit.h"

#include "app/albenexplorer_unit.h"
#include "app/debugframe_unit.h"
#include "app/einfuehrung_unit.h"
#include "app/logo_animation_unit.h"
#include "app/maininfo_unit.h"
#include "app/meldeform_unit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "links/comunit.h"
#include "links/downloadunit_unit.h"
#include "links/ipcom/ipcom_unit.h"
#include "links/remoteunit_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "mp3info/getlength.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/user.h"
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <QApplication>
#include <QTableView>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

// The version string is shown in the title label, in the mail sender name and in the
// introduction's version line.
const std::string programmversion = "3.52a";
// This is set in FormCreate, so paths built from it, such as defaultPlayer, are valid only after
// that call.
std::string programmverzeichnis;
std::string programmdatum;
// These flags are read at the end of starttimerTimer to arm the matching one-shot start timers.
bool einfuehrungzeigen = false;
bool debugzeigen = false;
bool feedbackzeigen = false;
// starttimerTimer sets this flag, and MainformenabledtimerTimer reads it once and clears it.
bool startfokus = false;
bool player1aktiv = true;
// The object is created in FormCreate, deleted in the destructor, and stopped through anhalten
// before a move and at close.
Getlength* getlengththread = nullptr;
std::vector<std::string> kommandozeile;
TMainform* Mainform = nullptr;

std::string defaultPlayer() { return programmverzeichnis + "\\Sonbrix_Player"; }

namespace {
// std::nearbyint rounds in the current rounding mode, which is to nearest with ties to even by
// default: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
} // namespace

// The constructor only builds the controls and wires the timers; settings, folder checks and the
// start sequence follow in FormCreate and starttimerTimer.
TMainform::TMainform() : ui::TForm("Mainform", "Sonbrix") {
    setBorderless(true);
    resize(535, 350);
    // The other windows open on this window's screen.
    ui::setMainWindow(this);

    Titellabel = std::make_unique<ui::TLabel>(this);
    Titellabel->setBounds(8, 4, 300, 18);

    mp3indexwahl = std::make_unique<ui::TComboBox>(this, false);
    mp3indexwahl->setBounds(8, 28, 380, 22);
    check_alle = std::make_unique<ui::TCheckBox>(this, "alle");
    check_alle->setBounds(396, 28, 60, 22);
    Suchbegriffeingabe = std::make_unique<ui::TComboBox>(this, true);
    Suchbegriffeingabe->setStyle(ui::TComboBox::csSimple);
    Suchbegriffeingabe->setBounds(8, 56, 519, 22);

    Stringgrid1 = std::make_unique<ui::TStringGrid>(2, 1);
    Stringgrid1->createView(this)->setGeometry(8, 84, 519, 226);
    // This grid has no view and is read by the row of Stringgrid1, as the fast copy reads the file
    // path from column 0 at Stringgrid1's current row.
    StringGrid2 = std::make_unique<ui::TStringGrid>(3, 1);
    // Every search empties and refills the two result lists.
    Stringgrid1->keepRowStorage(true);
    StringGrid2->keepRowStorage(true);
    // The backup grid does not keep its row storage, so clearstringgrid replaces it rather than
    // emptying it.
    backupgrid = std::make_unique<ui::TStringGrid>(4, 1);

    bittewarten = std::make_unique<ui::TPanel>(this);
    bittewarten->setBounds(0, 0, 121, 118);
    bittewartenlabel = std::make_unique<ui::TLabel>(bittewarten->widget(), "Bitte warten...");
    bittewartenlabel->setBounds(20, 94, 96, 18);
    // The two cup pictures lie on the same spot, and Kaffeeanimation shows only one of them at a
    // time.
    I_Kaffeetasse_1 = std::make_unique<ui::TImage>(bittewarten->widget());
    I_Kaffeetasse_1->setBounds(30, 8, 60, 80);
    I_Kaffeetasse_2 = std::make_unique<ui::TImage>(bittewarten->widget());
    I_Kaffeetasse_2->setBounds(30, 8, 60, 80);
    I_Kaffeetasse_2->hide();
    bittewarten->hide();

    suchelementeanlegen();
    abspielelementeanlegen();
    sortierelementeanlegen();
    ergebnisbefehleanlegen();

    i_volume_hintergrund = std::make_unique<ui::TImage>(this);
    i_volume_hintergrund->setBounds(500, 150, 16, 120);
    i_volume_fader = std::make_unique<ui::TImage>(this);
    i_volume_fader->setBounds(500, 150, 16, 12);
    skinelementeanlegen();
    mixerelementeanlegen();
    infoelementeanlegen();

    // The timers are only wired here; each is enabled later by the start sequence or by an early
    // stop.
    starttimer.OnTimer = [this] { starttimerTimer(); };
    Starttimer_einfuehrung.OnTimer = [this] { Starttimer_einfuehrungTimer(); };
    Starttimer_debug.OnTimer = [this] { Starttimer_debugTimer(); };
    Starttimer_feedback.OnTimer = [this] { Starttimer_feedbackTimer(); };
    Mainformenabledtimer.OnTimer = [this] { MainformenabledtimerTimer(); };
    sofortBeendentimer.OnTimer = [this] { sofortBeendentimerTimer(); };
}

TMainform::~TMainform() {
    delete getlengththread;
    getlengththread = nullptr;
}

std::string programmverzeichnisErmitteln() {
    // Without arguments the folder is the program's own. Otherwise it is the first argument after
    // the program name, since main stores argv from index 1: "/opt/sb/" becomes "\opt\sb", and a
    // lone "\" is kept.
    if (kommandozeile.empty()) return TMainform::FilePath2path(plat::programFolder() + "\\SONBRIX.EXE");
    std::string dir = kommandozeile[0];
    for (char& c : dir)
        if (c == '/') c = '\\';
    // Every file name is built as folder + "\name".
    while (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
    return dir;
}

void TMainform::FormCreate() {
    // The window stays disabled until MainformenabledtimerTimer enables it once the start sequence
    // has armed that timer.
    setEnabled(false);
    Tremoteunit::remotefirst();

    programmverzeichnis = programmverzeichnisErmitteln();

    // The program file "SONBRIX.EXE" is the built binary "Sonbrix" here.
    std::string exe = programmverzeichnis + "\\SONBRIX.EXE";
    // The fallback is taken only when no "SONBRIX.EXE" exists and "Sonbrix" is a regular file.
    if (!Fileexists2(exe) && plat::isRegularFile(programmverzeichnis + "\\Sonbrix")) exe = programmverzeichnis + "\\Sonbrix";
    // The file age is read as a DOS date-time and printed as day, month and year; without a
    // program file the date stays empty.
    if (Fileexists2(exe)) programmdatum = plat::dosToDdMmYyyy(static_cast<uint32_t>(fileage2(exe)));
    else programmdatum.clear();

    // Any missing subfolder stops the start. The end goes through sofortBeendentimer, so it
    // happens from the message loop after FormCreate has returned.
    for (const char* sub : {"\\Skins", "\\download", "\\Playlists", "\\DOC", "\\Konfigs"}) {
        if (!plat::directoryExists(programmverzeichnis + sub)) {
            ui::messageDlg("Sonbrix wurde nicht vollst\xE4ndig installiert!\n\r\n\r" + programmverzeichnis,
                           ui::MsgType::Error, ui::mbOK);
            sofortBeendentimer.setEnabled(true);
            return;
        }
    }

    getlengththread = new Getlength();
    player1aktiv = true;
    Titellabel->setCaption("Sonbrix Ver. " + programmversion);

    // The skin pictures have no parent, and the first two serve as the checkbox pictures, so the
    // array must hold at least two entries.
    for (auto& b : skinbilder) b = std::make_unique<ui::TImage>(nullptr);
    checkboxbild_1 = skinbilder[0].get();
    checkboxbild_2 = skinbilder[1].get();

    if (!Konfigladen()) {
        ui::messageDlg("Sonbrix.INI konnte nicht gelesen/geschreiben werden,\n\rSonbrix wird beendet!",
                       ui::MsgType::Warning, ui::mbOK);
        sofortBeendentimer.setEnabled(true);
        return;
    }
    skinladen();
    setEnabled(false);
    starttimer.setEnabled(true);
}

// The result is the knob's distance from the bottom of the track in percent. With track top 150,
// track height 120 and knob height 12, the span is 108: a knob top of 150 gives 100, 258 gives 0
// and 204 gives 54*100/108 = 50. A span of zero or less returns 100.
int TMainform::volumefaderpos() const {
    const ui::TImage& track = *i_volume_hintergrund;
    const ui::TImage& knob = *i_volume_fader;
    int span = track.height() - knob.height();
    if (span <= 0) return 100;
    return roundHalfEven(static_cast<double>(track.top() + track.height() - knob.height() - knob.top()) * 100.0 /
                         span);
}

// The knob starts at the top, which is 100 percent, and moves down one pixel at a time until its
// position is at or below the setting or it reaches the bottom. A setting of 50 stops it at top
// 204 in the example above.
void TMainform::lautstaerkeknopfsetzen() {
    i_volume_fader->setTop(i_volume_hintergrund->top());
    if (einstellungen.FADER_VOL_AUSSEN < 100) {
        const int bottom = i_volume_hintergrund->top() + i_volume_hintergrund->height() - i_volume_fader->height();
        while (volumefaderpos() > einstellungen.FADER_VOL_AUSSEN && i_volume_fader->top() < bottom)
            i_volume_fader->setTop(i_volume_fader->top() + 1);
    }
}

void TMainform::starttimerTimer() {
    // This is a one-shot timer that disables itself first, so the long start sequence below runs
    // only once.
    starttimer.setEnabled(false);
    if (einstellungen.ALBENEXPLORER && AlbenExplorer) AlbenExplorer->anzeigen();

    lautstaerkeknopfsetzen();

    ui::processMessages();
    repaint();
    splashstart_ = plat::monotonicMs();

    auto status = [](const std::string& text) {
        ui::TLabel& l = *Logo_animation->Info_label;
        l.setCaption(text);
        // The status line is centred on the 400-pixel splash: a width of 120 gives a left of 140.
        l.setLeft(roundHalfEven(200 - l.width() / 2.0));
        l.repaint();
    };
    status("Sonbrix wird geladen: Startup");
    kaffeezustand_ = 1;
    kaffeezeit_ = plat::monotonicMs();
    // The height of 400 hides the greeting strip. The loop makes 23 counted steps: step 0 shows
    // the window, and steps 1 to 22 show the frames. Calls that come within 864 microseconds are
    // skipped by animation, so the loop spins until each step counts.
    Logo_animation->setClientHeight(400);
    Logo_animation->framecounter = 0;
    while (Logo_animation->framecounter < 23) Logo_animation->animation();
    repaint();

    if (einstellungen.BEGRUESSEN) {
        std::string name = einstellungen.SYSTEMUSERVERWENDEN ? Benutzername() : einstellungen.BENUTZERNAME;
        ui::TLabel& g = *Logo_animation->startmessage;
        g.setFontColor(0x01, 0x33, 0x7F);
        g.setCaption("Hallo " + name + "!");
        g.setLeft(roundHalfEven(200 - g.width() / 2.0));
        // Only the greeting opens the 50-pixel strip below the picture.
        Logo_animation->setClientHeight(450);
    }

    status("Sonbrix wird geladen: System-Initalisierung (1)");
    bittewarten->setLeft(roundHalfEven(width() / 2.0 - bittewarten->width() / 2.0));
    bittewarten->setTop(roundHalfEven(height() / 2.0 - bittewarten->height() / 2.0 + 25));
    bittewarten->show();
    bittewarten->bringToFront();
    Logo_animation->repaint();
    repaint();
    bittewarten->repaint();

    status("Sonbrix wird geladen: Einlesen der Sonbrix-Indexdatei(en)");
    plat::IniFile ini(iniName());
    // The flag is written false before the load and true after it. A start that ends during
    // SucheMP3 leaves it false, so the next start skips loading and warns. The later write lets
    // the start after that try to load again.
    if (ini.readBool("KONFIG", "INDEXGELADEN", true)) {
        ini.writeBool("KONFIG", "INDEXGELADEN", false);
        SucheMP3();
        suchverfahrenanzeige();
    } else {
        const std::string warnung =
            "Beim letzten Start ist ein Problem beim laden der MP3-Index-Dateien aufgetreten!\n\r"
            "M\xF6glicherweise sind die Index-Dateien besch\xE4" "digt!\n\r"
            "Bitte erstellen Sie diese mit genau dieser Sonbrix-Version neu um das Problem zu l\xF6sen!\n\r"
            "[Button \"erst\"]\n\r"
            "(MP3-Index-Dateien wurden nicht geladen)";
        ui::messageDlg(warnung, ui::MsgType::Warning, ui::mbOK);
        Debug(warnung);
    }
    ini.writeBool("KONFIG", "INDEXGELADEN", true);

    bittewarten->hide();
    repaint();

    // The splash stays at least 3.456 s; the wait processes no messages.
    while (plat::monotonicMs() - splashstart_ < 3456) {
    }
    Logo_animation->Hide();
    Logo_animation->Sonbrix_Logo_Image->clearPicture();
    repaint();

    if (einfuehrungzeigen) Starttimer_einfuehrung.setEnabled(true);
    if (debugzeigen) Starttimer_debug.setEnabled(true);
    if (feedbackzeigen) Starttimer_feedback.setEnabled(true);
    repaint();

    if (einstellungen.REMOTEAUTOINIT && remoteunit) remoteunit->fernsteuerunginit();

    startfokus = true;
    Mainformenabledtimer.setEnabled(true);
    if (remoteunit) remoteunit->remotetimer.setEnabled(true);
    if (sonbrixkonfig) {
        // In milliseconds kept within the timer's range: a long interval
        // typed into the file must not wrap into one that fires at once.
        const long long ms = 1000LL * einstellungen.autoaktualisierung_intervall;
        sonbrixkonfig->autoaktualisierungstimer.setInterval(
            static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max())));
        sonbrixkonfig->autoaktualisierungstimer.setEnabled(true);
    }
}

// This is a one-shot timer. Clearing ERSTERSTART is written first, then the introduction is shown
// and the help is opened. Both einfuehrung and maininfo are used without a null check.
void TMainform::Starttimer_einfuehrungTimer() {
    Starttimer_einfuehrung.setEnabled(false);
    plat::IniFile(iniName()).writeBool("KONFIG", "ERSTERSTART", false);
    einfuehrung->Info->setCaption("Version " + programmversion + " - " + programmdatum);
    ui::beep();
    einfuehrung->Show();
    einfuehrung->repaint();
    maininfo->hilfeClick();
}

void TMainform::Starttimer_feedbackTimer() {
    Starttimer_feedback.setEnabled(false);
    meldeform->anzeigen();
}

// This timer never disables itself. On every tick it keeps the main window disabled while the
// status frame is visible, and enables it otherwise.
void TMainform::MainformenabledtimerTimer() {
    if (statusframe && statusframe->isVisible()) {
        setEnabled(false);
        return;
    }
    if (!isEnabled()) setEnabled(true);
    if (startfokus) {
        startfokus = false;
        bool other = (einfuehrung && einfuehrung->isVisible()) || (debugframe && debugframe->isVisible()) ||
                     (meldeform && meldeform->isVisible());
        if (!other) {
            // As the focus of a control of another window does on Windows:
            // the main window becomes the active one (the album explorer,
            // shown at start, had taken it) and its search box takes the keys.
            raise();
            activateWindow();
            Suchbegriffeingabe->setFocus();
        }
    }
}

void TMainform::sofortBeendentimerTimer() {
    // The timer is disabled before termination so that it cannot fire a second time.
    sofortBeendentimer.setEnabled(false);
    ui::terminateApplication();
}

bool TMainform::FormCloseQuery() {
    // gestoppt_ makes any later query return at once, so the shutdown steps below run only once.
    if (gestoppt_) return true;
    // Every orderly end keeps the settings, as the close button does: the
    // window manager's close, a signal (logout, kill), the session's end.
    if (!konfigverworfen) {
        // If saving the settings fails, the exception is reported and, unless a signal ends the
        // program, the close is refused.
        try {
            Konfigspeichern();
        } catch (const std::exception& e) {
            ui::handleException(e);
            // A close by the user stays refused, as at the close button; an
            // end that a signal asks for goes on without the settings.
            if (!ui::endingBySignal()) return false;
        }
    }

    Debug("Programmende: Verbindung trennen (Sonbrix Soundserver)");
    if (ipcom) ipcom->clientclose();

    Debug("Programmende: Verbindung trennen (I-Net)");
    if (downloadunit) {
        // A download running below this close gives up without a further
        // attempt or question.
        downloadunit->programmende();
        downloadunit->httpAbort();
        downloadunit->httpDisconnect();
        // Disconnect waits for the transfer's end; the bound keeps a
        // component that never reports the end from holding the close for good.
        int pauses = 0;
        // The loop makes at least one pause of 250 ms and at most 20, so it waits no more than 5
        // seconds.
        do {
            comport->delay(250);
        } while (downloadunit->httpConnected() && ++pauses < 20);
    }

    Debug("Programmende: Thread 01:5 stoppen");
    if (getlengththread) getlengththread->anhalten();

    Debug("Programmende: Sonbrix-Shutdown");
    try {
        // A failing write is ignored here, so the close always completes from this point on.
        if (!konfigverworfen) plat::IniFile(iniName()).writeBool("KONFIG", "BEENDET", true);
    } catch (const std::exception&) {
        // The close goes on; the next start reports the unclean end.
    }
    Debug("Programmende: Sonbrix-Shutdown abschl.");
    // The temporary debug files are deleted only after the last Debug call of the shutdown.
    plat::deleteFile(programmverzeichnis + "\\Debug.TMP");
    plat::deleteFile(programmverzeichnis + "\\" + debug2name);
    gestoppt_ = true;
    return true;
}

void TMainform::Kaffeeanimation() {
    int64_t now = plat::monotonicMs();
    if (now - kaffeezeit_ < 864) return;
    if (kaffeezustand_ == 1) {
        I_Kaffeetasse_1->show();
        I_Kaffeetasse_2->hide();
        I_Kaffeetasse_1->repaint();
        kaffeezustand_ = 2;
    } else {
        I_Kaffeetasse_2->show();
        I_Kaffeetasse_1->hide();
        I_Kaffeetasse_2->repaint();
        kaffeezustand_ = 1;
    }
    kaffeezeit_ = now;
}

void TMainform::Kaffeeanimationstart() {
    kaffeezustand_ = 1;
    kaffeezeit_ = plat::monotonicMs();
}

std::string TMainform::Benutzername() { return plat::loginName(); }

void TMainform::clearstringgrid(std::unique_ptr<ui::TStringGrid>& grid) {
    // Grids with a view or with kept row storage are emptied in place. Any other grid is replaced
    // by a fresh one-row grid with the same column count, and a null pointer gets a grid with 5
    // columns.
    if (grid && (grid->hasView() || grid->keepsRowStorage())) {
        clearstringgrid(*grid);
        return;
    }
    // A hidden grid is replaced, so its storage is returned at once.
    int cols = grid ? grid->colCount() : 5;
    grid = std::make_unique<ui::TStringGrid>(cols, 1);
}

void TMainform::clearstringgrid(ui::TStringGrid& visibleGrid) {
    visibleGrid.beginUpdate();
    // The rows after the first go as a whole; emptying each cell first
    // would only cost time.
    visibleGrid.setRowCount(1);
    // Only the first 10 columns of the remaining row are blanked; further columns keep their text.
    for (int c = 0; c < 10 && c < visibleGrid.colCount(); ++c) visibleGrid.setCell(c, 0, "");
    visibleGrid.endUpdate();
}

// The grids of each of the three windows are emptied only if that window exists.
void TMainform::speicherfreigeben() {
    if (subdirectory) {
        clearstringgrid(subdirectory->dateien);
        clearstringgrid(subdirectory->verzeichnisse);
    }
    if (mp3indexerstellen) {
        clearstringgrid(mp3indexerstellen->StringGrid1);
        clearstringgrid(mp3indexerstellen->StringGrid2);
        mp3indexerstellen->uebergangen.clear();
    }
    if (spezialfunktionen) {
        clearstringgrid(spezialfunktionen->StringGrid1);
        clearstringgrid(spezialfunktionen->StringGrid2);
        spezialfunktionen->uebergangen.clear();
        clearstringgrid(spezialfunktionen->StringGrid3);
    }
}
