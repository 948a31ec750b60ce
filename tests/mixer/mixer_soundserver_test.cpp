// The mixer with the sound server on: the built Sonbrix_Soundserver on
// 127.0.0.1:1309 finds, starts and messages the players on its side.
#include "mixer_fixture.h"

#include "common/fallname.h"
#include "common/scripted_peer.h"
#include "links/ipcom/ipcom_unit.h"
#include "playback/soundserver_process.h"

using namespace mixtest;
using namespace playtest;

namespace {

class MixerWithServer : public Mixer, protected MitSoundserver {
protected:
    void SetUp() override {
        Mixer::SetUp();
        ASSERT_NO_FATAL_FAILURE(serverBereit(w->einstellungen));
        // The server may start the player of this test's program folder.
        server.erlaubePlayer({dir.path("Sonbrix_Player")});
        ASSERT_TRUE(server.start(SOUNDSERVER_EXE)) << "the sound server does not listen";
    }
    void TearDown() override {
        serverEnde();
        Mixer::TearDown();
    }
};

TEST_F(MixerWithServer, TheChoiceTheTrackAndTheRemoteActOnTheServersPlayers) {
    // Player 1 runs already with a title; the server starts player 2.
    forward = true;
    const std::string a = langesMp3("Musik/a.mp3");
    const plat::HWND h1 = starteSpieler(kKlasse1, a);
    ASSERT_NE(h1, 0);
    ASSERT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "playing"; }).state, "playing");

    klicke(*w->I_check_Player2);
    EXPECT_TRUE(opened.empty()) << "nothing is started on this computer";
    const plat::HWND h2 = fenster(kKlasse2);
    ASSERT_NE(h2, 0) << "the server started no player; its dialogs: " << server.dialogs();
    EXPECT_TRUE(faderbereit);
    EXPECT_EQ(w->player1handle, h1);
    EXPECT_EQ(w->player2handle, h2);
    EXPECT_FALSE(player1aktiv);
    EXPECT_EQ(lautstaerke(h1, 76), 76);
    EXPECT_EQ(lautstaerke(h2, 76), 76);

    ui::TImage& spur = *w->I_Fader_hintergrund;
    klickeBei(bei(spur, 0, spur.height() / 2));
    EXPECT_EQ(w->faderpos(), 100);
    EXPECT_EQ(lautstaerke(h1, 255), 255);
    EXPECT_EQ(lautstaerke(h2, 0), 0);

    ui::TImage& p1 = *w->I_fernsteuerung_P1;
    klickeBei(bei(p1, p1.width() - 2, p1.height() / 2));
    EXPECT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "paused"; }).state, "paused");
    klickeBei(bei(p1, 1, p1.height() / 2));
    EXPECT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "playing"; }).state, "playing");

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    EXPECT_EQ(server.dialogs(), "");
}

TEST_F(MixerWithServer, AStoppedServerWarnsOncePerAction) {
    server.stop();
    // Each failed look-up answers -1, which counts as found, so no player is
    // started and no wait begins. The two look-ups and the two rounds of
    // volumes (the start's and the refresh's) fail alike; the click warns
    // once, and so does the next one.
    for (int klick = 1; klick <= 2; ++klick) {
        klicke(*w->I_check_Player1);
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(Autoclosedialog->isVisible());
        ASSERT_EQ(dialogs.shown.size(), static_cast<size_t>(klick));
        EXPECT_EQ(dialogs.shown.back().kind, "Warning");
        EXPECT_EQ(dialogs.shown.back().text.rfind("Fehler beim Verbinden mit Sonbrix Soundserver !", 0), 0u)
            << dialogs.shown.back().text;
        EXPECT_EQ(w->player1handle, -1);
        EXPECT_EQ(w->player2handle, -1);
    }
}

// Servers on 127.0.0.1 that take the connection and never give a reply
// whole. A volume step (a click on the volume track) sends two look-ups,
// which wait for their replies, and four volume messages, which do not:
// it costs at most the two waits, warns once, and sends nothing that gets
// no reply to a server that did not answer.
struct Schweiger {
    const char* name;
    ScriptedPeer::Answer antwort;
    int hoechstensMs;
};
void PrintTo(const Schweiger& f, std::ostream* os) { *os << f.name; }
class NoReply : public Mixer, public ::testing::WithParamInterface<Schweiger> {
protected:
    std::unique_ptr<Tipcom> link;
    void SetUp() override {
        Mixer::SetUp();
        link = std::make_unique<Tipcom>();
    }
    void TearDown() override {
        link.reset();
        Mixer::TearDown();
    }
};

TEST_P(NoReply, AVolumeStepCostsAtMostTheWaitsOfItsLookUpsAndWarnsOnce) {
    const Schweiger& f = GetParam();
    ScriptedPeer peer([&f](const std::string&) { return f.antwort; });
    ASSERT_NE(peer.port(), 0);
    TEinstellungen& e = w->einstellungen;
    e.soundserver_verwenden = true;
    e.soundserver_ip = "127.0.0.1";
    e.soundserver_port = peer.port();

    ui::TImage& spur = *w->i_volume_hintergrund;
    const auto start = std::chrono::steady_clock::now();
    klickeBei(bei(spur, spur.width() / 2, spur.height() / 2));
    const auto dauer = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

    EXPECT_LE(dauer.count(), f.hoechstensMs);
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Der Sonbrix Soundserver hat nicht geantwortet !\n\r"
                                     "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(w->player1handle, -1);
    EXPECT_EQ(w->player2handle, -1);
    // What reached the server: the two look-ups, nothing else.
    waitUntil([&] { return peer.received().find("Multiplayerstart(2)") != std::string::npos; }, 2000);
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)\r"
                               "Sonbrix\xA1" "1\xA1Winamp v1.x (2)\xA1\xA1Multiplayerstart(2)\r");
}

// The reply of each look-up is waited for 4.32 s at most.
constexpr int kZweiWarten = 2 * 4320 + 1500;

INSTANTIATE_TEST_SUITE_P(
    Mixer, NoReply,
    ::testing::Values(
        Schweiger{"Silent", {}, kZweiWarten},
        // A dropped connection ends the wait at once.
        Schweiger{"ClosesMidAnswer", {"SonbrixSound", 0, true}, 1500},
        Schweiger{"OneByteEvery50ms",
                  {"SonbrixSoundServer\xA1" "5\xA1" + std::string(180, 'p') + "\r", 0, false, 50}, kZweiWarten},
        Schweiger{"FloodsWithoutLineEnd", {"", 0, false, 0, size_t{100} << 20}, kZweiWarten}),
    Fallname([](const Schweiger& f) { return std::string(f.name); }));

} // namespace
