// The automatic index update on real folders, and the sound server's
// connection test against the real Sonbrix_Soundserver and a scripted peer.
#include "konfig_fixture.h"

#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "common/port1309.h"
#include "common/scripted_peer.h"
#include "common/soundserver_process.h"
#include "common/ton.h"
#include "links/ipcom/ipcom_unit.h"
#include "platform/files.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The confirmation text the timer shows when the folder's count changed; the tests compare it byte
// for byte, so any change to the program's wording breaks them.
const std::string kFrage =
    "Achtung, die Anzahl der Dateien/Verzeichnisse im Auto-Aktualisierungsverzeichnis hat sich ge\xE4ndert!\n\r"
    "Wollen Sie den MP3-Index \"Autoload\" jetzt aktualisieren?";
// The warning shown when the watched folder no longer exists; ADeletedFolderWarnsOnceAndStaysOff
// expects it exactly once, followed by the update being switched off in memory and in the timer.
const std::string kUngueltig =
    "Autoaktualisierung: das von Ihnen angegebene Verzeichnis ist ung\xFCltig!\n\rDie Autoaktualisierung wurde "
    "deaktiviert!";

} // namespace

// Starts each test with the update switched on for a fresh temporary folder holding two MP3s, one
// subfolder and one text file. It then arms the dialog's timer and makes the main window active,
// because ticks ask nothing while another window is active.
class AutoUpdate : public KonfigDialog {
protected:
    TempDir neu; // the watched folder
    // Appended to the fixture's ini; win() is the folder in the form the ini and the breadcrumb
    // use, while path() serves the host-side file operations in SetUp.
    std::string iniZeilen() const override {
        return "autoaktualisierung_aktiv=1\r\nautoaktualisierung_verzeichnis=" + neu.win() + "\r\n";
    }
    // The folder is filled before the base SetUp loads the configuration, so the first tick
    // already counts four entries against the stored count, which starts at 0 (AFailedRecreation
    // sees that 0 kept).
    void SetUp() override {
        kopiereTon(1, neu.path("eins.mp3"));
        kopiereTon(1, neu.path("zwei.Mp3"));
        fs::create_directory(neu.path("Unter"));
        neu.write("notiz.txt", "keine MP3");
        KonfigDialog::SetUp();
        // The setting is in seconds and the timer in milliseconds: an interval of 15 gives 15000.
        k->autoaktualisierungstimer.setInterval(w->einstellungen.autoaktualisierung_intervall * 1000);
        // Most tests call tick() by hand instead of waiting; the tests that shrink the interval
        // let this running timer fire on its own.
        k->autoaktualisierungstimer.setEnabled(true);
        w->activateWindow();
        // A tick while the main window is not active does nothing, so every test depends on this
        // activation having succeeded within 3 s.
        ASSERT_TRUE(waitUntil([this] { return w->isActiveWindow(); }, 3000));
    }
    void TearDown() override {
        // Injected file faults are cleared before the base teardown so a test that failed midway
        // leaves no fault behind for teardown or for later tests.
        plat::clearFileFaults();
        KonfigDialog::TearDown();
    }
    // Calls the handler directly and synchronously, so the result of a tick can be checked on the
    // next line with no waiting.
    void tick() { k->autoaktualisierungstimer.OnTimer(); }
    // Keeps only the Confirmation texts from dialogs.shown, dropping the Information and Warning
    // dialogs that the same tick may have recorded.
    std::vector<std::string> fragen() const {
        std::vector<std::string> v;
        for (const auto& d : dialogs.shown)
            if (d.kind == "Confirmation") v.push_back(d.text);
        return v;
    }
};

TEST_F(AutoUpdate, AChangedCountAsksAndNoStoresTheCount) {
    // The answer is queued before the tick because the tick shows the question synchronously and
    // takes the next queued answer.
    dialogs.answers = {"No"};
    tick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbYesNo);
    EXPECT_EQ(dialogs.shown[0].text, kFrage);
    // Two MP3s (any letter case), one subfolder, plus one.
    EXPECT_EQ(w->einstellungen.autoaktualisierung_anz, 4);
    // The ini holds the new count at once, with no save; the text file is not counted: 2 MP3s + 1
    // subfolder + 1 = 4.
    EXPECT_EQ(iniValue("autoaktualisierung_anz"), "4");
    // Answering No leaves the update running; only the count is taken over.
    EXPECT_TRUE(k->autoaktualisierungstimer.enabled());
    EXPECT_NE(breadcrumb().find("Autoaktualisierung: Verzeichnis \"" + neu.win() + "\" \xFC" "berpr\xFC" "fen"),
              std::string::npos);

    dialogs.clear();
    tick();
    // The count just stored matches the folder, so an unchanged folder raises no question.
    EXPECT_TRUE(dialogs.shown.empty());

    // An MP3 in a subfolder changes nothing; one directly in the folder does.
    kopiereTon(1, neu.path("Unter/tief.mp3"));
    // tief.mp3 sits in the subfolder, so the top-level count stays 4 and nothing is asked.
    tick();
    EXPECT_TRUE(dialogs.shown.empty());
    // The upper-case extension counts as an MP3: 3 MP3s + 1 subfolder + 1 = 5.
    kopiereTon(1, neu.path("A.MP3"));
    dialogs.answers = {"No"};
    tick();
    EXPECT_EQ(fragen(), std::vector<std::string>{kFrage});
    EXPECT_EQ(iniValue("autoaktualisierung_anz"), "5");
}

TEST_F(AutoUpdate, TheRealTimerAsksOnlyWhileTheMainWindowIsActiveAndFree) {
    // A 30 ms interval lets the real timer fire many times during the waits below.
    k->autoaktualisierungstimer.setInterval(30);
    // While the settings dialog (modal) is open, the ticks do nothing ...
    ASSERT_TRUE(oeffne([&] {
        // About six intervals pass while the modal dialog is open, and none of them may ask.
        QTest::qWait(200);
        EXPECT_TRUE(fragen().empty());
        // ... and the button checks at once.
        dialogs.answers = {"No"};
        // Page 8 is the auto-update page, the last of the dialog's nine.
        seite(8);
        klicke(*k->aktualisieren);
        // The button runs the same check synchronously even while the modal dialog blocks the
        // timer's questions.
        EXPECT_EQ(fragen(), std::vector<std::string>{kFrage});
        klicke(*k->Abbrechen);
    }));
    dialogs.clear();
    // Another window of the program active: nothing either.
    kopiereTon(1, neu.path("drei.mp3"));
    ASSERT_NE(drive::zeige(*AlbenExplorer), nullptr);
    ASSERT_TRUE(waitUntil([] { return AlbenExplorer->isActiveWindow(); }, 3000));
    // Several intervals pass with the album explorer active, and still no question may appear.
    QTest::qWait(200);
    EXPECT_TRUE(fragen().empty());
    // The main window active again: the next tick asks.
    dialogs.answers = {"No"};
    AlbenExplorer->Hide();
    w->activateWindow();
    // The real timer asks on its own here, so the test waits for the question instead of calling
    // tick().
    EXPECT_TRUE(waitUntil([this] { return !fragen().empty(); }, 3000));
}

TEST_F(AutoUpdate, YesRecreatesAutoloadWithoutAnOverwriteQuestion) {
    // An old Autoload pair already exists; the test proves it is replaced without a Warning asking
    // whether to overwrite.
    dir.write("Playlists/Autoload.M3U", "#EXTM3U\r\nZ:\\alt.mp3\r\n");
    dir.write("Playlists/Autoload.ALB", "#EXTALB\r\nalt\xA1\r\n");
    dialogs.answers = {"Yes"};
    tick();
    ASSERT_EQ(fragen(), std::vector<std::string>{kFrage});
    for (const auto& d : dialogs.shown) EXPECT_NE(d.kind, "Warning") << d.text;
    const std::string m3u = dir.read("Playlists/Autoload.M3U");
    EXPECT_NE(m3u.find(neu.win("eins.mp3")), std::string::npos) << m3u;
    EXPECT_NE(m3u.find(neu.win("zwei.Mp3")), std::string::npos) << m3u;
    EXPECT_EQ(m3u.find("alt.mp3"), std::string::npos);
    // The rewritten ALB starts with its header, so it was written anew rather than left alone.
    EXPECT_EQ(dir.read("Playlists/Autoload.ALB").rfind("#EXTALB\r\n", 0), 0u);
    // After Yes the stored count is 4 as well, so the following tick stays quiet.
    EXPECT_EQ(iniValue("autoaktualisierung_anz"), "4");
    EXPECT_TRUE(k->autoaktualisierungstimer.enabled());
    dialogs.clear();
    tick();
    EXPECT_TRUE(fragen().empty());
}

TEST_F(AutoUpdate, AFailedRecreationKeepsTheOldPairAndAsksAgain) {
    const std::string altm3u = "#EXTM3U\r\nZ:\\alt.mp3\r\n";
    dir.write("Playlists/Autoload.M3U", altm3u);
    dir.write("Playlists/Autoload.ALB", "#EXTALB\r\nalt\xA1\r\n");
    // The write of the M3U fails, so the recreation cannot complete.
    plat::failFileOperation(plat::FileOp::Write, 0, dir.win("Playlists\\Autoload.M3U"));
    dialogs.answers = {"Yes"};
    tick();
    // Cleared right after the failing tick so that later reads and writes in this test work again.
    plat::clearFileFaults();
    EXPECT_EQ(fragen(), std::vector<std::string>{kFrage});
    EXPECT_EQ(dir.read("Playlists/Autoload.M3U"), altm3u);
    // The count stays at its starting 0 after the failure, which makes the next tick see a change
    // and ask again.
    EXPECT_EQ(iniValue("autoaktualisierung_anz"), "0");
    // The status frame may still be open after the failure; closing it lets the main window become
    // active for the next tick.
    if (statusframe->isVisible()) statusframe->Close();
    // Back in the main window, the next tick offers the update again.
    w->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return w->isActiveWindow(); }, 3000));
    EXPECT_TRUE(k->autoaktualisierungstimer.enabled());
    dialogs.clear();
    dialogs.answers = {"No"};
    tick();
    EXPECT_EQ(fragen(), std::vector<std::string>{kFrage});
}

TEST_F(AutoUpdate, AnEmptyFolderAsksOnceTheCreationWithoutEntriesCountsAsDone) {
    // Removes every entry but keeps the folder, so the folder stays valid and empty.
    for (const auto& e : fs::directory_iterator(neu.host)) fs::remove_all(e.path());
    // Yes to the question, then OK to the Information that the new list has no entries.
    dialogs.answers = {"Yes", "OK"};
    tick();
    EXPECT_EQ(fragen(), std::vector<std::string>{kFrage});
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "Information");
    EXPECT_EQ(dialogs.shown.back().text, "Keine Eintr\xE4ge in der Playliste");
    // No file, no subfolder, plus one.
    EXPECT_EQ(iniValue("autoaktualisierung_anz"), "1");
    EXPECT_TRUE(k->autoaktualisierungstimer.enabled());
    // The Information dialog took the focus; without reactivating the main window, the next ticks
    // would do nothing for that reason alone.
    w->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return w->isActiveWindow(); }, 3000));
    // The next intervals with the folder still empty ask nothing ...
    dialogs.clear();
    tick();
    tick();
    EXPECT_TRUE(dialogs.shown.empty());
    // ... the first MP3 in it does.
    kopiereTon(1, neu.path("neu.mp3"));
    dialogs.answers = {"No"};
    tick();
    EXPECT_EQ(fragen(), std::vector<std::string>{kFrage});
}

// After the update "Alle" lists the new Autoload, as after "Erstellen":
// never the list loaded before, whether of another index or of the old
// Autoload.
class AutoUpdateLists : public AutoUpdate {
protected:
    // Appends two more lines to the watched-folder lines of the base fixture.
    std::string iniZeilen() const override { return AutoUpdate::iniZeilen() + "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\n"; }
    // "Alle" clicked; the paths of the rows it lists.
    std::vector<std::string> alle() {
        // Clicking "Alle" needs the main window active and enabled, which it is not right after an
        // update or its status frame.
        w->activateWindow();
        EXPECT_TRUE(waitUntil([this] { return w->isActiveWindow() && w->isEnabled(); }, 3000));
        klicke(*w->I_B_alle);
        std::vector<std::string> pfade;
        // Rows with an empty first cell are skipped, so the vector holds exactly the listed paths.
        for (int r = 0; r < w->StringGrid2->rowCount(); ++r)
            if (!w->StringGrid2->cell(0, r).empty()) pfade.push_back(w->StringGrid2->cell(0, r));
        // Sorted so the comparisons do not depend on the order the grid shows.
        std::sort(pfade.begin(), pfade.end());
        return pfade;
    }
    // Runs one update answered Yes. An ASSERT failing here ends only this helper, not the calling
    // test.
    void aktualisiere() {
        w->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return w->isActiveWindow() && w->isEnabled(); }, 3000));
        dialogs.clear();
        dialogs.answers = {"Yes"};
        tick();
        ASSERT_EQ(fragen(), std::vector<std::string>{kFrage});
        for (const auto& d : dialogs.shown) ASSERT_NE(d.kind, "Warning") << d.text;
        // Closed so that the next alle() can activate the main window.
        if (statusframe->isVisible()) statusframe->Close();
    }
    std::string autoload() const { return dir.win("Playlists\\Autoload.M3U"); }
};

TEST_F(AutoUpdateLists, AnotherLoadedIndexGivesWayToTheNewAutoload) {
    // Loads a different three-entry index first, which the update must replace in the list.
    sammlungWaehlen({{"Anderes eins", "Alb", 0, ""}, {"Anderes zwei", "Alb", 0, ""}, {"Anderes drei", "Alb", 0, ""}});
    ASSERT_EQ(alle().size(), 3u);
    ASSERT_EQ(w->count_label->caption(), "=> 3 MP3s");
    aktualisiere();
    // The index selection now names the Autoload file itself.
    EXPECT_EQ(w->mp3indexwahl->text(), autoload());
    // Only the two top-level MP3s are listed; neither the subfolder nor the text file appears.
    EXPECT_EQ(alle(), (std::vector<std::string>{neu.win("eins.mp3"), neu.win("zwei.Mp3")}));
    EXPECT_EQ(w->count_label->caption(), "=> 2 MP3s");
}

TEST_F(AutoUpdateLists, TheLoadedAutoloadGivesWayToTheNewOne) {
    aktualisiere();
    ASSERT_EQ(w->mp3indexwahl->text(), autoload());
    ASSERT_EQ(alle().size(), 2u);
    kopiereTon(1, neu.path("drei.mp3"));
    // A second update after a third file proves the list comes from the new Autoload, not from the
    // one loaded before.
    aktualisiere();
    EXPECT_EQ(alle(), (std::vector<std::string>{neu.win("drei.mp3"), neu.win("eins.mp3"), neu.win("zwei.Mp3")}));
    EXPECT_EQ(w->count_label->caption(), "=> 3 MP3s");
}

TEST_F(AutoUpdate, ADeletedFolderWarnsOnceAndStaysOff) {
    // A 20 ms interval lets the real timer tick repeatedly after the folder is gone.
    k->autoaktualisierungstimer.setInterval(20);
    fs::remove_all(neu.host);
    ASSERT_TRUE(waitUntil([this] { return !dialogs.shown.empty(); }, 3000));
    // Further intervals pass so that a second warning, if one were shown, would be counted below.
    QTest::qWait(150);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, kUngueltig);
    EXPECT_FALSE(w->einstellungen.autoaktualisierung_aktiv);
    EXPECT_FALSE(k->autoaktualisierungstimer.enabled());
    // Off in memory; the next save stores it.
    w->Konfigspeichern();
    EXPECT_EQ(iniValue("autoaktualisierung_aktiv"), "0");
}

// ------------------------------------------------------------ connection test

class ConnectionTest : public KonfigDialog {
protected:
    // Types the address into the dialog and presses "Verbindung testen".
    void teste(const std::string& ip, int port) {
        // Page 2 is the player page, which holds the sound server's address, port and test button.
        ASSERT_TRUE(oeffne([&] {
            seite(2);
            eingeben(*k->sonbrixsoundserver_ip, ip);
            eingeben(*k->sonbrixsoundserver_port, std::to_string(port));
            klicke(*k->sonbrixsoundserver_testen);
            klicke(*k->Abbrechen);
        }));
        // The test connection may leave the client open; closing it keeps the next test's
        // connection independent. ipcom may be null, hence the check.
        if (ipcom) ipcom->clientclose();
    }
};

TEST_F(ConnectionTest, TheRealSoundServerAnswersWithItsCaption) {
    // The real server listens on the fixed port kPort, so the lock must be held before the server
    // starts.
    porttest::PortLock lock;
    ASSERT_TRUE(lock.held());
    porttest::SoundserverProcess server;
    ASSERT_TRUE(server.start(SOUNDSERVER_EXE));
    teste("127.0.0.1", porttest::kPort);
    // Exactly one dialog: the success Information.
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    const std::string& t = dialogs.shown[0].text;
    const std::string anfang = "Verbindung wurde erfolgreich hergestellt zu:\n\r\"Sonbrix Soundserver - 1.00 (";
    // rfind with position 0 is a starts-with test; the rest of the caption is not checked beyond
    // its closing quote.
    EXPECT_EQ(t.rfind(anfang, 0), 0u) << t;
    EXPECT_EQ(t.back(), '"');
    // Taken over at once, without a save.
    EXPECT_EQ(w->einstellungen.soundserver_ip, "127.0.0.1");
}

TEST_F(ConnectionTest, AnOlderServerGetsTheVersionWarning) {
    // The peer answers only request lines matching this check; other lines get a default Answer.
    // The reply carries version 0.9, where the real server's caption shows 1.00.
    ScriptedPeer peer([](const std::string& line) {
        ScriptedPeer::Answer a;
        if (line.find("\xA1" "0") != std::string::npos)
            a.bytes = "SonbrixSoundServer\xA1-613097\xA1" "0.9\xA1" "Alter Server\r";
        return a;
    });
    // A positive port means the peer is listening.
    ASSERT_GT(peer.port(), 0);
    teste("127.0.0.1", peer.port());
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text.rfind("Versionskonflikt: Bitte laden Sie sich den aktuellsten", 0), 0u);
    EXPECT_NE(dialogs.shown[0].text.find("Sonbrix Soundserver"), std::string::npos);
    EXPECT_NE(dialogs.shown[0].text.find("https://"), std::string::npos);
    // The last ten characters are checked, so the message must end exactly this way.
    EXPECT_EQ(dialogs.shown[0].text.substr(dialogs.shown[0].text.size() - 10), "herunter !");
}

TEST_F(ConnectionTest, ShortRepliesAndNoServerFail) {
    {
        // A reply with fewer fields than the full one, given to every line.
        ScriptedPeer kurz([](const std::string&) {
            return ScriptedPeer::Answer{"SonbrixSoundServer\xA1-613097\r"};
        });
        teste("127.0.0.1", kurz.port());
        // The "(1)" message is the only dialog for a reply that is too short.
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Der Sonbrix Soundserver konnte auf der angegebenen "
                                                            "Adresse/Port nicht gefunden werden (1) !"});
    }
    dialogs.clear();
    // Nothing listens there any more.
    int frei = 0;
    {
        // The peer lives only inside this block: its port is known but nothing listens on it once
        // the block ends.
        ScriptedPeer weg;
        frei = weg.port();
    }
    teste("127.0.0.1", frei);
    // A refused connection gives two dialogs: the error text first, then the failure warning.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text.rfind("Fehler beim Verbinden mit Sonbrix Soundserver !", 0), 0u);
    EXPECT_EQ(dialogs.shown[1].kind, "Warning");
    EXPECT_EQ(dialogs.shown[1].text, "     Fehlgeschlagen !   ");
}
