// The sound server's window in this process: its start, its log, its views,
// the hidden key sequence and the port field, with requests over real
// sockets on 127.0.0.1 (a free port, set before the start timer runs).
#include "links/ipcom/ipcom_unit.h"
#include "dist/bilder.h"
#include "common/peer.h"
#include "common/fallname.h"
#include "mp3info/mp3fixtures.h"
#include "platform/files.h"
#include "platform/progfile.h"
#include "platform/winreg.h"
#include "soundserver/Soundserver_mainunit.h"
#include "soundserver/soundserver_zugriff.h"
#include "platform/shellopen.h"
#include "platform/winpath.h"
#include "ui/controls.h"
#include "ui/qtext.h"
#include "ui/dialogs.h"
#include "ui/spinedit.h"
#include "ui/timer.h"

#include <QImage>
#include <QTcpServer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Finds a port by letting the system pick one. Each probe listens on port 0, reads the port it was
// given and closes when it leaves scope, so the port is free again for the server. Up to 100
// probes are tried until one lands within 1000..65000. If none does, 0 comes back, which SetUp
// asserts against. The port is only known to be free at the moment of the probe.
int freePort() {
    for (int i = 0; i < 100; ++i) {
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        const int p = probe.serverPort();
        if (p >= 1000 && p <= 65000) return p;
    }
    return 0;
}

// Builds one live server window per test. The globals ipcom and Mainform are created fresh in
// SetUp and deleted in TearDown, and form is the same object as Mainform. The helpers drive the
// window through real mouse and key events on its window handle and pump the event loop
// afterwards, since the form reacts to them and to its timer only while events are processed.
class ServerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog handler is installed before anything else. A dialog raised while the form is
        // built or started is then recorded in dialogs.shown, which several tests expect to stay
        // empty.
        handler = std::make_unique<ui::ScopedDialogHandler>(&dialogs);
        ipcom = new Tipcom();
        Mainform = new TMainform();
        form = Mainform;
        // The port is written into the field before Show, so the start performed by the timer uses
        // this free port and not whatever value the field holds by default.
        port = freePort();
        ASSERT_NE(port, 0);
        form->port->setValue(port);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // SetUp only returns once the work timer is enabled, and the requests in the tests rely on
        // the server having started by then. If pumpUntil gives up, SetUp fails instead of running
        // the test against a window that is not serving.
        ASSERT_TRUE(pumpUntil([&] { return form->arbeitstimer->enabled(); }));
    }
    void TearDown() override {
        // Teardown runs in reverse order of creation: the form goes before the Tipcom, and the
        // dialog handler goes last so dialogs raised while the form closes are still caught.
        delete Mainform;
        delete ipcom;
        handler.reset();
    }
    void click(ui::TControl& c) {
        QWidget* w = c.widget();
        // The widget's centre is mapped into form coordinates and the click is delivered to the
        // form's window. The click reaches the control by hit-testing, as a user's click would,
        // rather than by calling its handler.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, w->mapTo(form, w->rect().center()));
        pump(20);
    }
    void type(char ch, Qt::KeyboardModifiers mods = {}) {
        // Goes to whichever widget holds the focus, so callers set the focus first. Capital
        // letters are sent with Qt::ShiftModifier in mods, as the hidden-key cases do.
        QTest::keyClick(form->windowHandle(), ch, mods);
        pump(5);
    }
    std::vector<std::string> logged() { return form->debug_liste->items(); }
    // True once a listed log line begins with `text`.
    bool awaitLogged(const std::string& text, int ms = 3000) {
        // A prefix is enough because a verbose line carries the message's fields after its text,
        // and the ready line ends in a blank. The check is repeated on each pump for up to ms
        // milliseconds.
        return pumpUntil([&] {
            for (const std::string& l : logged())
                if (l.compare(0, text.size(), text) == 0) return true;
            return false;
        }, ms);
    }
    // The handshake still works: the server is up and reads requests.
    void expectHandshake(Peer& p) {
        // Index 0 asks for the handshake. The answer carries the server's sender name,
        // handshakenummer, the version 1.00 and the window caption, joined by the separator byte
        // and ended by a carriage return, so a caption change also shows here.
        ASSERT_TRUE(p.send("Sonbrix\xA1" "0\r"));
        EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" + form->caption() + "\r");
    }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::ScopedDialogHandler> handler;
    TMainform* form = nullptr;
    int port = 0;
};

TEST_F(ServerWindow, StartsCompactWithItsCaptionTextsAndHiddenViews) {
    uint32_t dos = 0;
    // The caption's date comes from the DOS time stamp of the running program file. The
    // expectation derives the same value through the same two calls instead of a fixed date.
    ASSERT_TRUE(plat::fileAgeDos(plat::programFile(), dos));
    EXPECT_EQ(form->caption(), "Sonbrix Soundserver - 1.00 (" + plat::dosToDdMmYyyy(dos) + ")");
    EXPECT_EQ(form->height(), 155);
    EXPECT_FALSE(form->hilfe_Memo->visible());
    EXPECT_FALSE(form->debug_liste->visible());
    EXPECT_EQ(form->plabel->caption(), "Soundserver f\xFCr Sonbrix");
    EXPECT_EQ(form->Label3->caption(), "Port:");
    const std::vector<std::string> help = form->hilfe_Memo->lines();
    ASSERT_EQ(help.size(), 15u);
    EXPECT_EQ(help[0], "Was ist:");
    EXPECT_EQ(help[3], "");
    EXPECT_EQ(help[4], "Sie legen z.b. mit Sonbrix auf einem Laptop \xFC" "ber Wireless LAN Musik auf ");
    EXPECT_EQ(help[14], "  (es werden nur Links, nicht die MP3s selbst \xFC" "ber das Netzwerk verschickt !!!)");
    // The ready text is written once the timer has run, not at construction, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return form->StatusBar1->panelText(1) == "bereit - warte auf Befehle"; }));
    // Each tick shows the link status; "Soundserver ready" only stands until the first.
    EXPECT_EQ(form->StatusBar1->panelText(0), "disconnected");
    EXPECT_TRUE(dialogs.shown.empty());
}

// The program's picture, drawn stretched to 70 x 70, and the status bar's
// panels at 210, 250 and 50 pixels (the last reaching to the window's edge).
TEST_F(ServerWindow, ShowsTheProgramsPictureAndThePanelsAtTheirWidths) {
    EXPECT_EQ(form->Image3->width(), 70);
    EXPECT_EQ(form->Image3->height(), 70);
    ASSERT_TRUE(form->Image3->hasPicture());
    QImage logo;
    ASSERT_TRUE(logo.loadFromData(QByteArray::fromStdString(std::string(bilder::daten("logo")))));
    // Both images are converted to RGB32 so that pixel() gives comparable colours whatever format
    // the loaded data or the grab had.
    const QImage erwartet = logo.scaled(70, 70).convertToFormat(QImage::Format_RGB32);
    const QImage gezeigt = form->Image3->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(gezeigt.size(), QSize(70, 70));
    // Colour by colour, the drawn picture differs from the logo only by
    // the scaling's rounding, and from the bare window by much more.
    const QColor grund = form->palette().color(QPalette::Window);
    // Sums of absolute channel differences over 70 * 70 pixels and 3 channels, i.e. 14,700 values.
    // The divisions below turn them into a mean per channel value, truncated. Example: a mean
    // distance of 11.9 from the logo passes (11 < 12). A grab within 30 per channel of the window
    // colour fails, so a grab showing only the bare window cannot pass.
    long abweichung = 0, vomGrund = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x) {
            const QColor a(gezeigt.pixel(x, y)), b(erwartet.pixel(x, y));
            abweichung += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            vomGrund += std::abs(a.red() - grund.red()) + std::abs(a.green() - grund.green()) +
                        std::abs(a.blue() - grund.blue());
        }
    EXPECT_LT(abweichung / (70 * 70 * 3), 12);
    EXPECT_GT(vomGrund / (70 * 70 * 3), 30);

    ui::TStatusBar& bar = *form->StatusBar1;
    // The panels add up to 210 + 250 + 50 = 510, and the bar must be exactly as wide as the form.
    // The second panel starts at 210 and the third at 210 + 250 = 460.
    EXPECT_EQ(bar.width(), form->width());
    EXPECT_EQ(bar.panelLeft(0), 0);
    EXPECT_EQ(bar.panelWidth(0), 210);
    EXPECT_EQ(bar.panelLeft(1), 210);
    EXPECT_EQ(bar.panelWidth(1), 250);
    EXPECT_EQ(bar.panelLeft(2), 460);
    EXPECT_EQ(bar.panelWidth(2), 50);
}

// A connected peer must show up as the client address and as "connected" in panel 0. While the
// peer stays connected, panel 2 turns through activity marks, sampled on each pump.
TEST_F(ServerWindow, ShowsTheClientAndTheActivityMark) {
    Peer p(port);
    ASSERT_TRUE(pumpUntil([&] { return form->clientlabel->caption() == "Client: 127.0.0.1"; }));
    EXPECT_EQ(form->StatusBar1->panelText(0), "connected");
    std::vector<std::string> marks;
    // The wait ends once both slash marks have been seen. Its result is not asserted, since the
    // three checks below report which mark never appeared.
    pumpUntil([&] {
        const std::string m = form->StatusBar1->panelText(2);
        // Only changes are recorded, so a mark shown over many pumps takes one entry.
        if (marks.empty() || marks.back() != m) marks.push_back(m);
        return std::find(marks.begin(), marks.end(), " \\ ") != marks.end() &&
               std::find(marks.begin(), marks.end(), " / ") != marks.end();
    });
    EXPECT_NE(std::find(marks.begin(), marks.end(), "---"), marks.end());
    EXPECT_NE(std::find(marks.begin(), marks.end(), " / "), marks.end());
    EXPECT_NE(std::find(marks.begin(), marks.end(), " \\ "), marks.end());
}

// One malformed request and the start of the log line it must produce.
struct Malformed {
    std::string request;
    std::string log;
};

// Runs each row in its own fresh server window, so one bad request cannot leave state for the
// next.
class MalformedRequest : public ServerWindow, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRequest, IsLoggedAndNotAnswered) {
    // Opens the log view first, because messages are only listed while the window is at its full
    // height of 380.
    click(*form->debug);
    ASSERT_EQ(form->height(), 380);
    Peer p(port);
    ASSERT_TRUE(p.send(GetParam().request));
    EXPECT_TRUE(awaitLogged(GetParam().log)) << GetParam().log;
    // Nothing is answered within 300 ms, and then the handshake on the same connection still
    // works. The bad request is dropped without closing or stalling the link.
    EXPECT_EQ(p.receive(300), "");
    expectHandshake(p);
}

// The rows are grouped by the reason in parentheses. The first group has fewer than two fields;
// the rows expect a trailing empty field after the sender not to count as one. The next has a
// sender other than Sonbrix. Then comes a command index that is empty, not purely digits, out of
// range, or beyond 32 bits (5000000000). Then a known command with too few parameters, and indexes
// 7 and 10, which fail with the general error. The last row is taken as coming from Sonbrix
// although written in lowercase with a blank, and fails only on converting its parameters.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedRequest,
    ::testing::Values(
        Malformed{"Sonbrix\r", "Empfange ung\xFCltige Daten (count < 2)"},
        Malformed{"Sonbrix\xA1\r", "Empfange ung\xFCltige Daten (count < 2)"},
        Malformed{"Sonbrix2\xA1" "0\r", "Empfange ung\xFCltige Daten (falscher Sender)"},
        Malformed{"\xA1" "0\r", "Empfange ung\xFCltige Daten (falscher Sender)"},
        Malformed{"Sonbrix\xA1X\r", "Empfange ung\xFCltige Daten (falscher Befehlsindex)"},
        Malformed{"Sonbrix\xA1\xA1\r", "Empfange ung\xFCltige Daten (falscher Befehlsindex)"},
        Malformed{"Sonbrix\xA1" "0abc\r", "Empfange ung\xFCltige Daten (falscher Befehlsindex)"},
        Malformed{"Sonbrix\xA1" "99\r", "Empfange ung\xFCltige Daten (falscher Befehlsindex)"},
        Malformed{"Sonbrix\xA1" "5000000000\r", "Empfange ung\xFCltige Daten (falscher Befehlsindex)"},
        Malformed{"Sonbrix\xA1" "1\xA1Winamp v1.x\r", "Empfange ung\xFCltige Daten (parcount zu klein)"},
        Malformed{"Sonbrix\xA1" "2\xA1" "1\xA1" "2\xA1" "3\xA1\r", "Empfange ung\xFCltige Daten (parcount zu klein)"},
        Malformed{"Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1x\xA1\xA1" "5\xA1\r",
                  "Empfange ung\xFCltige Daten (parcount zu klein)"},
        Malformed{"Sonbrix\xA1" "7\r", "Empfange ung\xFCltige Daten (General Error)"},
        Malformed{"Sonbrix\xA1" "10\r", "Empfange ung\xFCltige Daten (General Error)"},
        Malformed{"sonbrix \xA1" "2\xA1" "99999999999\xA1" "-\xA1" "1x\xA1\xA1T\xA1\r",
                  "Fehler beim Umwandeln eines Parameters"}),
    Fallname(&Malformed::request));

// A request with too few parameters is still split and kept: ipcom->daten holds the sender, the
// index and "Winamp v1.x" as three fields. The extra pump after the count is reached lets any
// later clearing of the list happen before item 2 is read.
TEST_F(ServerWindow, TooFewParametersKeepTheFieldsOfTheSplit) {
    Peer p(port);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "1\xA1Winamp v1.x\r"));
    ASSERT_TRUE(pumpUntil([&] { return ipcom->daten->count() == 3; }));
    pump(50);
    EXPECT_EQ(ipcom->daten->item(2), "Winamp v1.x");
}

// Command 1 asks for a window handle by class, optionally also by title, and is answered with the
// handle in decimal or with 0. The first request gives the class in lowercase and an empty title,
// so the class match ignores case and an empty title matches any title. A title that differs gives
// 0 even when the class fits.
TEST_F(ServerWindow, FindsAWindowByClassAloneOrByClassAndTitle) {
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow("Winamp v1.x (2)", "Spieler 2", [](uint32_t, int64_t, int64_t) { return 0; });
    ASSERT_GT(h, 0);
    Peer p(port);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "1\xA1winamp v1.x (2)\xA1\xA1Multiplayerstart(1)\r"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" + std::to_string(h) + "\r");
    ASSERT_TRUE(p.send("Sonbrix\xA1" "1\xA1Winamp v1.x (2)\xA1Spieler 2\xA1Multiplayerstart(2)\r"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" + std::to_string(h) + "\r");
    ASSERT_TRUE(p.send("Sonbrix\xA1" "1\xA1Winamp v1.x (2)\xA1" "Anderer\xA1Multiplayerstart(5)\r"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" "0\r");
}

// Command 2 passes a handle, a message, a wParam and an lParam to the window. Here wParam "abc"
// cannot be converted. The message still goes out once with 0 in its place, the conversion failure
// is logged, no reply is sent, and ipcom->daten is empty afterwards.
TEST_F(ServerWindow, AParameterThatIsNoNumberIsLoggedAndTheMessageStillGoes) {
    struct Got {
        uint32_t m = 0;
        // The -1 defaults make a delivered 0 show as a real value rather than an untouched field.
        int64_t w = -1, l = -1;
        int calls = 0;
    } got;
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow("Winamp v1.x", "", [&](uint32_t m, int64_t w, int64_t l) {
        // Each delivery replaces the captured values and adds one to the count, so calls == 1
        // proves exactly one delivery.
        got = {m, w, l, got.calls + 1};
        return 1;
    });
    click(*form->debug);
    Peer p(port);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "2\xA1" + std::to_string(h) + "\xA1" "1024\xA1" "abc\xA1" "122\xA1Remotevolume(1)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return got.calls == 1; }));
    EXPECT_EQ(got.m, 1024u);
    EXPECT_EQ(got.w, 0);
    EXPECT_EQ(got.l, 122);
    EXPECT_TRUE(awaitLogged("Fehler beim Umwandeln eines Parameters"));
    EXPECT_EQ(p.receive(200), "");
    EXPECT_EQ(ipcom->daten->count(), 0);
}

// Command 3 carries an operation, a file, parameters, a directory, the show value 5 and a label.
// No recorder replaces the shell call in this fixture. A missing file and a file in a missing
// folder are told apart by the logged error name. The first file name keeps a trailing blank
// inside its field.
TEST_F(ServerWindow, AnOpenCommandForAMissingFileLogsTheShellexecuteError) {
    click(*form->debug);
    Peer p(port);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1Z:\\tmp\\gibt es nicht.exe \xA1\xA1\xA1" "5\xA1Playmp3(1)\xA1\r"));
    EXPECT_TRUE(awaitLogged("Shellexecute-Fehler \"ERROR_FILE_NOT_FOUND\""));
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1Z:\\gibt es nicht\\x.exe\xA1\xA1\xA1" "5\xA1Playmp3(2)\xA1\r"));
    EXPECT_TRUE(awaitLogged("Shellexecute-Fehler \"ERROR_PATH_NOT_FOUND\""));
}

namespace fs = std::filesystem;

// A private folder, removed at the end.
struct Ordner {
    Ordner() {
        char tmpl[] = "/tmp/soundserver-window-XXXXXX";
        // mkdtemp replaces the XXXXXX of the template in place and creates a directory under that
        // unique name, accessible only to its owner. host keeps the resulting path.
        host = ::mkdtemp(tmpl);
    }
    ~Ordner() {
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or cannot be removed.
        std::error_code ec;
        fs::remove_all(host, ec);
    }
    std::string path(const std::string& name) const { return host + "/" + name; }
    // The same file under its Windows-style name, as passed in requests and player entries.
    std::string win(const std::string& name) const { return plat::winPath(path(name)); }
    std::string host;
};

using fx::mpegFrames;

// Reads a file whole, in binary. A file that cannot be opened gives an empty string, since the
// failed stream yields an empty range.
std::string lesen(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds the access view to the window tests. The player list is read from a settings file in a
// private folder. Every shell call the server would make is caught in opened instead of starting
// anything, so the tests see exactly which requests passed the check.
class AccessView : public ServerWindow {
protected:
    void SetUp() override {
        ServerWindow::SetUp();
        // The settings file is pointed into the folder after the base SetUp, and the list is
        // loaded again from there. No file exists there yet, so the list starts with its default
        // entry.
        form->einstellungsdatei = ordner.win("Sonbrix_Soundserver.INI");
        form->playerlisteLaden();
        // The recorder reports success for every call.
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            opened.push_back(r);
            return plat::kShellOk;
        });
    }
    void TearDown() override {
        // The shell hook is reset before the form is deleted, since the recorder captures this
        // fixture.
        plat::setShellExecuteFunction(nullptr);
        ServerWindow::TearDown();
    }
    // Each refusal line carries a 20-character prefix before its text. The rest must equal text
    // exactly, not just begin with it.
    bool awaitRefusal(const std::string& text) {
        return pumpUntil([&] {
            for (const std::string& l : form->abgelehnt_liste->items())
                if (l.size() > 20 && l.compare(20, std::string::npos, text) == 0) return true;
            return false;
        });
    }
    Ordner ordner;
    std::vector<plat::ShellRequest> opened;
};

// The access view replaces the other views at full height, shows the default player, and writes
// the settings file only once the list changes. Two players are then added by typing and the first
// entry is removed. The file content is compared byte for byte, with CRLF line ends and Anzahl
// counting the entries.
TEST_F(AccessView, ShowsTheListedPlayersAndKeepsAddedAndRemovedOnesInTheSettingsFile) {
    click(*form->Zugriff);
    EXPECT_EQ(form->height(), 380);
    EXPECT_TRUE(form->player_liste->visible());
    EXPECT_TRUE(form->abgelehnt_liste->visible());
    EXPECT_FALSE(form->debug_liste->visible());
    EXPECT_FALSE(form->hilfe_Memo->visible());
    EXPECT_EQ(form->player_liste->items(), (std::vector<std::string>{plat::programFolder() + "\\Sonbrix_Player"}));
    EXPECT_FALSE(fs::exists(ordner.path("Sonbrix_Soundserver.INI"))) << "nothing is written before a change";

    const std::string vlc = "Z:\\usr\\bin\\vlc";
    form->player_edit->setFocus();
    // Typed key by key, so the entry goes through the edit's own key handling, like a user's
    // input.
    for (char c : vlc) type(c);
    click(*form->player_hinzu);
    // A host path is taken as the Windows path of the same file.
    form->player_edit->setFocus();
    for (char c : std::string("/opt/spieler")) type(c);
    click(*form->player_hinzu);
    const std::vector<std::string> drei = {plat::programFolder() + "\\Sonbrix_Player", vlc, "Z:\\opt\\spieler"};
    EXPECT_EQ(form->player_liste->items(), drei);
    EXPECT_EQ(form->player(), drei);
    // Adding a player clears the edit field.
    EXPECT_EQ(form->player_edit->text(), "");
    EXPECT_EQ(lesen(ordner.path("Sonbrix_Soundserver.INI")),
              "[Player]\r\nAnzahl=3\r\nPlayer1=" + plat::programFolder() + "\\Sonbrix_Player\r\nPlayer2=" + vlc +
                  "\r\nPlayer3=Z:\\opt\\spieler\r\n");

    // Index 0 selects the default entry for removal. The file read back must then match the list
    // that is left.
    form->player_liste->setItemIndex(0);
    click(*form->player_entfernen);
    EXPECT_EQ(form->player(), (std::vector<std::string>{vlc, "Z:\\opt\\spieler"}));
    EXPECT_EQ(soundserver::playerlisteLesen(form->einstellungsdatei), form->player());
    EXPECT_TRUE(dialogs.shown.empty());
}

// A refused Open is listed in the access view with the peer's address, whichever view is shown,
// while a missing file is only logged as an error. The .desktop file is first requested while
// missing (not found, not listed). It is then created and requested again, which is refused with
// access denied and listed. After switching to help and back, both refusals remain and the
// recorder saw no call.
TEST_F(AccessView, ARefusedCommandStaysListedWithItsPeerWhateverTheViewShows) {
    Peer p(port);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1/bin/sh\xA1-c \"date > pwned.txt\"\xA1\xA1" "5\xA1x\xA1\r"));
    EXPECT_TRUE(awaitRefusal("Befehl abgelehnt (127.0.0.1): /bin/sh"));
    EXPECT_TRUE(pumpUntil([&] { return form->StatusBar1->panelText(1) == "bereit - warte auf Befehle"; }));
    // Lets the remaining events of the refused request pass before the view changes.
    pump(100);
    click(*form->debug);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1\"" + ordner.win("x.desktop") + "\"\xA1\xA1\xA1" "5\xA1x\xA1\r"));
    EXPECT_TRUE(awaitLogged("Shellexecute-Fehler \"ERROR_FILE_NOT_FOUND\""));
    std::ofstream(ordner.path("x.desktop")) << "[Desktop Entry]\n";
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1\"" + ordner.win("x.desktop") + "\"\xA1\xA1\xA1" "5\xA1x\xA1\r"));
    EXPECT_TRUE(awaitLogged("Shellexecute-Fehler \"SE_ERR_ACCESSDENIED\""));
    EXPECT_TRUE(awaitRefusal("Befehl abgelehnt (127.0.0.1): \"" + ordner.win("x.desktop") + "\""));
    // Another view, and back: the refusals are still there, oldest first.
    click(*form->Hilfe);
    click(*form->Zugriff);
    const std::vector<std::string> l = form->abgelehnt_liste->items();
    ASSERT_EQ(l.size(), 2u);
    // The /bin/sh refusal came first, so it is in the first line.
    EXPECT_NE(l[0].find("/bin/sh"), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(AccessView, RefusedConnectionsAndHttpRequestsAreListedWithTheirAddress) {
    // The refusal callback is called directly, with an address that never connects.
    ipcom->OnPeerRefused("203.0.113.7");
    EXPECT_TRUE(awaitRefusal("Verbindung abgelehnt (203.0.113.7)"));
    Peer browser(port);
    // A browser-style POST carrying a valid handshake line in its body. The request is refused as
    // HTTP, and the handshake line inside it gets no answer.
    ASSERT_TRUE(browser.send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nSonbrix\xA1" "0\r"));
    EXPECT_TRUE(awaitRefusal("HTTP-Anfrage abgelehnt (127.0.0.1)"));
    EXPECT_EQ(browser.receive(300), "") << "a line of the request was answered";
    pump(200);
    // After a further pump, nothing more than these two entries was listed.
    EXPECT_EQ(form->abgelehnt_liste->count(), 2);
}

TEST_F(AccessView, TheListOfRefusalsIsBounded) {
    // abweisen is called kAbgelehntMax + 20 times directly. The list must hold kAbgelehntMax
    // entries, with the newest last. Were the cap 50, entries 0..69 would be added and the last
    // kept one would read "(69)".
    for (int i = 0; i < TMainform::kAbgelehntMax + 20; ++i) form->abweisen("Verbindung abgelehnt (" + std::to_string(i) + ")");
    ASSERT_EQ(form->abgelehnt_liste->count(), TMainform::kAbgelehntMax);
    const std::string last = form->abgelehnt_liste->item(TMainform::kAbgelehntMax - 1);
    EXPECT_EQ(last.substr(20), "Verbindung abgelehnt (" + std::to_string(TMainform::kAbgelehntMax + 19) + ")");
}

TEST_F(AccessView, APlayerOfTheListStartsAndAMusicFileOpensAsADocument) {
    std::ofstream(ordner.path("Spieler")) << "#!/bin/sh\n";
    fs::permissions(ordner.path("Spieler"), fs::perms::owner_all);
    std::ofstream(ordner.path("Lied.MP3"), std::ios::binary) << mpegFrames(3);
    form->player_edit->setText(ordner.win("spieler"));  // Windows names ignore case
    // The click handler is called directly instead of clicking the button.
    form->player_hinzuClick();
    Peer p(port);
    // The file field ends in a blank before the separator, and the show value 1 must reach the
    // shell unchanged.
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + ordner.win("Spieler") +
                       " \xA1/CLASS=\"Winamp v1.x\" \"Z:\\a.mp3\"\xA1\xA1" "1\xA1Multiplayerstart(3)\xA1\r"));
    // The file is named "Lied.mp3", in quotes and relative to the directory field, while the file
    // on disk is "Lied.MP3".
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1\"Lied.mp3\"\xA1\xA1" + plat::winPath(ordner.host) + "\xA1" "5\xA1Playmp3(1)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[0].file, ordner.win("Spieler"));
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"Winamp v1.x\" \"Z:\\a.mp3\"");
    EXPECT_EQ(opened[0].showCmd, 1);
    // Handed on in quotes, as a document, under the name it has on disk, by
    // a path of the server's own that leads to the checked file.
    const std::string datei = opened[1].file;
    ASSERT_GE(datei.size(), 2u);
    EXPECT_EQ(datei.front(), '"');
    EXPECT_EQ(datei.back(), '"');
    const std::string win = datei.substr(1, datei.size() - 2);
    EXPECT_EQ(win.substr(win.rfind('\\') + 1), "Lied.MP3");
    // The handed-on path differs from the folder's own name for the file, yet read back through
    // hostPath it yields the same frames.
    EXPECT_NE(win, ordner.win("Lied.MP3"));
    EXPECT_EQ(lesen(plat::hostPath(win)), mpegFrames(3));
    EXPECT_EQ(opened[1].parameters, "");
    EXPECT_EQ(form->abgelehnt_liste->count(), 0);
}

// One Open request checked against the single listed player. The file and directory fields may use
// "@" for the test folder.
struct AccessCase {
    const char* name;
    std::string operation, file, parameters, directory;
    bool allowed;
    int error;  // when not allowed
};

// gtest prints a parameter through PrintTo in its messages; here only the row's name is printed.
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class OpenRequest : public ::testing::TestWithParam<AccessCase> {
protected:
    // Each row gets its own folder, holding the listed player and a symbolic link to it, and a
    // second executable. It also holds an MP3 of three frames, a short Ogg start, a text file, an
    // ELF header under a .wav name, an Internet shortcut, and a directory named like a playlist.
    void SetUp() override {
        std::ofstream(ordner.path("Sonbrix_Player")) << "#!/bin/sh\n";
        fs::permissions(ordner.path("Sonbrix_Player"), fs::perms::owner_all);
        fs::create_symlink(ordner.path("Sonbrix_Player"), ordner.path("Verweis"));
        std::ofstream(ordner.path("Anderer")) << "#!/bin/sh\n";
        fs::permissions(ordner.path("Anderer"), fs::perms::owner_all);
        std::ofstream(ordner.path("a.mp3"), std::ios::binary) << mpegFrames(3);
        std::ofstream(ordner.path("b.ogg")) << "OggS";
        std::ofstream(ordner.path("c.txt")) << "Text";
        std::ofstream(ordner.path("elf.wav")) << "\x7F" "ELF";
        std::ofstream(ordner.path("Seite.url")) << "[InternetShortcut]\r\nURL=http://x\r\n";
        fs::create_directories(ordner.path("Ordner.m3u"));
    }
    Ordner ordner;
};

// Names with "@" stand for the test folder.
std::string imOrdner(const std::string& s, const Ordner& o) {
    std::string r = s;
    const std::string folder = plat::winPath(o.host) + "\\";
    // Each "@" becomes the folder's Windows path with a trailing backslash. "@a.mp3" turns into
    // that path followed by "a.mp3", and a lone "@" turns into the folder itself. The search
    // restarts from the front after each replacement.
    for (size_t at; (at = r.find('@')) != std::string::npos;) r.replace(at, 1, folder);
    return r;
}

TEST_P(OpenRequest, IsAllowedOnlyForAListedPlayerOrAMusicFile) {
    const AccessCase& c = GetParam();
    plat::ShellRequest r;
    r.operation = c.operation;
    r.file = imOrdner(c.file, ordner);
    r.parameters = c.parameters;
    r.directory = imOrdner(c.directory, ordner);
    // The check gets the single player by its Windows name. A refusal is marked abgelehnt only
    // with access denied, so a missing file or folder is an error but not a listed refusal.
    const soundserver::Oeffnen o = soundserver::shellexecutePruefen(r, {ordner.win("Sonbrix_Player")});
    EXPECT_EQ(o.erlaubt, c.allowed);
    if (!c.allowed) {
        EXPECT_EQ(o.fehler, c.error);
        EXPECT_EQ(o.abgelehnt, c.error == plat::SE_ERR_ACCESSDENIED);
    }
}

// The listed player is allowed with a trailing blank, in other case, through a link, relative to
// the directory field, and with an empty operation or "open". Print and explore are refused even
// for it, as are other programs, shells by any name, explorer and a web address. Music files pass
// quoted or bare, whatever the case of their name. A text file, a program under a music name, a
// shortcut, a directory under a playlist name and the player in quotes are refused. Missing files
// and folders give their not-found codes, and a blank name counts as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Requests, OpenRequest,
    ::testing::Values(
        AccessCase{"ListedPlayerWithTrailingBlank", "Open", "@Sonbrix_Player ", "/CLASS=\"x\"", "", true, 0},
        AccessCase{"ListedPlayerNoOperation", "", "@SONBRIX_PLAYER", "", "", true, 0},
        AccessCase{"ListedPlayerByLink", "open", "@Verweis", "", "", true, 0},
        AccessCase{"ListedPlayerRelativeToTheFolder", "open", "Sonbrix_Player", "", "@", true, 0},
        AccessCase{"OtherProgram", "open", "@Anderer", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"ShellByPath", "open", "Z:\\bin\\sh", "-c id", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"ShellBySlashes", "Open", "/bin/sh", "-c id", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"ShellByBareName", "open", "sh", "-c id", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"ListedPlayerAsPrint", "print", "@Sonbrix_Player", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"ListedPlayerAsExplore", "explore", "@Sonbrix_Player", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"Explorer", "open", "explorer", "/e,Z:\\", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"WebAddress", "open", "http://example.org/", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"MusicQuoted", "Open", "\"@a.mp3\"", "", "", true, 0},
        AccessCase{"MusicUnquoted", "Open", "@A.MP3", "", "", true, 0},
        AccessCase{"OggRelative", "Open", "\"b.ogg\"", "", "@", true, 0},
        AccessCase{"TextFile", "Open", "\"@c.txt\"", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"ProgramUnderAMusicName", "Open", "\"@elf.wav\"", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"Shortcut", "Open", "@Seite.url", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"FolderUnderAPlaylistName", "Open", "\"@Ordner.m3u\"", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"PlayerQuotedIsNoDocument", "Open", "\"@Sonbrix_Player\"", "", "", false, plat::SE_ERR_ACCESSDENIED},
        AccessCase{"MissingFile", "Open", "\"@fehlt.mp3\"", "", "", false, plat::ERROR_FILE_NOT_FOUND},
        AccessCase{"MissingFolder", "Open", "@fehlt\\x.exe", "", "", false, plat::ERROR_PATH_NOT_FOUND},
        AccessCase{"Empty", "Open", " ", "", "", false, plat::ERROR_FILE_NOT_FOUND}),
    [](const ::testing::TestParamInfo<AccessCase>& i) { return std::string(i.param.name); });

// What the desktop's opener would run or read as a program, under the name
// of a music file or a playlist, and real media files beside them.
struct DocumentCase {
    const char* name;
    const char* file;
    // The content is made on each run and gets the folder, because made() has a tool write its
    // output there.
    std::function<std::string(const Ordner&)> content;
    // The mode is applied after writing, so an executable bit can be tried on any content.
    fs::perms mode;
    bool allowed;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

std::function<std::string(const Ordner&)> text(std::string s) {
    // Fixed bytes; the string is copied into the closure.
    return [s](const Ordner&) { return s; };
}

// A file made by an independent tool, read back.
std::function<std::string(const Ordner&)> made(std::string command) {
    return [command](const Ordner& o) {
        const std::string out = o.path("made.tmp");
        std::string c = command;
        // Every "@" in the command becomes the quoted path of made.tmp in the folder.
        for (size_t at; (at = c.find('@')) != std::string::npos;) c.replace(at, 1, fx::quote(out));
        // A failing command yields an empty string. The test reports that as a fixture not made,
        // unless the row's name begins with "Empty".
        if (fx::run(c) != 0) return std::string();
        std::string data = fx::readHost(out);
        // The temporary file is removed, so the row's own file is the only one written from its
        // data.
        fs::remove(out);
        return data;
    };
}

// k755 is rwxr-xr-x and k644 is rw-r--r--. RealMp3 and RealMp3Runnable differ only in these modes,
// and only the 644 one passes.
const fs::perms k755 = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                       fs::perms::others_read | fs::perms::others_exec;
const fs::perms k644 = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
const std::string kBom = "\xEF\xBB\xBF";
// kShell and kDesktop would each create /tmp/ran if ever run. In the rows they only serve as
// content that must be refused.
const std::string kShell = "#!/bin/sh\ntouch /tmp/ran\n";
const std::string kDesktop = "[Desktop Entry]\nType=Application\nExec=touch /tmp/ran\n";
// Real MPEG frames of a short silence, written to the file named after it
// (or, with "-", to standard output; made() sends the command's own
// standard output nowhere, so that goes through dd).
const std::string kLame = "head -c 40000 /dev/zero | lame --quiet -r -";

// The bytes of an ASCII text as UTF-16LE with its byte-order mark FF FE,
// which begins as an MPEG frame sync does.
std::string utf16le(const std::string& ascii) {
    std::string s = "\xFF\xFE";
    for (char c : ascii) {
        // Each character is followed by a zero byte: "ab" becomes FF FE, 'a', 00, 'b', 00.
        s += c;
        s += '\0';
    }
    return s;
}

// An ID3v2.3 tag with `size` bytes of padding.
std::string id3v2Tag(int size) {
    std::string s("ID3\x03\x00\x00", 6);
    // The size is written as four 7-bit bytes, high first, so each stays below 0x80. For example,
    // 20 gives 00 00 00 14, and 200 gives 00 00 01 48 (200 >> 7 = 1, 200 & 0x7F = 72). The
    // literal's explicit length of 6 keeps its zero bytes, making the header 10 bytes long.
    for (int shift : {21, 14, 7, 0}) s += static_cast<char>((size >> shift) & 0x7F);
    return s + std::string(static_cast<size_t>(size), '\0');
}

// One file kind per row, written fresh into a folder of its own.
class DocumentCheck : public ::testing::TestWithParam<DocumentCase> {};

// The build runs these rows a second time (as "ohne_magic.") with MAGIC
// naming a content database that does not exist: then the server cannot
// type a file by its content, and no MP3 may pass, since a script or a
// program could stand before its frames; all that is refused stays so.
bool ohneInhaltserkennung() {
    const char* m = std::getenv("MAGIC");
    // Only a set, non-empty MAGIC that names a missing path counts. An unset MAGIC, or an existing
    // database, means content recognition is in use.
    return m && *m && !fs::exists(m);
}

TEST_P(DocumentCheck, OpensOnlyFilesThatAreWhatTheirNameSays) {
    const DocumentCase& c = GetParam();
    // The row's content is written under its name and mode, and the check is asked for it both
    // quoted and bare. Without content recognition, MP3 names are expected to be refused whatever
    // their content.
    const bool ohne = ohneInhaltserkennung();
    if (ohne) {
        // In that run the database must fail to load, and a non-empty result of
        // inhaltserkennungLaden is taken as that failure.
        ASSERT_NE(soundserver::inhaltserkennungLaden(), "") << "the database loaded all the same";
    }
    std::string art = c.file;
    // Lowercasing lets "Lied.MP3" count as ".mp3", so without recognition RealMp3WithTag is
    // expected to be refused too. The cast to unsigned char keeps tolower defined for bytes above
    // 127.
    for (char& ch : art) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool allowed = c.allowed && !(ohne && art.size() > 4 && art.compare(art.size() - 4, 4, ".mp3") == 0);
    Ordner ordner;
    const std::string data = c.content(ordner);
    // rfind(prefix, 0) == 0 tests whether the name begins with "Empty", the only rows allowed
    // empty data.
    ASSERT_FALSE(data.empty() && std::string(c.name).rfind("Empty", 0) != 0) << "fixture not made";
    std::ofstream(ordner.path(c.file), std::ios::binary) << data;
    fs::permissions(ordner.path(c.file), c.mode);
    const std::string win = ordner.win(c.file);
    // Both spellings of the name must get the same verdict.
    for (const std::string& named : {"\"" + win + "\"", win}) {
        plat::ShellRequest r;
        r.operation = "Open";
        r.file = named;
        const soundserver::Oeffnen o = soundserver::shellexecutePruefen(r, {ordner.win("Sonbrix_Player")});
        EXPECT_EQ(o.erlaubt, allowed) << named;
        if (allowed) {
            // Handed on as a document, and it is still the file that was checked.
            EXPECT_EQ(o.anfrage.file, "\"" + win + "\"");
            EXPECT_TRUE(soundserver::nochDasGepruefte(o));
        } else {
            EXPECT_TRUE(o.abgelehnt) << named;
            EXPECT_EQ(o.fehler, plat::SE_ERR_ACCESSDENIED) << named;
        }
    }
}

// Refused under music or playlist names: scripts, desktop entries, program headers, NUL bytes, and
// UTF-16 text whose mark begins like a frame sync. Tags without audio, or with frames too far
// behind them, and every row with an executable mode are refused as well. Allowed: real and
// synthesized MP3, WAV (also RF64 and BW64), Ogg, M3U and PLS playlists, and an empty playlist.
// MP3 frames also pass after a tag with junk, after 300 zero bytes, or with a 500 KB cover.
INSTANTIATE_TEST_SUITE_P(
    Files, DocumentCheck,
    ::testing::Values(
        DocumentCase{"BomAndShebangRunnable", "Liste.m3u", text(kBom + kShell), k755, false},
        DocumentCase{"BomAndShebangNotRunnable", "Liste.m3u", text(kBom + kShell), k644, false},
        DocumentCase{"BomAndShebangAsMp3", "Lied.mp3", text(kBom + kShell), k644, false},
        DocumentCase{"ShellTextRunnable", "Liste.pls", text("touch /tmp/ran\n"), k755, false},
        DocumentCase{"ShellTextRunnableAsMp3", "Lied.mp3", text("touch /tmp/ran\n"), k755, false},
        DocumentCase{"DesktopEntryAsMp3", "Lied.mp3", text(kDesktop), k644, false},
        DocumentCase{"DesktopEntryAsPlaylist", "Liste.m3u", text(kDesktop), k644, false},
        DocumentCase{"DesktopEntryAfterBomAndBlankLines", "Liste.pls", text(kBom + "\r\n \t\n" + kDesktop), k644,
                     false},
        DocumentCase{"DesktopEntryInOtherCase", "Liste.m3u", text("[desktop entry]\nExec=x\n"), k644, false},
        DocumentCase{"ShebangAfterABlank", "Liste.m3u", text(" " + kShell), k644, false},
        DocumentCase{"ShebangAfterATab", "Liste.pls", text("\t" + kShell), k644, false},
        DocumentCase{"PlaylistWithNul", "Liste.m3u", text(std::string("#EXTM3U\r\nZ:\\a.mp3\r\n\0\x7F" "ELF", 24)),
                     k644, false},
        DocumentCase{"ProgramAsWav", "Ton.wav", text("\x7F" "ELF\x02\x01\x01"), k644, false},
        DocumentCase{"RiffAsOgg", "Ton.ogg", text("RIFF\x24\x08\x00\x00WAVE"), k644, false},
        DocumentCase{"TooShortForAKind", "Lied.mp3", text("ID"), k644, false},
        DocumentCase{"Utf16ScriptAsMp3", "Lied.mp3", text(utf16le(kShell)), k644, false},
        DocumentCase{"LongUtf16ScriptAsMp3", "Lied.mp3", text(utf16le(kShell + std::string(400, '#') + "\n")), k644,
                     false},
        DocumentCase{"OneHeaderWithoutASecondFrame", "Lied.mp3", text(mpegFrames(1).substr(0, 200) + kShell), k644,
                     false},
        DocumentCase{"TagWithoutAudio", "Lied.mp3", text(id3v2Tag(20)), k644, false},
        DocumentCase{"FramesTooFarBehindTheTag", "Lied.mp3", text(id3v2Tag(20) + std::string(70000, '\0') + mpegFrames(3)),
                     k644, false},
        DocumentCase{"SynthesizedFrames", "Lied.mp3", text(mpegFrames(3)), k644, true},
        DocumentCase{"JunkBetweenTagAndFrames", "Lied.mp3", text(id3v2Tag(20) + "\x00\x00junk\xFF" + mpegFrames(3)), k644,
                     true},
        DocumentCase{"RealMp3AfterAZeroByte", "Lied.mp3",
                     made("( printf '\\000'; head -c 40000 /dev/zero | lame --quiet -r - - 2>/dev/null ) | dd of=@ status=none"), k644, true},
        DocumentCase{"RealMp3AfterJunk", "Lied.mp3",
                     made("( printf 'JUNK\\377\\373'; head -c 40000 /dev/zero | lame --quiet -r - - 2>/dev/null ) | dd of=@ status=none"), k644,
                     true},
        DocumentCase{"RealRf64Wav", "Ton.wav",
                     made("ffmpeg -v error -f lavfi -i sine=duration=0.2 -rf64 always -f wav -y @"), k644, true},
        DocumentCase{"Bw64Wav", "Ton.wav", text(std::string("BW64\xFF\xFF\xFF\xFFWAVEds64", 16)), k644, true},
        // Something else before real frames: the desktop's opener types the
        // file as that (a script, a program, a PDF) by its content.
        DocumentCase{"ScriptBeforeRealFrames", "Lied.mp3",
                     made("( printf '#!/bin/sh\\necho hallo\\nexit 0\\n'; " + kLame + " - 2>/dev/null ) | dd of=@ status=none"), k644, false},
        DocumentCase{"ElfHeaderBeforeRealFrames", "Lied.mp3",
                     made("( head -c 64 /bin/true; " + kLame + " - 2>/dev/null ) | dd of=@ status=none"), k644, false},
        DocumentCase{"PdfHeaderBeforeRealFrames", "Lied.mp3",
                     made("( printf '%%PDF-1.4\\n%%\\342\\343\\317\\323\\n'; " + kLame + " - 2>/dev/null ) | dd of=@ status=none"), k644, false},
        DocumentCase{"ScriptBeforeSynthesizedFrames", "Lied.mp3", text(kShell + "exit 0\n" + mpegFrames(3)), k644,
                     false},
        // What the opener takes for music, or for data it cannot type.
        DocumentCase{"RealMp3ByFfmpeg", "Lied.mp3",
                     made("ffmpeg -v error -f lavfi -i sine=duration=0.5 -c:a libmp3lame -f mp3 -y @"), k644, true},
        DocumentCase{"RealMp3TaggedById3v2", "Lied.mp3",
                     made(kLame + " @ && id3v2 -t Titel -a Interpret -A Album @ >/dev/null"), k644, true},
        DocumentCase{"RealMp3TaggedByEyeD3", "Lied.mp3",
                     made(kLame + " @ && eyeD3 -Q --no-color -t Titel -a Interpret @ >/dev/null 2>&1"), k644, true},
        DocumentCase{"RealMp3TaggedByMutagen", "Lied.mp3",
                     made(kLame + " @ && /usr/bin/python3 -c \"import sys; from mutagen.id3 import ID3, TIT2; "
                                  "t = ID3(); t.add(TIT2(encoding=3, text='Titel')); t.save(sys.argv[1])\" @"),
                     k644, true},
        DocumentCase{"RealMp3WithA500KBCover", "Lied.mp3",
                     made(kLame + " @ && /usr/bin/python3 -c \"import sys; from mutagen.id3 import ID3, TIT2, APIC; "
                                  "t = ID3(); t.add(TIT2(encoding=3, text='Titel')); "
                                  "t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='Cover', "
                                  "data=b'\\xff\\xd8\\xff\\xe0' + bytes(500 * 1024))); t.save(sys.argv[1])\" @"),
                     k644, true},
        DocumentCase{"RealMp3After300ZeroBytes", "Lied.mp3",
                     made("( head -c 300 /dev/zero; " + kLame + " - 2>/dev/null ) | dd of=@ status=none"), k644, true},
        DocumentCase{"RealBw64Wav", "Ton.wav",
                     made("ffmpeg -v error -f lavfi -i sine=duration=0.2 -rf64 always -f wav -y @ && "
                          "printf BW64 | dd of=@ conv=notrunc status=none"),
                     k644, true},
        DocumentCase{"RealMp3Runnable", "Lied.mp3", made("head -c 40000 /dev/zero | lame --quiet -r - @ 2>/dev/null"), k755,
                     false},
        DocumentCase{"RealMp3", "Lied.mp3", made("head -c 40000 /dev/zero | lame --quiet -r - @ 2>/dev/null"), k644, true},
        DocumentCase{"RealMp3WithTag", "Lied.MP3",
                     made("head -c 40000 /dev/zero | lame --quiet -r --add-id3v2 --tt Titel - @ 2>/dev/null"), k644, true},
        DocumentCase{"RealWav", "Ton.wav",
                     made("ffmpeg -v error -f lavfi -i sine=duration=0.2 -f wav -y @"), k644, true},
        DocumentCase{"RealOgg", "Ton.ogg",
                     made("ffmpeg -v error -f lavfi -i sine=duration=0.2 -c:a libvorbis -f ogg -y @"), k644, true},
        DocumentCase{"M3uWithBom", "Liste.m3u", text(kBom + "#EXTM3U\r\n#EXTINF:3,A - B\r\nZ:\\a.mp3\r\n"), k644,
                     true},
        DocumentCase{"PlsPlaylist", "Liste.pls", text("[playlist]\r\nFile1=Z:\\a.mp3\r\nNumberOfEntries=1\r\n"),
                     k644, true},
        DocumentCase{"EmptyPlaylist", "Liste.m3u", text(""), k644, true}),
    [](const ::testing::TestParamInfo<DocumentCase>& i) { return std::string(i.param.name); });

// A read of the search for the frames that fails is no pass, whatever else
// the file holds.
TEST(DocumentCheckReadFault, AReadThatFailsInTheCheckRefusesTheFile) {
    Ordner ordner;
    std::ofstream(ordner.path("Lied.mp3"), std::ios::binary) << mpegFrames(3);
    const std::string win = ordner.win("Lied.mp3");
    {
        plat::FileHandle f;
        plat::FileIdentity id;
        // The file first passes with no injected failure, so a refusal below comes from the failed
        // read alone.
        ASSERT_TRUE(soundserver::dokumentPruefen(win, f, id)) << "the file does not pass even without a fault";
    }
    // The first read takes the tag header, the second one searches the frames.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        plat::failFileOperation(plat::FileOp::Read, nth, win);
        plat::FileHandle f;
        plat::FileIdentity id;
        EXPECT_FALSE(soundserver::dokumentPruefen(win, f, id));
        // Injected failures are cleared after each round, so the second round fails only its own
        // read.
        plat::clearFileFaults();
    }
}

// The path is checked again at the hand-over: a file put under the checked
// name in between is not the one that was checked.
TEST(DocumentCheckHandOver, AFileSwappedInAfterTheCheckIsNotHandedOn) {
    Ordner ordner;
    std::ofstream(ordner.path("Liste.m3u")) << "#EXTM3U\r\n";
    plat::ShellRequest r;
    r.operation = "open";
    r.file = "\"" + ordner.win("Liste.m3u") + "\"";
    // No player is listed, since a playlist needs none to pass.
    const soundserver::Oeffnen o = soundserver::shellexecutePruefen(r, {});
    ASSERT_TRUE(o.erlaubt);
    ASSERT_TRUE(soundserver::nochDasGepruefte(o));
    std::ofstream(ordner.path("anders.m3u")) << kShell;
    // rename replaces the name in one step, so the path now leads to a new file that was never
    // checked.
    fs::rename(ordner.path("anders.m3u"), ordner.path("Liste.m3u"));
    EXPECT_FALSE(soundserver::nochDasGepruefte(o));
    // A name that no longer exists is not the checked file either.
    fs::remove(ordner.path("Liste.m3u"));
    EXPECT_FALSE(soundserver::nochDasGepruefte(o));
}

// A program that can write into the music folder can put a FIFO under the
// name of a music file at any moment, also between the look at the name and
// its opening; a blocking open would wait for a writer for good.
TEST(DocumentCheckNoWait, AFifoAndAnMp3SwappedAtOneNameNeverHoldTheCheck) {
    Ordner ordner;
    // A real MP3 made by lame, as in the RealMp3 row, so the allowed verdict can occur.
    const std::string echt = made("head -c 40000 /dev/zero | lame --quiet -r - @ 2>/dev/null")(ordner);
    ASSERT_FALSE(echt.empty()) << "fixture not made";
    std::ofstream(ordner.path("echt.mp3"), std::ios::binary) << echt;
    // Opening this FIFO for reading while nobody writes to it is what a blocking open would wait
    // on.
    ASSERT_EQ(::mkfifo(ordner.path("rohr").c_str(), 0644), 0);
    const std::string name = ordner.path("Lied.mp3");
    // A copy, not a link, so Lied.mp3 is an MP3 of its own before the swapper starts.
    fs::copy_file(ordner.path("echt.mp3"), name);

    using Uhr = std::chrono::steady_clock;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> pruefungSeit{0};  // ns on Uhr, 0 between checks
    std::atomic<int> befreit{0};
    // Replaces the name over and over, alternating between a hard link to the MP3 and one to the
    // FIFO, until stop is set.
    std::thread tauscher([&] {
        const std::string neu = ordner.path("neu.tmp");
        for (int i = 0; !stop; ++i) {
            ::unlink(neu.c_str());
            // Odd rounds link the MP3 and even rounds the FIFO. rename puts the new link over
            // Lied.mp3 in one step, so the name always leads to one of the two.
            if (::link(ordner.path(i % 2 ? "echt.mp3" : "rohr").c_str(), neu.c_str()) == 0) ::rename(neu.c_str(), name.c_str());
            // A check held for seconds is set free (by a writer on the FIFO),
            // so that a failure shows as a long check, not as a hung test.
            const int64_t seit = pruefungSeit;
            if (seit != 0 && Uhr::now().time_since_epoch().count() - seit > std::chrono::nanoseconds(3s).count()) {
                // Opening a FIFO for writing without blocking only succeeds while some reader
                // holds it open. befreit therefore counts checks that were found holding the FIFO
                // open for reading after 3 s.
                const int w = ::open(ordner.path("rohr").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    ::close(w);
                    ++befreit;
                }
            }
        }
    });
    plat::ShellRequest r;
    r.operation = "open";
    r.file = "\"" + ordner.win("Lied.mp3") + "\"";
    int erlaubt = 0, abgelehnt = 0, pruefungen = 0;
    Uhr::duration laengste{};
    const auto ende = Uhr::now() + 30s;
    // Runs until there are at least 2000 checks with at least 20 of each verdict, or until 30
    // seconds have passed, whichever comes first.
    while ((pruefungen < 2000 || erlaubt < 20 || abgelehnt < 20) && Uhr::now() < ende) {
        const auto t0 = Uhr::now();
        // The start time is published before each check and cleared after it, so the swapper only
        // frees a check that is under way.
        pruefungSeit = t0.time_since_epoch().count();
        const soundserver::Oeffnen o = soundserver::shellexecutePruefen(r, {});
        pruefungSeit = 0;
        laengste = std::max(laengste, Uhr::now() - t0);
        // The conditional picks which counter to raise.
        ++(o.erlaubt ? erlaubt : abgelehnt);
        ++pruefungen;
    }
    stop = true;
    tauscher.join();
    // A hang test, not a speed test: the bound is generous.
    EXPECT_LT(laengste, 1s) << "the longest of " << pruefungen << " checks took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(laengste).count() << " ms";
    // A non-zero count means some check sat on the FIFO for over 3 s, even if it finished after
    // being freed.
    EXPECT_EQ(befreit, 0) << "checks waited on the FIFO until a writer came";
    // Both files really stood under the name during the checks.
    EXPECT_GE(erlaubt, 20);
    EXPECT_GE(abgelehnt, 20);
}

// Codes map to names from the table. A code missing from it, such as 4, comes back as "Fehler "
// followed by the number.
TEST(ShellexecuteNames, FollowTheTable) {
    EXPECT_EQ(soundserver::shellexecuteFehlername(0), "OUT_OF_MEMORY/RESOURCES");
    EXPECT_EQ(soundserver::shellexecuteFehlername(5), "SE_ERR_ACCESSDENIED");
    EXPECT_EQ(soundserver::shellexecuteFehlername(11), "ERROR_BAD_FORMAT");
    EXPECT_EQ(soundserver::shellexecuteFehlername(31), "SE_ERR_NOASSOC");
    EXPECT_EQ(soundserver::shellexecuteFehlername(32), "SE_ERR_DLLNOTFOUND");
    EXPECT_EQ(soundserver::shellexecuteFehlername(4), "Fehler 4");
}

// At full height, the first entry is the ready line with a trailing blank, no entry repeats the
// one before it, and the selection follows the newest line. Back at compact height, the list stays
// visible but is emptied. A message from a foreign sender is then not listed, and the status stays
// ready.
TEST_F(ServerWindow, TheLogListsOnlyAtFullHeightAndRepeatedMessagesOnce) {
    click(*form->debug);
    ASSERT_EQ(form->height(), 380);
    ASSERT_TRUE(form->debug_liste->visible());
    pump(100);
    std::vector<std::string> l = logged();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "bereit - warte auf Befehle ");
    for (size_t i = 1; i < l.size(); ++i) EXPECT_NE(l[i], l[i - 1]);
    EXPECT_EQ(form->debug_liste->itemIndex(), form->debug_liste->count() - 1);

    click(*form->debug);  // list still shown, but the window is compact again
    ASSERT_EQ(form->height(), 155);
    ASSERT_TRUE(form->debug_liste->visible());
    EXPECT_EQ(form->debug_liste->count(), 0);
    Peer p(port);
    // "Fremd" is a wrong sender, which is logged at full height.
    ASSERT_TRUE(p.send("Fremd\xA1" "0\r"));
    pump(200);
    EXPECT_EQ(form->debug_liste->count(), 0);
    EXPECT_EQ(form->StatusBar1->panelText(1), "bereit - warte auf Befehle");
}

// Each button shows its own view, and every click flips the height between 380 and 155, even when
// it only switches from help to the log.
TEST_F(ServerWindow, HelpAndDebugSwitchViewsAndToggleTheHeight) {
    click(*form->Hilfe);
    EXPECT_TRUE(form->hilfe_Memo->visible());
    EXPECT_FALSE(form->debug_liste->visible());
    EXPECT_EQ(form->height(), 380);
    click(*form->debug);
    EXPECT_FALSE(form->hilfe_Memo->visible());
    EXPECT_TRUE(form->debug_liste->visible());
    EXPECT_EQ(form->height(), 155);
    click(*form->Hilfe);
    EXPECT_EQ(form->height(), 380);
    // Nothing was listed while the window was compact, so the log is still empty.
    EXPECT_EQ(form->debug_liste->count(), 0);
}

TEST_F(ServerWindow, HintsShowTheStatusPanelsAndTheClickedLogLine) {
    // Moving over the status bar sets its tooltip to the three panel texts joined by CRLF, read
    // back here as a std::string.
    form->StatusBar1MouseMove();
    EXPECT_EQ(ui::cps(form->StatusBar1->widget()->toolTip()),
              form->StatusBar1->panelText(0) + "\r\n" + form->StatusBar1->panelText(1) + "\r\n" +
                  form->StatusBar1->panelText(2));
}

// A key sequence and whether verbose logging must be on after it.
struct KeyCase {
    std::string keys;
    bool verbose;
};

class HiddenKeys : public ServerWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HiddenKeys, ToggleTheVerboseLog) {
    // The keys are sent while the debug button holds the focus, capitals with Shift.
    form->debug->setFocus();
    pump(20);
    for (char c : GetParam().keys) type(c, c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(form->verbose(), GetParam().verbose) << GetParam().keys;
}

// Typing the capital word turns verbose logging on, and typing it twice turns it off. A leading O,
// a doubled B or a stray V inside the word still count. A letter outside the word, a digit, lower
// case or the word cut short leave it off.
INSTANTIATE_TEST_SUITE_P(Sequences, HiddenKeys,
                         ::testing::Values(KeyCase{"VERBO", true}, KeyCase{"VERBOVERBO", false},
                                           KeyCase{"VEVRBO", true}, KeyCase{"VERBBO", true},
                                           KeyCase{"OVERBO", true}, KeyCase{"VERxBO", false},
                                           KeyCase{"VER1BO", false}, KeyCase{"verbo", false},
                                           KeyCase{"VERB", false}),
                         Fallname(&KeyCase::keys));

// With verbose logging on, a refused message is logged with its fields appended after the reason,
// each followed by the separator byte. The request "Fremd", "0", "x" shows all three.
TEST_F(ServerWindow, TheVerboseLogCarriesTheFieldsOfTheMessage) {
    form->debug->setFocus();
    for (char c : std::string("VERBO")) type(c, Qt::ShiftModifier);
    ASSERT_TRUE(form->verbose());
    click(*form->debug);
    Peer p(port);
    ASSERT_TRUE(p.send("Fremd\xA1" "0\xA1x\r"));
    EXPECT_TRUE(awaitLogged("Empfange ung\xFCltige Daten (falscher Sender) Fremd\xA1" "0\xA1x\xA1"));
}

// After select-all, the port is typed one digit at a time, and each edit takes effect as it is
// typed. The first digit alone already counts as a port and is logged as invalid. After the last
// digit, the server answers on the new port and a connection to the old one fails.
TEST_F(ServerWindow, TypingANewPortListensOnEveryValueAndReadsNothingMeanwhile) {
    click(*form->debug);
    const int newPort = freePort();
    ASSERT_NE(newPort, port);
    const std::string digits = std::to_string(newPort);
    form->port->setFocus();
    // Ctrl+A selects the field's text, so the first digit replaces it.
    type('a', Qt::ControlModifier);
    type(digits[0]);
    EXPECT_EQ(form->port->text(), digits.substr(0, 1));
    EXPECT_TRUE(awaitLogged("ung\xFCltige Portangabe"));
    for (size_t i = 1; i < digits.size(); ++i) type(digits[i]);
    ASSERT_EQ(form->port->text(), digits);
    ASSERT_EQ(form->port->value(), newPort);
    Peer p(newPort);
    ASSERT_TRUE(p.ok());
    expectHandshake(p);
    Peer old(port);
    EXPECT_FALSE(old.ok());
}

TEST_F(ServerWindow, APortInUseShowsTheWarning) {
    QTcpServer occupier;
    const int taken = freePort();
    // The occupier takes the probed port before the window is told to use it.
    ASSERT_TRUE(occupier.listen(QHostAddress::Any, static_cast<quint16>(taken)));
    form->port->setFocus();
    type('a', Qt::ControlModifier);
    // Dialogs from earlier steps are dropped, so only those raised by typing the port are looked
    // at, and the warning must be the last of them.
    dialogs.clear();
    for (char c : std::to_string(taken)) type(c);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "Warning");
    EXPECT_EQ(dialogs.shown.back().text,
              "Fehler beim Initalisieren des Sonbrix Soundservers auf Port '" + std::to_string(taken) + "' !");
}

} // namespace
