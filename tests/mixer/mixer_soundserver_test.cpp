// The mixer with the sound server on: the built Sonbrix_Soundserver on
// 127.0.0.1:1309 finds, starts and messages the players on its side.
#include "mixer_fixture.h"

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

TEST_F(MixerWithServer, AStoppedServerWarnsAtEveryCommand) {
    server.stop();
    // Each failed look-up answers -1, which counts as found, so no player is
    // started and no wait begins; the two look-ups and the two rounds of
    // volumes (the start's and the refresh's) each warn.
    klicke(*w->I_check_Player1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Autoclosedialog->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 6u);
    for (const auto& d : dialogs.shown) {
        EXPECT_EQ(d.kind, "Warning");
        EXPECT_EQ(d.text.rfind("Fehler beim Verbinden mit Sonbrix Soundserver !", 0), 0u) << d.text;
    }
    EXPECT_EQ(w->player1handle, -1);
    EXPECT_EQ(w->player2handle, -1);
}

} // namespace
