// Playback with the sound server on: the built Sonbrix_Soundserver runs as a
// process on 127.0.0.1:1309, starts the player on its side and gets the
// paths under its own prefixes.
#include "playback_fixture.h"

#include "links/ipcom/ipcom_unit.h"
#include "soundserver_process.h"

using namespace playtest;

namespace {

const std::string kVerbindung =
    "Fehler beim Verbinden mit Sonbrix Soundserver !\n\r"
    "Bitte \xFC" "berpr\xFC" "fen Sie die Konfiguration und stellen Sie sicher das Sie IP und Port "
    "richtig eingestellt haben !";

class PlaybackWithServer : public Playback, protected MitSoundserver {
protected:
    void SetUp() override {
        Playback::SetUp();
        ASSERT_NO_FATAL_FAILURE(serverBereit(w->einstellungen));
        // The drives that both sides see: C: holds the collection for this
        // computer, E: for the server's.
        fs::create_directories(dir.path("c"));
        fs::create_directories(dir.path("e"));
        setenv("SONBRIX_DRIVES", ("C=" + dir.path("c") + ";E=" + dir.path("e")).c_str(), 1);
        forward = true;
    }
    void TearDown() override {
        serverEnde();
        Playback::TearDown();
    }
    // The server may start the player of this test's program folder.
    void startServer() {
        server.erlaubePlayer({dir.path("Sonbrix_Player")});
        ASSERT_TRUE(server.start(SOUNDSERVER_EXE)) << "the sound server does not listen";
    }
    void stopServer() { server.stop(); }
};

TEST_F(PlaybackWithServer, TheServerStartsThePlayerWithThePathUnderItsPrefixes) {
    startServer();
    mp3("c/a.mp3");
    const std::string aufServer = mp3("e/a.mp3");
    ASSERT_EQ(aufServer.substr(0, 2), "Z:");
    // C:\ becomes D:\, which the second pair turns into E:\.
    w->einstellungen.pconv_v1 = "C:\\";
    w->einstellungen.pconv_n1 = "D:\\";
    w->einstellungen.pconv_v2 = "d:\\";
    w->einstellungen.pconv_n2 = "E:\\";
    // A relative entry: its resolved path, below this computer's index
    // folder, reaches the server under the server's folder.
    w->einstellungen.pconv_v3 = dir.win("Playlists");
    w->einstellungen.pconv_n3 = "E:\\Listen";
    mp3("Playlists/Rock/b.mp3");
    mp3("e/Listen/Rock/b.mp3");
    liste({"C:\\a.mp3", "Rock\\b.mp3"});

    zeile(0);
    enter();
    ASSERT_EQ(opened.size(), 0u) << "nothing is opened on this computer";
    const plat::HWND h = fenster("Winamp v1.x");
    ASSERT_NE(h, 0) << "the server started no player; its dialogs: " << server.dialogs();
    player::PlayerState s = bis(h, [](const player::PlayerState& s) { return s.frames > 0; });
    EXPECT_EQ(s.file, "E:\\a.mp3");
    EXPECT_EQ(s.state, "playing");

    zeile(1);
    tippe("#");
    s = bis(h, [](const player::PlayerState& s) { return s.playlist.size() == 2; });
    EXPECT_EQ(s.playlist, (std::vector<std::string>{"E:\\a.mp3", "E:\\Listen\\Rock\\b.mp3"}));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(server.dialogs(), "");
}

TEST_F(PlaybackWithServer, AStoppedServerGivesTheConnectionWarningAndNothingPlays) {
    mp3("c/a.mp3");
    liste({"C:\\a.mp3"});
    zeile(0);
    enter();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kVerbindung});
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_TRUE(opened.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(plat::findWindow("Winamp v1.x"), 0);
}

// The link cannot carry 0xA1, its field separator: a path holding "\xA1" is
// refused before anything is sent, and the warning names the file and the
// character, not the connection.
TEST_F(PlaybackWithServer, APathWithTheSeparatorNamesTheFileAndItsCharacter) {
    startServer();
    const std::string a = mp3("c/\xC2\xA1Hola!.mp3");
    ASSERT_EQ(a.substr(0, 2), "Z:");
    liste({"C:\\\xA1Hola!.mp3"});
    zeile(0);
    enter();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Die Datei C:\\\xA1Hola!.mp3 kann nicht zum Sonbrix "
                                                        "Soundserver gesendet werden:\n\rdas Zeichen \"\xA1\" im "
                                                        "Namen kann die Verbindung nicht \xFC" "bertragen!"});
    EXPECT_TRUE(opened.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(plat::findWindow("Winamp v1.x"), 0);
    EXPECT_EQ(server.dialogs(), "");
}

// The pre-listen is always local: neither the prefixes nor the server apply.
TEST_F(PlaybackWithServer, PreListenStaysOnThisComputer) {
    const std::string a = mp3("c/a.mp3");
    w->einstellungen.pconv_v1 = "C:\\";
    w->einstellungen.pconv_n1 = "E:\\";
    liste({"C:\\a.mp3"});
    zeile(0);
    tippe("<");
    EXPECT_TRUE(dialogs.shown.empty()) << "no connection was tried";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].parameters, "/CLASS=\"PrePlayer\" " + q("C:\\a.mp3"));
    const plat::HWND h = fenster("PrePlayer");
    ASSERT_NE(h, 0);
    EXPECT_EQ(bis(h, [](const player::PlayerState& s) { return !s.file.empty(); }).file, "C:\\a.mp3");
}

} // namespace
