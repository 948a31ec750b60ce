// Playback of search results through the main window's keys, double click
// and pop-up menu, with the built Sonbrix_Player as a process where a player
// must really take the file.
#include "playback_fixture.h"

#include "common/dateidialog.h"
#include "common/fallname.h"
#include "common/oeffner.h"
#include "platform/clock.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace playtest;

namespace {

// The text every play command shows on an empty list. The literal is split after each escape
// because a hex escape goes on through every hex digit that follows, so "\xFCber" would read "b"
// and "e" as part of the escape.
const std::string kKeinErgebnis = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";

// ------------------------------------------------------------ the guard

TEST_F(Playback, EveryPlayCommandRefusesOnAnEmptyList) {
    // Eight ways to play, enqueue or pre-listen: the three keys, then five pop-up entries. No list
    // is filled, so each command meets the empty list the fixture leaves.
    const std::vector<std::function<void()>> commands = {
        [this] { enter(); },
        [this] { tippe("#"); },
        [this] { tippe("<"); },
        [this] { menue("Abspielen (=Doppelklick)"); },
        [this] { menue("Zu Playlist hinzuf\xFCgen (='#'-Taste)"); },
        [this] { menue("MP3 vorh\xF6ren (='<' Taste)"); },
        [this] { menue("Alle markierten zu Playliste hinzuf\xFCgen"); },
        [this] { menue("Alle gezeigten zu Playliste hinzuf\xFCgen"); },
    };
    // Dialogs are cleared on each pass, so each command must show exactly one dialog of its own.
    // The index in the failure message names the command that failed.
    for (size_t i = 0; i < commands.size(); ++i) {
        dialogs.clear();
        // zeile gives the list the focus again after a pop-up menu took the activation. Without
        // it, the typed '#' and '<' could reach the search field.
        zeile(0);
        commands[i]();
        ASSERT_EQ(dialogs.shown.size(), 1u) << "command " << i;
        EXPECT_EQ(dialogs.shown[0].kind, "Information");
        EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
        EXPECT_EQ(dialogs.shown[0].text, kKeinErgebnis);
    }
    // Across all eight commands, no shell open is recorded.
    EXPECT_TRUE(opened.empty());
    // An empty search text shows that '#' and '<' were consumed by the list and not typed into the
    // search field.
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "") << "the play keys do not reach the search text";
}

// The menu needs no list, so its captions and layout are read right after SetUp.
TEST_F(Playback, ThePopUpMenuHoldsThePlayEntriesInOrder) {
    std::vector<std::string> captions;
    for (int i = 0; i < w->PopupMenu1->count(); ++i) captions.push_back(w->PopupMenu1->caption(i));
    EXPECT_EQ(captions, (std::vector<std::string>{"Abspielen (=Doppelklick)", "Zu Playlist hinzuf\xFCgen (='#'-Taste)",
                                                  "MP3 vorh\xF6ren (='<' Taste)",
                                                  "MP3 Info (ID3v1/Id3v2 TAG-Editor)", "MP3 Markieren (='+' Taste)",
                                                  "Alle markieren", "Alle markierten zu Playliste hinzuf\xFCgen",
                                                  "Alle gezeigten zu Playliste hinzuf\xFCgen",
                                                  "MP3(s) kopieren/verschieben", "MP3 l\xF6schen",
                                                  "Verzeichnis im Explorer \xF6" "ffnen",
                                                  "Suchergebnis drucken", "Suchergebnis exportieren",
                                                  "Spieldauer ausrechnen"}));
    // From the folder entry on the entries stand in a second column.
    for (int i = 1; i < w->PopupMenu1->count(); ++i)
        EXPECT_EQ(w->PopupMenu1->columnBreak(i), i == 10) << captions[static_cast<size_t>(i)];
    // The entry rectangles only have a place once the menu is on screen, so it is opened and
    // polled for up to 3000 ms first.
    w->PopupMenu1->popup(50, 50);
    ASSERT_TRUE(waitUntil([&] { return w->PopupMenu1->isOpen(); }, 3000));
    // Entry 10 starts the second column level with entry 0, to the right of entry 9, and the last
    // entry (13) lines up under it.
    EXPECT_EQ(w->PopupMenu1->entryRect(10).top(), w->PopupMenu1->entryRect(0).top());
    EXPECT_GT(w->PopupMenu1->entryRect(10).left(), w->PopupMenu1->entryRect(9).right());
    EXPECT_EQ(w->PopupMenu1->entryRect(13).left(), w->PopupMenu1->entryRect(10).left());
    // Closes the menu, so it does not stay open after the test.
    w->PopupMenu1->menu()->close();
}

// ------------------------------------------------------ with real players

TEST_F(Playback, EnterStartsThePlayerWithItsClassAndHashEnqueues) {
    // With forward set, each recorded open is also carried out, so a real Sonbrix_Player process
    // starts.
    forward = true;
    // Two two-second MP3s in the program's Musik folder; a and b hold their Windows paths.
    const std::string a = mp3("Musik/a.mp3"), b = mp3("Musik/b.mp3");
    liste({a, b});
    zeile(0);
    enter();
    // Enter on row 0 must make exactly one shell open.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].operation, "Open");
    // spieler() is the player's Windows path with a trailing space, and the recorded file must
    // match that form.
    EXPECT_EQ(opened[0].file, spieler());
    // Parameters are the mixer's playerparameter from SetUp followed by the quoted path. With no
    // /ADD, this starts playback.
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" " + q(a));
    EXPECT_EQ(opened[0].directory, "");
    EXPECT_EQ(opened[0].showCmd, 5);
    // Debug.TMP names the last function started, together with its file.
    EXPECT_EQ(breadcrumb(), crumb("MP3 abspielen: " + a));
    // fenster polls for up to 10 s for a window of the class that /CLASS gave the player. It
    // answers 0 if none appears, hence the ASSERT.
    const plat::HWND h = fenster("Winamp v1.x");
    ASSERT_NE(h, 0);
    // Polls queryPlayer (1000 ms per query, 10 s in all) until the player reports file a with
    // frames decoded. It returns the last state it got, so the checks below also read a timed-out
    // state.
    player::PlayerState s = bis(h, [&](const player::PlayerState& s) { return s.file == a && s.frames > 0; });
    EXPECT_EQ(s.file, a);
    EXPECT_EQ(s.state, "playing");

    zeile(1);
    // '#' on row 1 adds /ADD before the quoted path.
    tippe("#");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(b));
    EXPECT_EQ(breadcrumb(), crumb("MP3 an Playliste anf\xFCgen: " + b));
    // The enqueue reaches the running player after a delay, so the test waits for two playlist
    // entries.
    s = bis(h, [](const player::PlayerState& s) { return s.playlist.size() == 2; });
    EXPECT_EQ(s.playlist, (std::vector<std::string>{a, b}));
    EXPECT_EQ(s.file, a) << "enqueue does not interrupt what plays";

    // Sonbrix.log is written because SetUp turned Log on. Each play adds "> ", the row's column 0
    // text, and the path in parentheses, ending in CRLF.
    const std::string log = dir.read("Sonbrix.log");
    EXPECT_NE(log.find("> " + w->Stringgrid1->cell(0, 0) + " (" + a + ")\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> " + w->Stringgrid1->cell(0, 1) + " (" + b + ")\r\n"), std::string::npos) << log;
}

TEST_F(Playback, AllShownGoToThePlaylistInListOrderPaced) {
    forward = true;
    const std::string a = mp3("Musik/a.mp3"), b = mp3("Musik/b.mp3"), c = mp3("Musik/c.mp3");
    liste({a, b, c});
    // The current row is 1, yet the run must still start at row 0.
    zeile(1);
    const int64_t start = plat::monotonicUs();
    menue("Alle gezeigten zu Playliste hinzuf\xFCgen");
    const int64_t dauer = plat::monotonicUs() - start;
    ASSERT_EQ(opened.size(), 3u);
    // Three enqueues in row order a, b, c, whatever the current row.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(opened[i].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(i == 0 ? a : i == 1 ? b : c));
    // The duration is in microseconds: at least 3 × 86,400 = 259,200 µs, that is 86.4 ms or more
    // for each of the three entries.
    EXPECT_GE(dauer, 3 * 86'400);
    EXPECT_EQ(w->Stringgrid1->row(), 1) << "the current row stays";
    // The breadcrumb of this run names the last file it handled, c.
    EXPECT_EQ(breadcrumb(), crumb("Alle MP3s an Playliste anf\xFC" "gen: " + c));
    const plat::HWND h = fenster("Winamp v1.x");
    ASSERT_NE(h, 0);
    // Waits until all three enqueues have reached the running player.
    const player::PlayerState s = bis(h, [](const player::PlayerState& s) { return s.playlist.size() == 3; });
    // Each enqueue is its own player start that hands the file to the running
    // instance; which start arrives first is up to the scheduler, as on Windows.
    // The order of the commands is checked above.
    EXPECT_THAT(s.playlist, ::testing::UnorderedElementsAre(a, b, c));
}

// The pre-listen key uses MP3PLAYERPRE, whose default is the copied Sonbrix_Player, with the class
// PrePlayer instead of the mixer's parameter.
TEST_F(Playback, PreListenGoesToThePreListenPlayersClass) {
    forward = true;
    const std::string a = mp3("Musik/a.mp3");
    liste({a});
    zeile(0);
    tippe("<");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].file, spieler());
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"PrePlayer\" " + q(a));
    EXPECT_EQ(breadcrumb(), crumb("MP3 Pre-Play: " + a));
    const plat::HWND h = fenster("PrePlayer");
    ASSERT_NE(h, 0);
    EXPECT_EQ(bis(h, [&](const player::PlayerState& s) { return s.file == a; }).file, a);
    // findWindow answers 0 when no window has that class, so the mixer's player never started.
    EXPECT_EQ(plat::findWindow("Winamp v1.x"), 0) << "the mixer's player is not involved";
}

// Forward stays off here, so opens are only recorded.
TEST_F(Playback, PreListenWithASpaceSwitchAndAMissingPrePlayer) {
    const std::string a = mp3("Musik/a.mp3");
    liste({a});
    // PREPARAMETERADDSPACE puts a blank after "/CLASS=", giving /CLASS= "PrePlayer".
    w->einstellungen.PREPARAMETERADDSPACE = true;
    zeile(0);
    tippe("<");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].parameters, "/CLASS= \"PrePlayer\" " + q(a));

    // A blank setting and a path to a file that does not exist must both give the configuration
    // warning instead of an open.
    for (const std::string& pre : {std::string("  "), dir.win("fehlt.exe")}) {
        w->einstellungen.MP3PLAYERPRE = pre;
        dialogs.clear();
        tippe("<");
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Der Pre-Player muss erst richtig konfiguriert werden!\n\r"
                                                            "Bitte Konfigurationsmen\xFC aufrufen!"});
        EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    }
    // Neither bad setting added an open to the one from the first key press.
    EXPECT_EQ(opened.size(), 1u);
}

// A program named xdg-open first on PATH that writes its arguments.
class StandardPlayer : public Playback {
protected:
    // Holds the xdg-open script and the offen.txt it appends to.
    TempDir bin;
    std::string oldPath;
    void SetUp() override {
        Playback::SetUp();
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The script appends each of its arguments to offen.txt as a line of its own.
        std::ofstream(bin.path("xdg-open")) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << bin.path("offen.txt") << "'\n";
        // owner_all makes the script executable for the shell open.
        fs::permissions(bin.path("xdg-open"), fs::perms::owner_all);
        // Putting bin before the old PATH makes this script the xdg-open that is found.
        setenv("PATH", (bin.host + ":" + oldPath).c_str(), 1);
        // Playing now goes to the desktop's opener instead of the player.
        w->einstellungen.STANDARDPLAYER = true;
    }
    void TearDown() override {
        // PATH is restored before the base TearDown stops the players.
        setenv("PATH", oldPath.c_str(), 1);
        Playback::TearDown();
    }
};

TEST_F(StandardPlayer, PlayOpensTheFileWithTheDesktopsApplicationAndEnqueueStillUsesThePlayer) {
    forward = true;
    const std::string a = mp3("Musik/a.mp3");
    liste({a});
    zeile(0);
    enter();
    ASSERT_EQ(opened.size(), 1u);
    // On the desktop path, the opened file is the quoted Windows path itself, with no parameters.
    EXPECT_EQ(opened[0].file, q(a));
    EXPECT_EQ(opened[0].parameters, "");
    // The opener's file exists before its line is written: wait for the line.
    const std::string erwartet = dir.path("Musik/a.mp3") + "\n";
    // The opener must have received the host path of a.mp3, not its Windows form; it runs apart
    // from the test, so this waits up to 5 s.
    EXPECT_TRUE(waitUntil(
        [&] { return fs::exists(bin.path("offen.txt")) && bin.read("offen.txt") == erwartet; }, 5000));
    EXPECT_EQ(bin.read("offen.txt"), erwartet);

    // The enqueue is only recorded. It still goes to the configured player with /ADD, although
    // STANDARDPLAYER is on.
    forward = false;
    tippe("#");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].file, spieler());
    EXPECT_EQ(opened[1].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(a));
}

// A desktop without an opener (no xdg-open on PATH): the play fails and says
// so, once for each play command.
TEST_F(StandardPlayer, APlayWithoutAnOpenerWarnsOncePerCommand) {
    const std::string a = mp3("Musik/a.mp3"); // made with the tools on the whole PATH
    // With PATH reduced to bin and the script deleted, no xdg-open can be found.
    setenv("PATH", bin.host.c_str(), 1);
    fs::remove(bin.path("xdg-open"));
    // Makes the later double click play instead of enqueue, so it reaches the opener a second
    // time.
    w->einstellungen.DOPPELKLICKMP3STARTEN = true;
    forward = true;
    liste({a});
    zeile(0);
    // Split after the escape so that "ff" is not read as hex digits of it.
    const std::string warnung = "Die Datei '" + a + "' konnte nicht ge\xF6" "ffnet werden.\n\r"
                                "F\xFCr diesen Dateityp ist kein Programm eingerichtet.";
    // Enter still records the open; the failed launch shows one OK-only warning.
    enter();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].file, q(a));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{warnung});
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);

    // The next play, a while after the warning was confirmed, says it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    dialogs.clear();
    // (20, 8) in the viewport lies inside row 0.
    QTest::mouseDClick(w->Stringgrid1->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{warnung});
    // No offen.txt shows that no opener ran.
    EXPECT_FALSE(fs::exists(bin.path("offen.txt")));
}

// An opener that finds no program for MP3 files ends with "no method
// available" while the play has long answered: the warning comes then, with
// the reason; first with a stand-in that says so (status 3), then with the
// real xdg-open on a desktop without any program.
TEST_F(StandardPlayer, AnOpenerWithoutAProgramForMp3sIsReportedWhenItEnds) {
    const std::string a = mp3("Musik/a.mp3");
    w->einstellungen.DOPPELKLICKMP3STARTEN = true;
    forward = true;
    liste({a});
    const std::string warnung = "Die Datei '" + a + "' konnte nicht ge\xF6" "ffnet werden.\n\r"
                                "F\xFCr diesen Dateityp ist kein Programm eingerichtet.";
    // Overwriting the existing script keeps the owner_all permission from SetUp. This version
    // writes a no-method message to stderr and exits with status 3.
    std::ofstream(bin.path("xdg-open")) << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                                           "exit 3\n";
    // The first pass uses the script in bin; the second uses the system xdg-open found behind bin
    // on PATH.
    for (const bool echt : {false, true}) {
        SCOPED_TRACE(echt ? "the real xdg-open" : "a stand-in xdg-open");
        // Built only for the second pass and held until that pass ends.
        std::unique_ptr<OeffnerOhneProgramme> ohne;
        if (echt) {
            // Without the helper's prerequisites the second pass stops here.
            ASSERT_TRUE(OeffnerOhneProgramme::vorhanden()) << "xdg-utils is installed by scripts/install-deps";
            fs::remove(bin.path("xdg-open"));
            ohne = std::make_unique<OeffnerOhneProgramme>(bin.path("leer"), bin.host);
            // Past the warning of the stand-in's play.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        // Both records are cleared, so each pass counts only its own dialog and open.
        dialogs.clear();
        opened.clear();
        zeile(0);
        QTest::mouseDClick(w->Stringgrid1->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].file, q(a));
        // The warning only comes when the opener ends, after the double click has returned, so
        // this waits up to 10 s.
        EXPECT_TRUE(waitUntil([&] { return !dialogs.shown.empty(); }, 10000));
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{warnung});
        // The guard keeps shown[0] from being read when no dialog came in time.
        if (!dialogs.shown.empty()) {
            EXPECT_EQ(dialogs.shown[0].kind, "Warning");
        }
    }
}

// ------------------------------------------------------- recorded opens

TEST_F(Playback, DoubleClickPlaysOrEnqueuesAsConfigured) {
    const std::string a = mp3("Musik/a.mp3");
    liste({a});
    // One double click per setting: true must play, false must enqueue.
    for (const bool spielen : {true, false}) {
        w->einstellungen.DOPPELKLICKMP3STARTEN = spielen;
        opened.clear();
        QWidget* vp = w->Stringgrid1->view()->viewport();
        // (20, 8) in the viewport lies inside row 0, the only row.
        QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].parameters, (spielen ? "/CLASS=\"Winamp v1.x\" " : "/CLASS=\"Winamp v1.x\" /ADD ") + q(a));
    }
}

TEST_F(Playback, AllMarkedTakesOnlyTheMarkedRows) {
    const std::string a = mp3("Musik/a.mp3"), b = mp3("Musik/b.mp3"), c = mp3("Musik/c.mp3");
    liste({a, b, c});
    zeile(0);
    // With no row marked, the run makes no open and shows no message.
    menue("Alle markierten zu Playliste hinzuf\xFCgen");
    EXPECT_TRUE(opened.empty()) << "no row is marked";
    // Marks rows 0 and 2 by putting the \xD7 byte in place of the first character of column 0.
    for (int r : {0, 2}) w->Stringgrid1->setCell(0, r, "\xD7" + w->Stringgrid1->cell(0, r).substr(1));
    menue("Alle markierten zu Playliste hinzuf\xFCgen");
    // Only the marked rows are enqueued, in row order.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(a));
    EXPECT_EQ(opened[1].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(c));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Playback, PathsAreResolvedAgainstTheIndexFolder) {
    fs::create_directories(dir.path("nas"));
    fs::create_directories(dir.path("laufwerk_e"));
    // SONBRIX_DRIVES maps drive E and the share \\srv\mp3 to host folders; the ';' separates the
    // two mappings.
    setenv("SONBRIX_DRIVES", ("E=" + dir.path("laufwerk_e") + ";\\\\srv\\mp3=" + dir.path("nas")).c_str(), 1);
    // Files are created at each place a stored path must resolve to.
    mp3("Playlists/Rock/a.mp3");
    mp3("Playlists/x");
    mp3("nas/a.mp3");
    mp3("laufwerk_e/a.mp3");
    struct Fall {
        std::string gespeichert, gespielt;
    };
    // Stored paths without a drive or share are expected under the playlists folder, built by the
    // search fixture's playlist helper. Drive and share paths are played as stored.
    const std::vector<Fall> faelle = {
        {"Rock\\a.mp3", playlist("Rock\\a.mp3")},
        {"x", playlist("x")},  // one character: no colon can follow
        {"\\\\srv\\mp3\\a.mp3", "\\\\srv\\mp3\\a.mp3"},
        {"E:\\a.mp3", "E:\\a.mp3"},
    };
    std::vector<std::string> pfade;
    for (const Fall& f : faelle) pfade.push_back(f.gespeichert);
    liste(pfade);
    // Each row is played on its own; its parameters must carry the resolved path.
    for (size_t i = 0; i < faelle.size(); ++i) {
        opened.clear();
        zeile(static_cast<int>(i));
        enter();
        ASSERT_EQ(opened.size(), 1u) << faelle[i].gespeichert;
        EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" " + q(faelle[i].gespielt));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// The leading blanks must not stop the entry from being seen as a web address.
TEST_F(Playback, AWebEntryIsRefusedWithoutPlayOrMessage) {
    liste({"  http://musik.example/a.mp3"});
    zeile(0);
    enter();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    // The breadcrumb holds the address without its leading blanks.
    EXPECT_EQ(breadcrumb(), crumb("MP3 herunterladen: http://musik.example/a.mp3"));
}

// ----------------------------------------------------- missing files

std::string medium(const std::string& datei, const std::string& datentraeger) {
    // The medium message names the missing file and the medium to insert, with "\n\r" between its
    // parts.
    return "Datei '" + datei + "' nicht gefunden!\n\r\n\rBitte Datentr\xE4ger '" + datentraeger + "' einlegen !";
}
// The question that follows the medium message.
const std::string kEntfernen = "Wollen Sie diesen Eintrag aus dem MP3-Index entfernen?";

TEST_F(Playback, AMissingFileAsksForTheMediumNamedAfterTheIndex) {
    // The index is CD07, so the medium message must name CD07.
    liste({"C:\\fehlt.mp3"}, "CD07");
    zeile(0);
    // Answers the medium message with OK and the removal question with No.
    dialogs.answers = {"OK", "No"};
    enter();
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{medium("C:\\fehlt.mp3", "CD07"), kEntfernen}));
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_EQ(dialogs.shown[1].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[1].buttons, ui::mbYesNo);
    EXPECT_TRUE(opened.empty());
    // After No, the entry is still in the index's M3U.
    EXPECT_NE(dir.read("Playlists/CD07.M3U").find("C:\\fehlt.mp3"), std::string::npos);
}

// Two backslashes without a host and a share reach nothing on Windows; here
// they must not stand for the current folder.
class MalformedNetworkPath : public Playback, public ::testing::WithParamInterface<std::string> {};

// Each malformed path must lead to the medium message and the removal question, and never to an
// open.
TEST_P(MalformedNetworkPath, IsAMissingFile) {
    const std::string pfad = GetParam();
    liste({pfad});
    zeile(0);
    dialogs.answers = {"OK", "No"};
    enter();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{medium(pfad, "CD01"), kEntfernen}));
    EXPECT_TRUE(opened.empty());
}

// Backslashes are not allowed in test names, so each case is named after the hex of its path.
INSTANTIATE_TEST_SUITE_P(Paths, MalformedNetworkPath, ::testing::Values("\\\\", "\\\\x", "\\\\x\\"),
                         Fallname([](const std::string& p) { return fallname::hex(p); }));

TEST_F(Playback, AMediumInsertedDuringTheMessagePlays) {
    liste({"E:\\a.mp3"});
    zeile(0);
    // The file exists on the host from the start, but E only maps to it once the message has been
    // answered.
    fs::create_directories(dir.path("laufwerk_e"));
    mp3("laufwerk_e/a.mp3");
    // Gives the scripted answer, then runs danach before the message returns, so the medium is
    // there when the code looks again.
    struct Einlegen : ui::ScriptedDialogs {
        std::function<void()> danach;
        int message(const ui::DialogRequest& r) override {
            const int a = ScriptedDialogs::message(r);
            danach();
            return a;
        }
    } einlegen;
    einlegen.danach = [this] { setenv("SONBRIX_DRIVES", ("E=" + dir.path("laufwerk_e")).c_str(), 1); };
    // For this scope einlegen takes the dialogs, so its texts are checked instead of the
    // fixture's.
    ui::ScopedDialogHandler scope(&einlegen);
    enter();
    // Only the medium message came: the file was found on the second look, so no removal question
    // followed.
    ASSERT_EQ(einlegen.texts(), std::vector<std::string>{medium("E:\\a.mp3", "CD01")});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" " + q("E:\\a.mp3"));
}

TEST_F(Playback, TheFileButtonPlaysAChosenFileWithAnEmptyMediumName) {
    const std::string a = mp3("Musik/a.mp3");
    // The single answer goes to the Open dialog and picks a.
    dialogs.answers = {a};
    w->B_DateiClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Open");
    EXPECT_EQ(dialogs.shown[0].title, "Audio Datei \xF6" "ffen");
    EXPECT_EQ(dialogs.shown[0].value, "MP3-Datei|*.mp3|Alle Datein|*.*");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" " + q(a));
    // After the dialog, the focus is back in the result list.
    EXPECT_TRUE(listeHatFokus());

    dialogs.clear();
    // Answers: the chosen file, then OK to the medium message and No to the removal question.
    dialogs.answers = {"C:\\weg.mp3", "OK", "No"};
    w->B_DateiClick();
    // The Open dialog request carries empty text. The medium name is empty because a chosen file
    // belongs to no index.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"", medium("C:\\weg.mp3", ""), kEntfernen}));
    // Still only the open from the first choice.
    EXPECT_EQ(opened.size(), 1u);
}

// In the real dialog a name typed without ".mp3" is taken with it. The
// dialog opens in the current folder, where the user types the bare name (a
// whole path typed key by key races the dialog's completion of its folders).
TEST_F(Playback, TheFileButtonsDialogCompletesANameTypedWithoutExtension) {
    const std::string a = mp3("a.mp3");
    // nullptr here makes the real file dialog show.
    ui::ScopedDialogHandler echt(nullptr);
    const std::filesystem::path vorher = std::filesystem::current_path();
    // The dialog opens in the current folder, so the bare name "a" refers to dir.host/a.mp3.
    std::filesystem::current_path(dir.host);
    // Restores the old folder when the test ends, even after an ASSERT returns early.
    struct Zurueck {
        std::filesystem::path p;
        ~Zurueck() { std::filesystem::current_path(p); }
    } zurueck{vorher};
    // Types "a" into the dialog once it appears; getippt tells whether it came up, and meldung is
    // printed when no open follows.
    ImDateidialogTippen t(QStringLiteral("a"));
    w->B_DateiClick();
    ASSERT_TRUE(t.getippt) << "the dialog did not come up";
    ASSERT_EQ(opened.size(), 1u) << t.meldung.toStdString();
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" " + q(a));
}

// One place for the missing file, and the row expected after the search runs again.
struct RemoveCase {
    const char* name;
    int row;       // the row whose file is missing
    int rowAfter;  // the current row after the search ran again
};
// Prints only the case name in test output.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RemoveMissing : public Playback, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveMissing, YesRemovesTheEntryAndSearchesAgain) {
    const std::string a = mp3("Musik/a.mp3"), c = mp3("Musik/c.mp3");
    std::vector<std::string> pfade = {a, c, mp3("Musik/d.mp3")};
    // Inserts the missing file at the row under test, giving four rows.
    pfade.insert(pfade.begin() + GetParam().row, "C:\\fehlt.mp3");
    liste(pfade);
    zeile(GetParam().row);
    // OK to the medium message, then Yes to remove the entry.
    dialogs.answers = {"OK", "Yes"};
    enter();
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{medium("C:\\fehlt.mp3", "CD01"), kEntfernen}));
    EXPECT_TRUE(opened.empty()) << "nothing plays after the question";
    const std::string m3u = dir.read("Playlists/CD01.M3U");
    EXPECT_EQ(m3u.find("fehlt"), std::string::npos);
    // Three entries are left, giving 7 newlines: one plus two per entry.
    EXPECT_EQ(std::count(m3u.begin(), m3u.end(), '\n'), 1 + 2 * 3);
    const std::string alb = dir.read("Playlists/CD01.ALB");
    // The ALB file holds one line plus one per entry left.
    EXPECT_EQ(std::count(alb.begin(), alb.end(), '\n'), 1 + 3);
    // Yes starts the search again, so the test waits for it before reading the lists.
    nachDerSuche();
    EXPECT_EQ(w->Stringgrid1->rowCount(), 3);
    // The first row left is pfade[1] when row 0 was removed, and pfade[0] otherwise.
    EXPECT_EQ(w->StringGrid2->cell(0, 0), pfade[GetParam().row == 0 ? 1 : 0]);
    // Removing the last row (3) leaves three rows, so the current row becomes 2.
    EXPECT_EQ(w->Stringgrid1->row(), GetParam().rowAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, RemoveMissing,
                         ::testing::Values(RemoveCase{"First", 0, 0}, RemoveCase{"Middle", 1, 1},
                                           RemoveCase{"Last", 3, 2}),
                         [](const ::testing::TestParamInfo<RemoveCase>& i) { return std::string(i.param.name); });

// The run takes the rows as they stood at its start, so a removal that
// rebuilds the list neither skips the row after it nor reads rows gone.
TEST_F(Playback, ARemovalDuringTheAllMarkedRunRemovesThatRowsEntryAndTheRunGoesOn) {
    const std::string a = mp3("Musik/a.mp3"), c = mp3("Musik/c.mp3");
    liste({a, "C:\\fehlt.mp3", c});
    // All three rows are marked, including the one with the missing file.
    for (int r = 0; r < 3; ++r) w->Stringgrid1->setCell(0, r, "\xD7" + w->Stringgrid1->cell(0, r).substr(1));
    zeile(2);
    dialogs.answers = {"OK", "Yes"};
    menue("Alle markierten zu Playliste hinzuf\xFCgen");
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{medium("C:\\fehlt.mp3", "CD01"), kEntfernen}));
    // The missing middle row makes no open; the run goes on to c.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(a));
    EXPECT_EQ(opened[1].parameters, "/CLASS=\"Winamp v1.x\" /ADD " + q(c));
    const std::string m3u = dir.read("Playlists/CD01.M3U");
    EXPECT_EQ(m3u.find("fehlt"), std::string::npos);
    EXPECT_NE(m3u.find(a), std::string::npos);
    EXPECT_NE(m3u.find(c), std::string::npos) << "the current row's entry stays";
}

// ------------------------------------------------------ next and previous

TEST_F(Playback, NextAndPreviousStopAtTheEndsAndPlayThatRowAgain) {
    const std::string a = mp3("Musik/a.mp3"), b = mp3("Musik/b.mp3");
    liste({a, b});
    struct Schritt {
        // A member pointer, so one loop can drive both buttons.
        void (TMainform::*klick)();
        int zeile;
        std::string datei;
    };
    // Next on the last row stays there and plays b again; previous on row 0 stays and plays a
    // again.
    const std::vector<Schritt> schritte = {
        {&TMainform::B_nextClick, 1, b}, {&TMainform::B_nextClick, 1, b},
        {&TMainform::B_prevClick, 0, a}, {&TMainform::B_prevClick, 0, a}};
    zeile(0);
    for (const Schritt& s : schritte) {
        opened.clear();
        (w->*s.klick)();
        EXPECT_EQ(w->Stringgrid1->row(), s.zeile);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" " + q(s.datei));
        // Each button hands the focus back to the list.
        EXPECT_TRUE(listeHatFokus());
    }
    EXPECT_TRUE(dialogs.shown.empty()) << "no guard";
}

TEST_F(Playback, NextOnAnEmptyListDoesNothingAndOnAWebEntryAsksForTheMedium) {
    // Unlike the play commands, next on an empty list shows no guard message.
    w->B_nextClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.shown.empty());

    liste({"http://musik.example/a.mp3"});
    zeile(0);
    dialogs.answers = {"OK", "No"};
    // Through next, a web entry gets the medium message instead of the silent refusal it gets from
    // Enter.
    w->B_nextClick();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{medium("http://musik.example/a.mp3", "CD01"), kEntfernen}));
    EXPECT_TRUE(opened.empty());
}

// ------------------------------------------------------------ pathconvert

struct Conversion {
    // path is converted from prefix from to prefix to; result is what pathconvert must answer.
    std::string path, from, to, result;
};

TEST(Pathconvert, ReplacesAPlainPrefix) {
    // The prefix is matched without regard to ASCII case and may end in the middle of a folder
    // name; a path no longer than the prefix, or a blank to, is left as it is.
    const std::vector<Conversion> cases = {
        {"C:\\MP3\\a.mp3", "c:\\mp3", "\\\\pc\\mp3", "\\\\pc\\mp3\\a.mp3"},
        {"C:\\MP3X\\a.mp3", "c:\\mp3", "\\\\pc\\mp3", "\\\\pc\\mp3X\\a.mp3"},  // no folder boundary
        {"C:\\MP3", "c:\\mp3", "\\\\pc\\mp3", "C:\\MP3"},                      // not longer than the prefix
        {" C:\\MP3\\a.mp3 ", "c:\\mp3", "  ", " C:\\MP3\\a.mp3 "},            // blank to: unchanged, untrimmed
        {" C:\\MP3\\a.mp3 ", " c:\\mp3 ", " E: ", "E:\\a.mp3"},               // all three trimmed
        {"C:\\\xC4\\a.mp3", "C:\\\xE4", "E:", "C:\\\xC4\\a.mp3"},              // ASCII letters only
        {"C:\\a.mp3", "", "E:\\", "C:\\a.mp3"},
    };
    // The failure message names the path of the case that failed.
    for (const Conversion& c : cases) EXPECT_EQ(pathconvert(c.path, c.from, c.to), c.result) << c.path;
}

} // namespace
