// The settings dialog through its real controls: filling, the save with its
// checks, the skin choice, the path prefixes, the terminal's activation and
// the restore of the defaults.
#include "konfig_fixture.h"

#include "app/pfadkonvertierung_unit.h"
#include "common/pty.h"
#include "links/comunit.h"
#include "links/remoteunit_unit.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <fstream>

namespace {
// Page indices of the dialog's PageControl in order, from kSuche at 0 to kAuto at 8, matching the
// nine pages checked below.
enum Seite { kSuche, kDesign, kPlayer, kAllgemein, kFernsteuerung, kWeb, kFader, kPre, kAuto };
}

TEST_F(KonfigDialog, OpensOnTheFirstPageWithTheSettings) {
    w->einstellungen.SUCHDELAY = 321;
    w->einstellungen.MP3PLAYERPARAMETERADD = "/ADD ";
    // 5 lies outside the two types the choice box offers.
    w->einstellungen.WM_PLAY_TYP = 5;
    w->einstellungen.WM_PAUSE_TYP = 0;
    ASSERT_TRUE(oeffne([&] {
        EXPECT_EQ(k->PageControl1->activePageIndex(), 0);
        EXPECT_EQ(k->PageControl1->pageCount(), 9);
        EXPECT_EQ(k->suchverzoegerungeingabe->text(), "321");
        // Shown trimmed: the blank of the space flag is no part of the switch.
        EXPECT_EQ(k->MP3PlayerParameteraddeingabe->text(), "/ADD");
        // A type number that is neither 0 nor 1 shows the first item and is 0 now.
        EXPECT_EQ(k->typ_play->itemIndex(), 0);
        EXPECT_EQ(k->typ_play->text(), "WM_USER");
        // The opening itself resets the out-of-range type in the settings, not only in the box.
        EXPECT_EQ(w->einstellungen.WM_PLAY_TYP, 0);
        // Leaving the dialog on another page lets the next opening prove that the page index
        // resets to the first page.
        seite(kFader);
        klicke(*k->Abbrechen);
    }));
    // Every opening starts on the first page again.
    ASSERT_TRUE(oeffne([&] { EXPECT_EQ(k->PageControl1->activePageIndex(), 0); }));
}

TEST_F(KonfigDialog, SaveTakesTheEntriesAsTheUserTypedThem) {
    // The download check needs a folder that really exists.
    std::filesystem::create_directory(dir.path("dl"));
    ASSERT_TRUE(oeffne([&] {
        eingeben(*k->suchverzoegerungeingabe, "");
        // All twelve items off.
        for (ui::TCheckBox* c : {k->laenge.get(), k->Version.get(), k->Layer.get(), k->Modus.get(), k->Bitrate.get(),
                                 k->Samplingrate.get(), k->verzeichnis.get(), k->Album.get(), k->Datum.get(),
                                 k->Gruppe.get(), k->Wertung.get(), k->TrackNr.get()})
            if (c->checked()) klicke(*c);
        // Still checked here while all twelve items are off; the save turns it off and writes 0.
        ASSERT_TRUE(k->zusatzinfosladen->checked());
        seite(kWeb);
        // Typed with a trailing backslash; the ini stores the folder without it.
        eingeben(*k->downloadpfadeingabe, dir.win("dl") + "\\");
        seite(kAuto);
        // Letters are refused as typed; the empty box reads its lower limit.
        eingeben(*k->autoaktualisierungsintervall, "abc");
        // After "abc" is refused the box is empty and reads its lower limit, 15.
        EXPECT_EQ(k->autoaktualisierungsintervall->value(), 15);
        klicke(*k->speichern);
    }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_FALSE(k->isVisible());
    EXPECT_FALSE(k->zusatzinfosladen->checked());
    // An empty delay is saved as 1.
    EXPECT_EQ(iniValue("SUCHDELAY"), "1");
    EXPECT_EQ(iniValue("Zusatzinfosladen"), "0");
    EXPECT_EQ(iniValue("Laenge"), "0");
    EXPECT_EQ(iniValue("DOWNLOADDIR"), dir.win("dl"));
    EXPECT_EQ(iniValue("autoaktualisierung_intervall"), "15");
    // 15 seconds give a timer interval of 15000 ms.
    EXPECT_EQ(k->autoaktualisierungstimer.interval(), 15000);

    ASSERT_TRUE(oeffne([&] {
        // Digits followed by letters are accepted and read as 250, whereas "abc" with no digit at
        // all is refused in FailingCheck.
        eingeben(*k->suchverzoegerungeingabe, "250ms");
        drive::enter(dlg()); // Enter in the delay saves
    }));
    EXPECT_EQ(iniValue("SUCHDELAY"), "250");
    EXPECT_EQ(w->einstellungen.SUCHDELAY, 250);
}

TEST_F(KonfigDialog, TheSpaceFlagsAddOneBlankInMemoryAndThePlayerSettingsApply) {
    // Both mixer players found: the active one's class switch follows at once.
    faderbereit = true;
    player1aktiv = true;
    playerparameter.clear();
    ASSERT_TRUE(oeffne([&] {
        seite(kPlayer);
        // Typed with surrounding blanks, which the save trims before the flag adds its single
        // blank.
        eingeben(*k->MP3PlayerParameterclasseingabe, "  /C= ");
        if (!k->Paramclassspacecheck->checked()) klicke(*k->Paramclassspacecheck);
        eingeben(*k->mp3playerclassname1, "Spieler Eins");
        klicke(*k->speichern);
    }));
    EXPECT_EQ(w->einstellungen.MP3PLAYERPARAMETERCLASS, "/C= ");
    EXPECT_EQ(w->einstellungen.NAMEPLAYER1, "Spieler Eins");
    EXPECT_EQ(iniValue("MP3PLAYERPARAMETERCLASSSPACE"), "1");
    // The built parameter: the class switch with its blank, the quoted name of player 1, then a
    // trailing blank.
    EXPECT_EQ(playerparameter, "/C= \"Spieler Eins\" ");
    // These globals outlive the test, so they are reset for the tests that follow.
    faderbereit = false;
    playerparameter.clear();
}

// ------------------------------------------------------------ failing checks

struct PruefFall {
    // Used for the test's name and to pick out the one case that needs extra steps.
    const char* name;
    // The page opened before the field is typed.
    int seite;
    std::unique_ptr<ui::TEdit> Tsonbrixkonfig::*feld; // set to `wert`
    const char* wert;
    // The expected dialog kind.
    const char* art;
    // The expected message, compared byte for byte.
    const char* text;
};

// Runs ShowsItsMessageAndTakesNothingOver once for each PruefFall below.
class FailingCheck : public KonfigDialog, public ::testing::WithParamInterface<PruefFall> {};

// Whatever check fails, nothing of the save is in effect: not the player
// program typed before it, not the knob, not the file.
TEST_P(FailingCheck, ShowsItsMessageAndTakesNothingOver) {
    const PruefFall& f = GetParam();
    // Saving first makes the ini match the settings, so the snapshot below is the baseline the
    // failed save must leave untouched.
    w->Konfigspeichern();
    const std::string vorher = ini();
    const TEinstellungen alt = w->einstellungen;
    const int knopf = w->i_volume_fader->top();
    ASSERT_TRUE(oeffne([&] {
        seite(kPlayer);
        // Player fields changed before the failing check, to prove the save takes none of them
        // over either.
        eingeben(*k->MP3Player1, "Z:\\neu\\spieler");
        eingeben(*k->mp3playerclassname2, "Neu");
        seite(f.seite);
        if (std::string(f.name) == "webLinkMissing") {
            // The web link is checked only while the automatic IP load is on, so this case
            // switches it on first.
            klicke(*k->autoloadIP_check);
            EXPECT_EQ(k->server_ip_eingabe->fillColor(), 0xF0F0F0);
        }
        // Pointer-to-member access selects the edit named in the case.
        eingeben(*(k->*f.feld), f.wert);
        klicke(*k->speichern);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, f.art);
        EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
        EXPECT_EQ(dialogs.shown[0].text, f.text);
        EXPECT_TRUE(k->isVisible()); // the dialog stays open
        klicke(*k->Abbrechen);
    }));
    // The whole ini is unchanged, not only the fields that failed.
    EXPECT_EQ(ini(), vorher);
    EXPECT_EQ(w->einstellungen.MP3PLAYER, alt.MP3PLAYER);
    EXPECT_EQ(w->einstellungen.NAMEPLAYER2, alt.NAMEPLAYER2);
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, alt.FADER_VOL_AUSSEN);
    EXPECT_EQ(w->einstellungen.SERVER_IP, alt.SERVER_IP);
    EXPECT_EQ(w->i_volume_fader->top(), knopf);
    // The close button's save writes nothing that was cancelled.
    w->Konfigspeichern();
    EXPECT_EQ(iniValue("MP3PLAYER"), alt.MP3PLAYER);
}

// The cases cover a delay with no digit, volumes above 100 or not numeric, a non-numeric maximum,
// a fade speed of 11, a blank web link and an empty or missing download folder; the last lambda
// names each case after PruefFall::name.
INSTANTIATE_TEST_SUITE_P(
    Checks, FailingCheck,
    ::testing::Values(
        // Not a single digit: refused, not saved as 1 ms.
        PruefFall{"delayLetters", kSuche, &Tsonbrixkonfig::suchverzoegerungeingabe, "abc", "Information",
                  "\"Suchverz\xF6gerung\" muss numerisch sein!"},
        PruefFall{"outerVolume101", kFader, &Tsonbrixkonfig::fader_vol_aussen_eingabe, "101", "Information",
                  "\"Playerlautst\xE4rke Faderpos au\xDF" "en\" muss zwischen 0 und 100 % liegen!"},
        PruefFall{"innerVolumeText", kFader, &Tsonbrixkonfig::fader_vol_innen_eingabe, "viel", "Information",
                  "\"Playerlautst\xE4rke Faderpos mitte\" muss zwischen 0 und 100 % liegen!"},
        PruefFall{"maxValNotNumeric", kPlayer, &Tsonbrixkonfig::WM_Lautstaerke_maxval, "2x5", "Information",
                  "\"Max. Val. (100%)\" muss numerisch sein!"},
        PruefFall{"fadeSpeed11", kFader, &Tsonbrixkonfig::fade_speed_eingabe, "11", "Information",
                  "\"Auto-Fade-Geschwindigkeit\" muss numerisch u. zwischen 1-10 sein!"},
        PruefFall{"webLinkMissing", kWeb, &Tsonbrixkonfig::webcfgeingabe, "  ", "Warning",
                  "Wenn Sie \"IP automatisch laden\" ausw\xE4hlen, m\xFCssen Sie auch den Web-Link zur Konfig-Datei "
                  "angeben!"},
        PruefFall{"downloadEmpty", kWeb, &Tsonbrixkonfig::downloadpfadeingabe, "", "Warning",
                  "Es muss ein Downloadverzeichnis angegeben werden!"},
        PruefFall{"downloadMissing", kWeb, &Tsonbrixkonfig::downloadpfadeingabe, "Z:\\gibt\\es\\nicht\\", "Warning",
                  "Downloadverzeichnis existiert nicht!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KonfigDialog, AValidMasterVolumeMovesTheKnobAtOnce) {
    const int oben = w->i_volume_fader->top();
    ASSERT_TRUE(oeffne([&] {
        seite(kFader);
        eingeben(*k->fader_vol_aussen_eingabe, "40");
        eingeben(*k->fader_vol_innen_eingabe, ""); // empty: unchanged
        klicke(*k->speichern);
    }));
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, 40);
    // The inner volume keeps the value it had before the dialog opened.
    EXPECT_EQ(w->einstellungen.FADER_VOL_INNEN, 30);
    // A larger top means the knob moved down as soon as the save returned.
    EXPECT_GT(w->i_volume_fader->top(), oben);
    EXPECT_EQ(w->volumefaderpos(), 40);
}

TEST_F(KonfigDialog, TheWarningsOfAGivenPlayerOnlyWarn) {
    ASSERT_TRUE(oeffne([&] {
        seite(kPlayer);
        klicke(*k->angegebenes_programm);
        eingeben(*k->MP3PlayerParameteraddeingabe, "");
        eingeben(*k->MP3Player1, "");
        klicke(*k->speichern);
    }));
    // Both warnings appear in this order, yet the save goes on and stores the given-player choice.
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{"Kein Parameter \"MP3 Hinzuf\xFCgen\" eingetragen",
                                                          "Es wurde kein MP3Player eingetragen"}));
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(iniValue("STANDARDPLAYER"), "0");
}

// ------------------------------------------------------------ passwords

TEST_F(KonfigDialog, PasswordsAreWrittenSealedAndNeverAsBreadcrumb) {
    const std::string pw = "Geheim-7734";
    ASSERT_TRUE(oeffne([&] {
        seite(kWeb);
        eingeben(*k->server_pw_eingabe, pw);
        klicke(*k->speichern);
    }));
    ASSERT_TRUE(dialogs.shown.empty());
    // In memory the password stays readable.
    EXPECT_EQ(w->einstellungen.SERVER_PW, pw);
    EXPECT_EQ(ini().find(pw), std::string::npos);
    // In the ini it is written with a marker prefix in place of its plain text.
    EXPECT_EQ(iniValue("SERVER_PW").rfind("{SBXPROT}", 0), 0u);
    EXPECT_EQ(breadcrumb().find(pw), std::string::npos);
    // And it reads back.
    w->einstellungen.SERVER_PW.clear();
    ASSERT_TRUE(w->Konfigladen());
    EXPECT_EQ(w->einstellungen.SERVER_PW, pw);
}

// ------------------------------------------------------------ skins

class KonfigSkin : public KonfigDialog {
protected:
    // A second skin whose title bar is plain green.
    void vorbereiten() override {
        // testskin sets up a skin folder named GRUEN beside the default skin.
        const std::string ordner = testskin("GRUEN");
        const QString bmp = QString::fromStdString(ordner + "/Titelbalken.bmp");
        // The existing title bar image is loaded and filled so it keeps its size while every pixel
        // turns green (0, 200, 0).
        QImage bild(bmp);
        bild.fill(QColor(0, 200, 0));
        bild.save(bmp, "BMP");
        // Gives the skin a name and creator that the dialog shows after loading it.
        std::ofstream(ordner + "/skin.ini") << "[Skin]\r\nName=Gr\xFCn\r\nErsteller=Ana\r\n";
    }
};

TEST_F(KonfigSkin, ADoubleClickLoadsTheSkinAtOnceAlsoInTheAlbumExplorer) {
    // Shown first so the test can check that its title bar follows the skin change too.
    AlbenExplorer->anzeigen();
    // The same green as 0xRRGGBB, matching the fill in vorbereiten.
    const int gruen = 0x00C800;
    // Precondition: the default skin's title bar is not already green at this pixel.
    ASSERT_NE(w->I_Titelbalken->pixelColor(40, 5), gruen);
    ASSERT_TRUE(oeffne([&] {
        seite(kDesign);
        EXPECT_EQ(k->skinname->caption(), "Brix");
        EXPECT_EQ(k->skinersteller->caption(), "Sonbrix");
        const int zeile = zeileMit(*k->FileListBox1, "[GRUEN]");
        ASSERT_GE(zeile, 0);
        EXPECT_EQ(k->FileListBox1->item(0), "[..]");
        // A double click loads the skin at once, before any save.
        doppelklicke(*k->FileListBox1, zeile);
        EXPECT_EQ(w->einstellungen.SKIN, "GRUEN");
        EXPECT_EQ(k->skinname->caption(), "Gr\xFCn");
        EXPECT_EQ(k->skinersteller->caption(), "Ana");
        EXPECT_EQ(w->I_Titelbalken->pixelColor(40, 5), gruen);
        EXPECT_EQ(AlbenExplorer->I_Titelbalken->pixelColor(40, 5), gruen);
        // Drawn at once.
        EXPECT_EQ(QColor(gezeichnet().pixel(imFenster(*w->I_Titelbalken, 40, 5))).rgb() & 0xFFFFFF, 0x00C800u);
        // "[..]" keeps the skin and loads it again.
        doppelklicke(*k->FileListBox1, 0);
        EXPECT_EQ(w->einstellungen.SKIN, "GRUEN");
        klicke(*k->speichern);
    }));
    EXPECT_EQ(iniValue("SKIN"), "GRUEN");
}

// ------------------------------------------------------------ path prefixes

TEST_F(KonfigDialog, PathPrefixesAreTakenOverByTheSaveNotByTheirOwnButton) {
    ASSERT_TRUE(oeffne([&] {
        seite(kPlayer);
        // drive::modal clicks the button that opens the modal prefix dialog, then runs the inner
        // steps while it shows.
        EXPECT_TRUE(drive::modal(*pfadkonvertierung, [&] { klicke(*k->sonbrixsoundserver_konvertierungen); }, [&] {
            EXPECT_EQ(pfadkonvertierung->caption(), "Pfadkonvertierungen f\xFC" "r den SonbrixSoundserver");
            QWindow* pw = pfadkonvertierung->windowHandle();
            drive::klicke(*pfadkonvertierung->von2);
            drive::tippe(pw, "D:\\MP3");
            drive::klicke(*pfadkonvertierung->zu2);
            drive::tippe(pw, "\\\\nas\\mp3");
            drive::klicke(*pfadkonvertierung->ok);
            EXPECT_FALSE(pfadkonvertierung->isVisible());
            // OK only closes the prefix dialog; the settings still hold the old prefix.
            EXPECT_EQ(w->einstellungen.pconv_v2, "");
        }));
        klicke(*k->speichern);
    }));
    // The dialog's save is what takes the prefix into memory and the ini.
    EXPECT_EQ(w->einstellungen.pconv_v2, "D:\\MP3");
    EXPECT_EQ(iniValue("pconv_n2"), "\\\\nas\\mp3");
}

// ------------------------------------------------------------ serial terminal

TEST_F(KonfigDialog, TheTerminalActivatesOnAPseudoTerminalAndItsTraceOpens) {
    Pty pty;
    // Without a slave side there is no port to open, so the test stops here.
    ASSERT_FALSE(pty.slave().empty());
    std::string upper = pty.port();
    // The status caption shows the port name in upper case.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(oeffne([&] {
        seite(kFernsteuerung);
        EXPECT_EQ(k->remotestatus->caption(), "nicht aktiv");
        eingeben(*k->remotedeviceeingabe, pty.port());
        eingeben(*k->remotedelaywahl, "7");
        klicke(*k->Fernsteuerung);
        EXPECT_TRUE(comport->isopen());
        // Activation takes effect at the click, before any save.
        EXPECT_EQ(k->remotestatus->caption(), "aktiv an " + upper);
        EXPECT_EQ(w->einstellungen.REMOTEDELAY, 7);
        klicke(*k->Trace);
        EXPECT_TRUE(remoteunit->isVisible());
        // Just the two header cells, no data rows yet.
        EXPECT_EQ(remoteunit->StringGrid1->rowCount(), 2);
        EXPECT_EQ(remoteunit->StringGrid1->cell(0, 0), "Aktion");
        EXPECT_EQ(remoteunit->StringGrid1->cell(1, 0), "Daten");
        klicke(*k->Abbrechen);
    }));
    EXPECT_TRUE(dialogs.shown.empty());
    // Cancelled, but the activation stands; a new opening shows it.
    ASSERT_TRUE(oeffne([&] { EXPECT_EQ(k->remotestatus->caption(), "aktiv an " + upper); }));
    remoteunit->Hide();
    // Points the port at a path that does not exist before pty goes out of scope.
    comport->comopen("Z:\\dev\\no-such-port");
}

// The trace window opened from the modal dialog stands above it (a
// transient of the dialog, which the window manager keeps on top) and takes
// clicks and keys through the window system; the dialog stays usable.
TEST_F(KonfigDialog, TheTraceWindowStandsAboveTheModalDialogAndTakesInput) {
    // The screenshot below is written here; mkpath creates the folder if needed.
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(oeffne([&] {
        seite(kFernsteuerung);
        klicke(*k->Trace);
        ASSERT_TRUE(remoteunit->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(remoteunit));
        ASSERT_NE(remoteunit->windowHandle(), nullptr);
        // The trace window is a transient of the modal dialog, which keeps it above the dialog.
        EXPECT_EQ(remoteunit->windowHandle()->transientParent(), k->windowHandle());
        EXPECT_EQ(remoteunit->windowModality(), Qt::NonModal);

        // A click on the grid's first row and a key there reach the trace.
        ui::TStringGrid& g = *remoteunit->StringGrid1;
        // Starting on row 1 lets the click on row 0 show as a change.
        g.setRow(1);
        QTableView* v = g.view();
        // mouseClick on the window handle takes window coordinates, so the cell's center is mapped
        // from the viewport to the trace window.
        const QPoint zeile0 = v->viewport()->mapTo(remoteunit, v->visualRect(v->model()->index(0, 1)).center());
        QTest::mouseClick(remoteunit->windowHandle(), Qt::LeftButton, Qt::NoModifier, zeile0);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.row(), 0) << "the click did not reach the trace window";
        // Down from row 0 must reach the grid through the window system and move it to row 1.
        QTest::keyClick(remoteunit->windowHandle(), Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.row(), 1) << "the key did not reach the trace window";
        EXPECT_TRUE(remoteunit->grab().save(ordner + "/comtrace.png", "PNG"));

        // The dialog below still takes its clicks.
        seite(0);
        EXPECT_EQ(k->PageControl1->activePageIndex(), 0);
        remoteunit->Close();
        EXPECT_FALSE(remoteunit->isVisible());
        klicke(*k->Abbrechen);
    }));
    // Shown again without a modal window, it is a plain window once more.
    remoteunit->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(remoteunit));
    // Shown without a modal window, it has no transient parent any more.
    EXPECT_EQ(remoteunit->windowHandle()->transientParent(), nullptr);
    remoteunit->Hide();
}

// ------------------------------------------------------------ restore

namespace {
// Records every message's kind and exact bytes into a file and answers OK:
// the process ends inside the handler that shows them.
class Aufzeichner : public ui::DialogHandler {
public:
    explicit Aufzeichner(std::string datei) : datei_(std::move(datei)) {}
    // Each message opens, appends to and closes the file, so the record is complete even when the
    // process ends inside this handler. Records end with \x01.
    int message(const ui::DialogRequest& r) override {
        std::ofstream(datei_, std::ios::app | std::ios::binary) << r.kind << '|' << r.text << '\x01';
        // OK answers every message, including the confirmation that starts the restore.
        return ui::mrOk;
    }
    // Input requests are refused.
    bool query(const ui::DialogRequest&, std::string&) override { return false; }

private:
    std::string datei_;
};
} // namespace

TEST_F(KonfigDialog, RestoreDeletesTheFileAndEndsWithoutWritingItAgain) {
    // The threadsafe style re-runs the test binary for the child, so the child runs this test from
    // its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process that the death test starts works in this folder.
    const char* geerbt = std::getenv("SONBRIX_KONFIG_RESTORE");
    // The child inherits the variable and works in the parent's folder instead of a new temporary
    // one, so the parent can check that folder afterwards.
    const std::string ordner = geerbt ? geerbt : dir.host;
    setenv("SONBRIX_KONFIG_RESTORE", ordner.c_str(), 1);
    const std::string inidatei = ordner + "/Sonbrix.INI";
    const std::string aufzeichnung = ordner + "/dialoge.txt";
    ASSERT_TRUE(std::filesystem::exists(inidatei));

    // The child must exit with 0; reaching _Exit(3) means the restore did not end the process.
    EXPECT_EXIT(
        {
            programmverzeichnis = plat::winPath(ordner);
            Aufzeichner a(aufzeichnung);
            ui::setDialogHandler(&a);
            oeffne([&] { klicke(*k->restore); });
            // Not reached when the restore ends the process.
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("SONBRIX_KONFIG_RESTORE");

    // The restore deleted the ini, and ending the process wrote none again.
    EXPECT_FALSE(std::filesystem::exists(inidatei));
    std::ifstream in(aufzeichnung, std::ios::binary);
    const std::string gezeigt{std::istreambuf_iterator<char>(in), {}};
    // Exactly two messages in this order: the confirmation, then the Information asking for a
    // restart.
    EXPECT_EQ(gezeigt, "Confirmation|Achtung: Ihre aktuelle Konfiguration wird jetzt gel\xF6scht!\x01"
                       "Information|Originalkonfiguration wurde wiederhergestellt !\n\r\n\rBitte Anwendung neu starten !"
                       "\x01");
}

// The window manager's close of the main window while the restore's message
// shows: the close saves the settings as every end does, but not into the
// file just deleted.
TEST_F(KonfigDialog, ACloseWhileTheRestoresMessageShowsWritesNoFileAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* geerbt = std::getenv("SONBRIX_KONFIG_RESTORE");
    const std::string ordner = geerbt ? geerbt : dir.host;
    setenv("SONBRIX_KONFIG_RESTORE", ordner.c_str(), 1);
    const std::string inidatei = ordner + "/Sonbrix.INI";
    ASSERT_TRUE(std::filesystem::exists(inidatei));

    class SchliesstBeiDerMeldung : public ui::DialogHandler {
    public:
        int message(const ui::DialogRequest& r) override {
            // Closes the main window while the restore's Information shows, as a window manager
            // might.
            if (r.kind == "Information") Mainform->close();
            return ui::mrOk;
        }
        bool query(const ui::DialogRequest&, std::string&) override { return false; }
    };
    EXPECT_EXIT(
        {
            programmverzeichnis = plat::winPath(ordner);
            SchliesstBeiDerMeldung s;
            ui::setDialogHandler(&s);
            oeffne([&] { klicke(*k->restore); });
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("SONBRIX_KONFIG_RESTORE");
    // The close saved the settings but recreated no ini in the deleted file's place.
    EXPECT_FALSE(std::filesystem::exists(inidatei));
}

TEST_F(KonfigDialog, RestoreCancelledKeepsTheFileAndAFailedDeleteSaysSo) {
    ASSERT_TRUE(oeffne([&] {
        // Cancel on the confirmation: the restore stops and the file stays.
        dialogs.answers = {"Cancel"};
        klicke(*k->restore);
        EXPECT_TRUE(std::filesystem::exists(dir.path("Sonbrix.INI")));
        // The next delete of the ini fails, so the confirmed restore cannot remove it.
        plat::failFileOperation(plat::FileOp::Delete, 0, dir.win("Sonbrix.INI"));
        dialogs.answers = {"OK"};
        klicke(*k->restore);
        plat::clearFileFaults();
        klicke(*k->Abbrechen);
    }));
    EXPECT_TRUE(std::filesystem::exists(dir.path("Sonbrix.INI")));
    // Three dialogs: the cancelled confirmation, the confirmed one and the error of the failed
    // delete.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    // The confirmation offers OK and Cancel.
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOKCancel);
    EXPECT_EQ(dialogs.shown[2].kind, "Error");
    EXPECT_EQ(dialogs.shown[2].text, "Fehler beim L\xF6schen der Datei 'Sonbrix.ini' \n\rBitte Anwendung schlie\xDF"
                                     "en und Datei manuell l\xF6schen");
}
