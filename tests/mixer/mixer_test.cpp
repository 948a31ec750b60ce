// The mixer driven through the main window's images: the player choice, the
// cross-fader and volume knobs and tracks, play and pause of each player,
// the automatic cross-fade and the start of missing players behind the wait
// dialog, with the built Sonbrix_Player where its reported state counts and
// recording players of the test where every message counts.
#include "mixer_fixture.h"
#include "common/fallname.h"

using namespace mixtest;
using namespace playtest;

namespace {

// The exact text each IncompleteConfiguration case expects as its only dialog; it is compared
// whole, so any change to the message must be made here too.
const std::string kUnvollstaendig = "Konfiguration unvollst\xE4ndig!\n\r\n\r"
                                    "Bitte f\xFCllen Sie alle Felder unter \"Konfig\" aus!";
// Builds the Information text expected once for each missing player after a cancelled wait; the
// tests expect Player2's text before Player1's.
std::string keineVerbindung(const std::string& player) {
    return "Konnte Remote-Verbindung zu " + player +
           " nicht herstellen bzw. Player nicht richtig starten!\n\r\n\rDer Fader ist nicht einsatzbereit!";
}

// ------------------------------------------------------------ positions

struct Lage {
    int links; // knob's left edge from the track's left edge
    // What faderpos() must return for that offset, from 100 with the knob at the far left to -100
    // at the far right.
    int erwartet;
};
class FaderPositions : public Mixer, public ::testing::WithParamInterface<Lage> {};

// standardlayout gives a track of 215 and a knob of 10, so the knob travels 205 pixels; the cases
// expect 0 to give 100, 205 to give -100 and 51 to give 50, while both 102 and 103, on either side
// of the centre 102.5, give 0 and one pixel further out gives 1 or -1.
TEST_P(FaderPositions, InTheFormsLayout) {
    standardlayout(GetParam().links);
    EXPECT_EQ(w->faderpos(), GetParam().erwartet);
}

// Fallname names each case by its offset.
INSTANTIATE_TEST_SUITE_P(Mixer, FaderPositions,
                         ::testing::Values(Lage{0, 100}, Lage{205, -100}, Lage{102, 0}, Lage{103, 0},
                                           Lage{101, 1}, Lage{104, -1}, Lage{51, 50}),
                         Fallname(&Lage::links));

// The knob's travel is the track's height less its own, so a knob whose bottom meets the track's
// bottom stands at 0.
TEST_F(Mixer, TheVolumeKnobGivesHundredAtTheTopAndZeroAtTheBottom) {
    ui::TImage& spur = *w->i_volume_hintergrund;
    ui::TImage& knopf = *w->i_volume_fader;
    knopf.setTop(spur.top());
    EXPECT_EQ(w->volumefaderpos(), 100);
    knopf.setTop(spur.top() + spur.height() - knopf.height());
    EXPECT_EQ(w->volumefaderpos(), 0);
}

// ---------------------------------------------------------- the volumes

struct Pegel {
    // aussen goes into FADER_VOL_AUSSEN, innenProzent is the inner level as a percentage of it, p
    // is the cross-fader position handed to remotevolume, and wert1 and wert2 are the wParam
    // values expected for player 1 and player 2.
    int aussen, innenProzent, p;
    int64_t wert1, wert2;
};
class RemoteVolume : public Mixer, public ::testing::WithParamInterface<Pegel> {};

TEST_P(RemoteVolume, SendsBothPlayersTheirShare) {
    const Pegel& f = GetParam();
    attrappen();
    w->player1handle = attrappe1.handle();
    w->player2handle = attrappe2.handle();
    w->einstellungen.FADER_VOL_AUSSEN = f.aussen;
    // The inner level in the master's units, e.g. 50 with 30 percent gives 15; nearbyint rounds a
    // half to the even neighbour under the default rounding mode.
    innenlautstaerke = static_cast<int>(std::nearbyint(f.aussen * f.innenProzent / 100.0));
    w->remotevolume(f.p);
    // Exactly one volume message per player, player 1's first.
    ASSERT_EQ(nachrichten.size(), 2u);
    EXPECT_EQ(nachrichten[0].player, 1);
    // 1024 is the Windows WM_USER value; the message and the command in lParam both come from the
    // settings, as the next test shows by changing them.
    EXPECT_EQ(nachrichten[0].msg, 1024u);
    EXPECT_EQ(nachrichten[0].wParam, f.wert1);
    EXPECT_EQ(nachrichten[0].lParam, 122);
    EXPECT_EQ(nachrichten[1].player, 2);
    EXPECT_EQ(nachrichten[1].msg, 1024u);
    EXPECT_EQ(nachrichten[1].wParam, f.wert2);
    EXPECT_EQ(nachrichten[1].lParam, 122);
}

// The cases follow inner + p/100 x (outer - inner) for player 1 and inner - p/100 x (outer -
// inner) for player 2, in percent of 255, clamped to 0..100 and p to -100..100; e.g. p -50 with
// 100 and 30 gives player 2 65 percent, which is 165.75 and becomes 166.
INSTANTIATE_TEST_SUITE_P(Mixer, RemoteVolume,
                         ::testing::Values(Pegel{100, 30, 100, 255, 0},   // 2 x 30 - 100 is below 0
                                           Pegel{100, 30, 0, 76, 76},     // 76.5 to the even 76
                                           Pegel{100, 30, -50, 0, 166},   // 30 - 35; 165.75
                                           Pegel{100, 30, 250, 255, 0},   // as +100
                                           Pegel{100, 30, -250, 0, 255},  // as -100
                                           Pegel{50, 30, 0, 38, 38},      // inner 15
                                           Pegel{80, 100, -100, 204, 204}),
                         Fallname([](const Pegel& f) {
                             // Names a case by its three numbers, separated by spaces.
                             return std::to_string(f.aussen) + " " + std::to_string(f.innenProzent) + " " +
                                    std::to_string(f.p);
                         }));

// With WM_LAUTST_TYP 1, the message is 273, the Windows WM_COMMAND value; the level goes in wParam
// scaled to WM_LAUTST_MAXVAL and the command WM_LAUTST goes in lParam.
TEST_F(Mixer, TheCommandKindOfTheVolumeIsASetting) {
    attrappen();
    w->player1handle = attrappe1.handle();
    w->player2handle = attrappe2.handle();
    w->einstellungen.WM_LAUTST_TYP = 1;
    w->einstellungen.WM_LAUTST = 77;
    w->einstellungen.WM_LAUTST_MAXVAL = 100;
    w->einstellungen.FADER_VOL_AUSSEN = 100;
    innenlautstaerke = 30;
    w->remotevolume(0);
    ASSERT_EQ(nachrichten.size(), 2u);
    for (const Nachricht& n : nachrichten) {
        EXPECT_EQ(n.msg, 273u);
        // At the centre both players get the inner 30 percent, and of a range of 100 that is 30.
        EXPECT_EQ(n.wParam, 30);
        EXPECT_EQ(n.lParam, 77);
    }
}

// ------------------------------------------------- starting the players

TEST_F(Mixer, ChoosingAPlayerStartsBothBehindTheWaitDialogAndPlaysGoToIt) {
    // Lets the recorded starts actually run, so real players come up; without it the starts are
    // only recorded.
    forward = true;
    w->einstellungen.STANDARDPLAYER = true;
    std::string beschriftung;
    // Captures the caption while the dialog is up, because by the time the click returns the
    // dialog is hidden again.
    sobald([] { return Autoclosedialog->isVisible(); }, [&] { beschriftung = Autoclosedialog->caption(); });

    klicke(*w->I_check_Player2);

    EXPECT_EQ(beschriftung, "MP3Player Start");
    EXPECT_FALSE(Autoclosedialog->isVisible());
    // Neither player runs yet, so both are started, class 1 first.
    ASSERT_EQ(opened.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(opened[i].operation, "Open");
        EXPECT_EQ(opened[i].file, spieler());
        EXPECT_EQ(opened[i].parameters, "/CLASS=" + q(i == 0 ? kKlasse1 : kKlasse2));
        EXPECT_EQ(opened[i].showCmd, 5);
    }
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    EXPECT_TRUE(faderbereit);
    EXPECT_FALSE(w->einstellungen.STANDARDPLAYER) << "the configured player takes the plays";
    w->Konfigspeichern();
    EXPECT_EQ(iniValue("STANDARDPLAYER"), "0");
    EXPECT_FALSE(player1aktiv);
    // The class switch of the chosen player, with its trailing space.
    EXPECT_EQ(playerparameter, "/CLASS=\"Winamp v1.x (2)\" ");
    // The image widths tell the checked picture from the unchecked one.
    EXPECT_EQ(w->I_check_Player2->pictureWidth(), 14) << "checked";
    EXPECT_EQ(w->I_check_Player1->pictureWidth(), 13) << "unchecked";
    EXPECT_EQ(breadcrumb(), crumb("B_check_b2_Mouseup"));

    // The knobs stand at the centre and at the top: both get the inner volume.
    const plat::HWND h1 = fenster(kKlasse1), h2 = fenster(kKlasse2);
    ASSERT_NE(h1, 0);
    ASSERT_NE(h2, 0);
    // lautstaerke polls until the player reports the level; 76 is 30 percent of 255, rounded as in
    // RemoteVolume.
    EXPECT_EQ(lautstaerke(h1, 76), 76);
    EXPECT_EQ(lautstaerke(h2, 76), 76);

    // A play addresses the chosen player.
    const std::string a = mp3("Musik/a.mp3");
    // One title in the list, its row selected and played with Enter.
    liste({a});
    zeile(0);
    enter();
    EXPECT_EQ(bis(h2, [&](const player::PlayerState& s) { return s.file == a; }).file, a);
    // Player 1 was not addressed, so it reports no file.
    const auto s1 = player::queryPlayer(h1);
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->file, "");

    // The label chooses as its image does; the players run, so nothing starts.
    opened.clear();
    klicke(*w->Label_text10);
    EXPECT_TRUE(player1aktiv);
    EXPECT_EQ(playerparameter, "/CLASS=\"Winamp v1.x\" ");
    // Both players are running, so choosing again starts nothing.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(breadcrumb(), crumb("B_check_P1_Mouseup"));
}

// Player 1 runs before the click, so only player 2's class is opened.
TEST_F(Mixer, OnlyTheMissingPlayerIsStarted) {
    forward = true;
    const plat::HWND h1 = starteSpieler(kKlasse1);
    ASSERT_NE(h1, 0);
    klicke(*w->I_check_Player1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].parameters, "/CLASS=" + q(kKlasse2));
    EXPECT_NE(fenster(kKlasse2), 0);
    EXPECT_TRUE(faderbereit);
}

// forward stays false here, so the two starts are recorded, no window appears and the wait lasts
// until it is cancelled.
TEST_F(Mixer, CancellingTheWaitNamesBothMissingPlayers) {
    // The starts are recorded but carried out for none: no player comes.
    sobald([] { return Autoclosedialog->isVisible(); }, [this] { abbrechen(); });
    klicke(*w->I_check_Player1);
    EXPECT_FALSE(Autoclosedialog->isVisible());
    EXPECT_EQ(opened.size(), 2u);
    // One message per missing player, Player2's first.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{keineVerbindung("Player2"), keineVerbindung("Player1")}));
    for (const auto& d : dialogs.shown) {
        EXPECT_EQ(d.kind, "Information");
        EXPECT_EQ(d.buttons, ui::mbOK);
    }
    EXPECT_FALSE(faderbereit);
    // A cancelled wait leaves the handle at 0, whereas a failed sound server look-up leaves it at
    // -1.
    EXPECT_EQ(w->player1handle, 0);
}

TEST_F(Mixer, AnActionDuringTheWaitStartsNoPlayerAgain) {
    // The second choice made inside the wait must not start the players a second time.
    sobald([] { return Autoclosedialog->isVisible(); }, [this] { klicke(*w->I_check_Player2); });
    // Once that choice is made, wherever the mixer waits then.
    sobald([] { return !player1aktiv; }, [this] { abbrechen(); });
    klicke(*w->I_check_Player1);
    // The two starts come from the first click alone.
    EXPECT_EQ(opened.size(), 2u) << "one start per player";
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{keineVerbindung("Player2"), keineVerbindung("Player1")}));
    // The choice made during the wait holds.
    EXPECT_FALSE(player1aktiv);
    EXPECT_EQ(playerparameter, "/CLASS=\"Winamp v1.x (2)\" ");
}

TEST_F(Mixer, ClosingTheMainWindowEndsTheWait) {
    // Closing the window from inside the wait must end the wait without any messages.
    sobald([] { return Autoclosedialog->isVisible(); }, [this] { w->close(); });
    klicke(*w->I_check_Player1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(Autoclosedialog->isVisible());
    EXPECT_TRUE(dialogs.shown.empty()) << "no messages while the program ends";
}

struct Luecke {
    const char* name;
    // Breaks exactly one setting of an otherwise complete configuration.
    std::function<void(TEinstellungen&)> setzen;
};
class IncompleteConfiguration : public Mixer, public ::testing::WithParamInterface<Luecke> {};

// The check runs before any start, so nothing is opened, no wait dialog is shown and the fader is
// not marked ready.
TEST_P(IncompleteConfiguration, StartsNothing) {
    GetParam().setzen(w->einstellungen);
    klicke(*w->I_check_Player1);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kUnvollstaendig});
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Autoclosedialog->isVisible());
    EXPECT_FALSE(faderbereit);
}

// Each case blanks one required text, with whitespace counting as empty, or gives the volume
// command 0 or a range of 0 or less.
INSTANTIATE_TEST_SUITE_P(
    Mixer, IncompleteConfiguration,
    ::testing::Values(Luecke{"Player1Class", [](TEinstellungen& e) { e.NAMEPLAYER1 = "  "; }},
                      Luecke{"Player2Class", [](TEinstellungen& e) { e.NAMEPLAYER2 = ""; }},
                      Luecke{"Player", [](TEinstellungen& e) { e.MP3PLAYER = " "; }},
                      Luecke{"AddSwitch", [](TEinstellungen& e) { e.MP3PLAYERPARAMETERADD = ""; }},
                      Luecke{"ClassSwitch", [](TEinstellungen& e) { e.MP3PLAYERPARAMETERCLASS = " "; }},
                      Luecke{"VolumeCommand", [](TEinstellungen& e) { e.WM_LAUTST = 0; }},
                      Luecke{"VolumeRangeZero", [](TEinstellungen& e) { e.WM_LAUTST_MAXVAL = 0; }},
                      Luecke{"VolumeRangeNegative", [](TEinstellungen& e) { e.WM_LAUTST_MAXVAL = -5; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ knobs and tracks

TEST_F(Mixer, KnobsAndTracksSetTheVolumesThePlayersReport) {
    // Both real players run before the knobs are touched, so no start or wait gets in the way.
    forward = true;
    const plat::HWND h1 = starteSpieler(kKlasse1), h2 = starteSpieler(kKlasse2);
    ASSERT_NE(h1, 0);
    ASSERT_NE(h2, 0);
    ui::TImage& spur = *w->I_Fader_hintergrund;
    ui::TImage& knopf = *w->I_Fader;

    // Far beyond the left end: the knob stops there, player 1 is loudest.
    zieheKnopf(knopf, -150, 0);
    // A drag past the end stops the knob at the track's edge.
    EXPECT_EQ(knopf.left(), spur.left());
    EXPECT_EQ(w->faderpos(), 100);
    EXPECT_EQ(lautstaerke(h1, 255), 255);
    EXPECT_EQ(lautstaerke(h2, 0), 0);

    zieheKnopf(knopf, 250, 0);
    EXPECT_EQ(knopf.left() + knopf.width(), spur.left() + spur.width());
    EXPECT_EQ(w->faderpos(), -100);
    EXPECT_EQ(lautstaerke(h1, 0), 0);
    EXPECT_EQ(lautstaerke(h2, 255), 255);

    // A click on the track puts the knob's centre under the pointer.
    klickeBei(bei(spur, spur.width() / 2, spur.height() / 2));
    // The knob's left edge is the track's middle less half the knob's width.
    EXPECT_EQ(knopf.left(), spur.left() + spur.width() / 2 - knopf.width() / 2);
    EXPECT_EQ(w->faderpos(), 0);
    EXPECT_EQ(lautstaerke(h1, 76), 76);
    EXPECT_EQ(lautstaerke(h2, 76), 76);
    EXPECT_EQ(breadcrumb(), crumb("B_fader_Mouseup"));

    // The master volume: down to the bottom, then half way by the track.
    ui::TImage& vspur = *w->i_volume_hintergrund;
    ui::TImage& vknopf = *w->i_volume_fader;
    // 45 pixels down is enough to reach the bottom, where the knob stops.
    zieheKnopf(vknopf, 0, 45);
    EXPECT_EQ(vknopf.top() + vknopf.height(), vspur.top() + vspur.height());
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, 0);
    EXPECT_EQ(lautstaerke(h1, 0), 0);
    EXPECT_EQ(lautstaerke(h2, 0), 0);

    // Half the knob's travel, plus its own half height rounded, puts the knob's top halfway down,
    // which the test expects to read as 50.
    const int mitteY = (vspur.height() - vknopf.height()) / 2 + static_cast<int>(std::nearbyint(vknopf.height() / 2.0));
    klickeBei(bei(vspur, vspur.width() / 2, mitteY));
    EXPECT_EQ(w->volumefaderpos(), 50);
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, 50);
    // 30 percent of the new master 50 gives 15, so each player gets 15 percent of 255, which is
    // 38.25 and becomes 38.
    EXPECT_EQ(innenlautstaerke, 15);
    EXPECT_EQ(lautstaerke(h1, 38), 38);
    EXPECT_EQ(lautstaerke(h2, 38), 38);
    EXPECT_EQ(breadcrumb(), crumb("B_volume_Mouseup"));

    // The volume is a setting: the configuration stores the last one.
    w->Konfigspeichern();
    // The INI keeps the value as text.
    EXPECT_EQ(iniValue("FADER_VOL_AUSSEN"), "50");
}

// The knob is put at the far left directly, so the click alone must send the volumes.
TEST_F(Mixer, AClickOnAKnobSendsTheVolumesWhereItStands) {
    attrappen();
    knopfGanzLinks();
    klicke(*w->I_Fader);
    EXPECT_EQ(breadcrumb(), crumb("B_fader_f_Mouseup"));
    std::vector<Nachricht> v = lautstaerken();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back().player, 2);
    EXPECT_EQ(v.back().wParam, 0);
    // The last pair is player 1 then player 2: 255 for player 1 at the left end and 0 for player
    // 2.
    EXPECT_EQ(v[v.size() - 2].wParam, 255);
    EXPECT_EQ(w->I_Fader->left(), w->I_Fader_hintergrund->left()) << "a click moves nothing";

    nachrichten.clear();
    klicke(*w->i_volume_fader);
    EXPECT_EQ(breadcrumb(), crumb("B_volume_f_Mouseup"));
    EXPECT_FALSE(lautstaerken().empty());
}

TEST_F(Mixer, InSoundServerModeTheKnobsDoNotDragAndTheFadeIsRefused) {
    // In this mode neither knob moves, and the release at -40 falls outside the knob, so no click
    // fires either.
    w->einstellungen.soundserver_verwenden = true;
    const int links = w->I_Fader->left(), oben = w->i_volume_fader->top();
    QPoint p = mitte(*w->I_Fader);
    druecke(p);
    ziehe(p + QPoint(-30, 0));
    ziehe(p + QPoint(-40, 0));
    EXPECT_EQ(w->I_Fader->left(), links);
    lasse(p + QPoint(-40, 0)); // outside the knob: no click either
    p = mitte(*w->i_volume_fader);
    druecke(p);
    ziehe(p + QPoint(0, 20));
    lasse(p + QPoint(0, 30));
    EXPECT_EQ(w->i_volume_fader->top(), oben);
    // Any sound server use would have failed and shown a warning, so an empty list shows nothing
    // was sent.
    EXPECT_TRUE(dialogs.shown.empty()) << "nothing went to the sound server";

    // The refusal comes even for a release outside the button.
    const ui::TImage& b = *w->i_b_autofade;
    // Pressed inside and released 30 pixels to the right of the button.
    druecke(mitte(b));
    lasse(bei(b, b.width() + 30, b.height() / 2));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{
                                   "Die Autofade-Funktion ist nicht m\xF6glich wenn Sie den Sonbrix Soundserver "
                                   "verwenden!"});
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
}

// -------------------------------------------------------- play and pause

TEST_F(Mixer, TheHalvesOfTheRemotePlayAndPauseTheirPlayer) {
    // Player 1 plays the thirty-second file, so it is still playing when the right half pauses it.
    forward = true;
    const std::string a = langesMp3("Musik/a.mp3");
    const plat::HWND h1 = starteSpieler(kKlasse1, a), h2 = starteSpieler(kKlasse2);
    ASSERT_NE(h1, 0);
    ASSERT_NE(h2, 0);
    ASSERT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "playing"; }).state, "playing");

    ui::TImage& p1 = *w->I_fernsteuerung_P1;
    // Points at three quarters and at one quarter of the remote's width, safely inside each half.
    const QPoint rechts = bei(p1, p1.width() * 3 / 4, p1.height() / 2);
    const QPoint links = bei(p1, p1.width() / 4, p1.height() / 2);

    druecke(rechts);
    // While held, the remote shows the image two after the base for the right half and one after
    // for the left; the release restores the base image.
    EXPECT_TRUE(zeigt(p1, skinbild(skinbild::bFernsteuerung + 2))) << "right half pressed";
    lasse(rechts);
    EXPECT_TRUE(zeigt(p1, skinbild(skinbild::bFernsteuerung)));
    EXPECT_EQ(breadcrumb(), crumb("B_remote_p1_Mouseup"));
    EXPECT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "paused"; }).state, "paused");

    druecke(links);
    EXPECT_TRUE(zeigt(p1, skinbild(skinbild::bFernsteuerung + 1))) << "left half pressed";
    lasse(links);
    EXPECT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "playing"; }).state, "playing");
    // Only player 1 was addressed, so player 2 keeps its state.
    const auto s2 = player::queryPlayer(h2);
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->state, "stopped") << "the other player is not touched";
    // Each command also sends the volumes.
    EXPECT_EQ(lautstaerke(h2, 76), 76);
}

TEST_F(Mixer, TheRemotesMessagesByHalfAndRelease) {
    attrappen();
    ui::TImage& p2 = *w->I_fernsteuerung_P2;
    struct Fall {
        const char* name;
        // druck is where the button goes down, los where it comes up.
        QPoint druck, los;
        std::vector<int64_t> befehl; // wParam of the one WM_COMMAND, or none
    };
    // The middle pixel, width/2, already counts as the right half; 40045 is the left half's
    // command (play) and 40046 the right half's (pause), as the test with the built player shows.
    const std::vector<Fall> faelle = {
        {"left half", bei(p2, 1, 1), bei(p2, 1, 1), {40045}},
        {"exact middle counts as pause", bei(p2, p2.width() / 2, 1), bei(p2, p2.width() / 2, 1), {40046}},
        {"right edge", bei(p2, p2.width() - 1, p2.height() - 1), bei(p2, p2.width() - 1, p2.height() - 1), {40046}},
        {"moved off before the release", bei(p2, 1, 1), bei(p2, -5, 1), {}},
        {"released below", bei(p2, 1, 1), bei(p2, 1, p2.height() + 3), {}},
    };
    for (const Fall& f : faelle) {
        nachrichten.clear();
        druecke(f.druck);
        lasse(f.los);
        EXPECT_TRUE(zeigt(p2, skinbild(skinbild::bFernsteuerung))) << f.name;
        std::vector<int64_t> gesendet;
        for (const Nachricht& n : befehle()) {
            EXPECT_EQ(n.player, 2) << f.name;
            // The command goes in both wParam and lParam.
            EXPECT_EQ(n.lParam, n.wParam) << f.name;
            gesendet.push_back(n.wParam);
        }
        EXPECT_EQ(gesendet, f.befehl) << f.name;
        if (f.befehl.empty()) {
            // A release off the remote sends nothing at all, not even volumes.
            EXPECT_TRUE(nachrichten.empty()) << f.name;
        }
        EXPECT_EQ(breadcrumb(), crumb("B_remote_p2_Mouseup")) << f.name;
    }
}

// -------------------------------------------------- the automatic fade

TEST_F(Mixer, TheAutofadeEndsMirroredAndPausesTheFadedOutPlayer) {
    // The fade starts from the far left, so it must run all the way to the right.
    forward = true;
    const std::string a = langesMp3("Musik/a.mp3"), b = langesMp3("Musik/b.mp3");
    const plat::HWND h1 = starteSpieler(kKlasse1, a), h2 = starteSpieler(kKlasse2, b);
    ASSERT_NE(h1, 0);
    ASSERT_NE(h2, 0);
    ui::TImage& spur = *w->I_Fader_hintergrund;
    klickeBei(bei(spur, 0, spur.height() / 2));
    ASSERT_EQ(w->faderpos(), 100);
    w->einstellungen.Fade_Speed = 10;

    klicke(*w->i_b_autofade);

    // Checks only that the fade reached or passed the right end.
    EXPECT_LE(w->faderpos(), -100);
    // The player that faded out is paused and becomes the chosen one.
    EXPECT_TRUE(player1aktiv) << "the player that faded out is the next to play";
    EXPECT_EQ(playerparameter, "/CLASS=\"Winamp v1.x\" ");
    EXPECT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "paused"; }).state, "paused");
    const auto s2 = player::queryPlayer(h2);
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->state, "playing");
    EXPECT_EQ(lautstaerke(h1, 0), 0);
    EXPECT_EQ(lautstaerke(h2, 255), 255);
    // The button is back to its base image after the fade.
    EXPECT_TRUE(zeigt(*w->i_b_autofade, skinbild(skinbild::bAutofade)));
    EXPECT_TRUE(dialogs.shown.empty());

    // And back: from the right the fade ends on the left and pauses player 2.
    klicke(*w->i_b_autofade);
    EXPECT_GE(w->faderpos(), 100);
    EXPECT_FALSE(player1aktiv);
    EXPECT_EQ(bis(h2, [](const player::PlayerState& s) { return s.state == "paused"; }).state, "paused");
    EXPECT_EQ(lautstaerke(h1, 255), 255);
    EXPECT_EQ(lautstaerke(h2, 0), 0);
}

// With a travel of 205, the steps are expected to be nineteen of 10, making 190, then 8, 3, 1, 1,
// 1, 1, making 15 more, to end exactly at 205.
TEST_F(Mixer, TheAutofadeInTheFormsLayoutSlowsDownOverTheLastPoints) {
    attrappen();
    standardlayout(0);
    w->einstellungen.Fade_Speed = 10;
    const int start = w->I_Fader->left();
    nachrichten.clear();
    klicke(*w->i_b_autofade);

    EXPECT_EQ(w->faderpos(), -100);
    EXPECT_EQ(w->I_Fader->left(), start + 205) << "exactly at the right end";
    // Each pass sends the volumes of the knob's new place to player 1, then
    // player 2; the start before the fade and the pause after it send them
    // where the knob stands still.
    std::vector<int> schritte;
    int vorher = start;
    // Only player 1's messages whose knob position changed mark a pass; the step is the change
    // since the previous pass.
    for (const Nachricht& n : lautstaerken())
        if (n.player == 1 && n.knopfLinks != vorher) {
            schritte.push_back(n.knopfLinks - vorher);
            vorher = n.knopfLinks;
        }
    std::vector<int> erwartet(19, 10);
    erwartet.insert(erwartet.end(), {8, 3, 1, 1, 1, 1});
    EXPECT_EQ(schritte, erwartet);
    const std::vector<Nachricht> b = befehle();
    // A single command: the pause, 40046, sent to the faded-out player 1.
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].player, 1);
    EXPECT_EQ(b[0].wParam, 40046);
    EXPECT_TRUE(player1aktiv);
}

struct Verweigerung {
    const char* name;
    // Fade_Speed for the case; valid speeds run from 1 to 10.
    int speed;
    bool mitte;    // the knob at the centre
    bool draussen; // released outside the button
    // The expected warning, or null for a silent refusal.
    const char* meldung;
};
class AutofadeDoesNothing : public Mixer, public ::testing::WithParamInterface<Verweigerung> {};

TEST_P(AutofadeDoesNothing, AndSaysWhy) {
    const Verweigerung& f = GetParam();
    attrappen();
    w->einstellungen.Fade_Speed = f.speed;
    // Offset 102 reads as 0 in FaderPositions, so there is no louder side to fade from.
    if (f.mitte) standardlayout(102);
    else knopfGanzLinks();
    const int links = w->I_Fader->left();
    const ui::TImage& b = *w->i_b_autofade;
    druecke(mitte(b));
    // Pressed, the button shows the image after its base.
    EXPECT_TRUE(zeigt(b, skinbild(skinbild::bAutofade + 1)));
    // The outside release is 4 pixels above the button.
    lasse(f.draussen ? bei(b, b.width() / 2, -4) : mitte(b));
    EXPECT_TRUE(zeigt(b, skinbild(skinbild::bAutofade)));
    EXPECT_EQ(breadcrumb(), crumb("B_autofade_Mouseup"));
    EXPECT_EQ(w->I_Fader->left(), links);
    EXPECT_TRUE(befehle().empty()) << "no player paused";
    if (f.meldung) {
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{f.meldung});
        EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    } else {
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

// Speeds 0 and 11 are the nearest values outside 1 to 10.
const char* const kSpeed = "Die Auto-Fade-Geschwindigkeit muss zwischen 1 und 10 liegen!";
INSTANTIATE_TEST_SUITE_P(Mixer, AutofadeDoesNothing,
                         ::testing::Values(Verweigerung{"AtTheCentre", 5, true, false, nullptr},
                                           Verweigerung{"SpeedZero", 0, false, false, kSpeed},
                                           Verweigerung{"SpeedEleven", 11, false, false, kSpeed},
                                           Verweigerung{"ReleasedOutside", 5, false, true, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mixer, APressOnTheKnobStopsTheFade) {
    attrappen();
    standardlayout(0);
    // Speed 1 is slow enough for the press to land mid-fade.
    w->einstellungen.Fade_Speed = 1;
    const int start = w->I_Fader->left();
    // Presses the knob once it has moved 5 pixels; the release comes after the fade has returned.
    sobald([&] { return w->I_Fader->left() >= start + 5; }, [this] { druecke(mitte(*w->I_Fader)); });
    klicke(*w->i_b_autofade);
    lasse(mitte(*w->I_Fader));
    const int links = w->I_Fader->left();
    EXPECT_GE(links, start + 5);
    EXPECT_LT(links, start + 205);
    // The fade stopped left of the centre, so player 1 is still louder.
    EXPECT_GT(w->faderpos(), 0);
    // Player 1 is still the louder one: player 2 becomes active and is paused.
    EXPECT_FALSE(player1aktiv);
    const std::vector<Nachricht> b = befehle();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].player, 2);
    // The quieter player 2 is the one paused and chosen.
    EXPECT_EQ(b[0].wParam, 40046);
}

TEST_F(Mixer, AClickOnTheTrackStopsTheFadeWhereItPutsTheKnob) {
    attrappen();
    knopfGanzLinks();
    // Fade speed 1 is slow enough for the click to land during the fade.
    w->einstellungen.Fade_Speed = 1;
    const ui::TImage& spur = *w->I_Fader_hintergrund;
    const int start = w->I_Fader->left();
    bool geklickt = false;
    sobald([&] { return w->I_Fader->left() >= start + 5; },
           [&] {
               // Clicks at the track's rightmost pixel while the fade runs.
               klickeBei(bei(spur, spur.width() - 1, spur.height() / 2));
               geklickt = true;
           });
    klicke(*w->i_b_autofade);
    EXPECT_TRUE(geklickt);
    EXPECT_EQ(w->I_Fader->left() + w->I_Fader->width(), spur.left() + spur.width()) << "the click's place, not the fade's";
    // The knob ends at the right end, so player 2 is louder.
    EXPECT_EQ(w->faderpos(), -100);
    // Player 2 is the louder one now: player 1 is paused and chosen.
    EXPECT_TRUE(player1aktiv);
    const std::vector<Nachricht> b = befehle();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].player, 1);
    EXPECT_EQ(b[0].wParam, 40046);
}

TEST_F(Mixer, ClosingTheMainWindowEndsTheFade) {
    attrappen();
    standardlayout(0);
    w->einstellungen.Fade_Speed = 1;
    const int start = w->I_Fader->left();
    // Closes the window once the knob has moved 3 pixels.
    sobald([&] { return w->I_Fader->left() >= start + 3; }, [this] { w->close(); });
    klicke(*w->i_b_autofade);
    EXPECT_FALSE(w->isVisible());
    // The fade stopped short of the right end.
    EXPECT_LT(w->I_Fader->left(), start + 205);
    // No pause command goes out while the program ends.
    EXPECT_TRUE(befehle().empty()) << "no pause while the program ends";
}


// A hand-edited INI: the two percentages are read into the limits that the
// settings dialog keeps them in, and a volume value up to the top of the
// 32-bit range reaches the players whole.
struct AusserhalbWerte {
    const char* name;
    const char* ini;
    // The two percentages as Konfigladen must leave them.
    int aussen, innen;          // as read
    // Expected wParam for player 1 and player 2, the cross-fader at the centre.
    int64_t mitte1, mitte2;     // wParam with the knob at the centre
    // The same with the cross-fader at the far left.
    int64_t links1, links2;     // and at the far left
};
void PrintTo(const AusserhalbWerte& f, std::ostream* os) { *os << f.name; }
class OutOfRangeIni : public Mixer, public ::testing::WithParamInterface<AusserhalbWerte> {};

TEST_P(OutOfRangeIni, IsReadIntoTheDialogsLimitsAndTheVolumesDoNotOverflow) {
    const AusserhalbWerte& f = GetParam();
    // A minimal INI with CRLF line ends; keys it does not name keep the values the settings held
    // before.
    dir.write("Sonbrix.INI", std::string("[KONFIG]\r\nPROGVERS=3.52a\r\n") + f.ini);
    ASSERT_TRUE(w->Konfigladen());
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, f.aussen);
    EXPECT_EQ(w->einstellungen.FADER_VOL_INNEN, f.innen);
    attrappen();
    ui::TImage& spur = *w->I_Fader_hintergrund;
    // Places the volume knob from the settings as start-up does, so the volumes follow the loaded
    // master.
    w->lautstaerkeknopfsetzen();
    // The volume knob where start-up puts it, the cross-fader at the centre.
    w->I_Fader->setLeft(spur.left() + (spur.width() - w->I_Fader->width()) / 2);
    ASSERT_EQ(w->faderpos(), 0);
    nachrichten.clear();
    // A click on the knob sends the volumes without moving it.
    klicke(*w->I_Fader);
    std::vector<Nachricht> v = lautstaerken();
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[v.size() - 2].wParam, f.mitte1);
    EXPECT_EQ(v[v.size() - 1].wParam, f.mitte2);

    nachrichten.clear();
    // Clicking the track's left pixel moves the knob to the far left.
    klickeBei(bei(spur, 0, spur.height() / 2));
    ASSERT_EQ(w->faderpos(), 100);
    v = lautstaerken();
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[v.size() - 2].wParam, f.links1);
    EXPECT_EQ(v[v.size() - 1].wParam, f.links2);
    EXPECT_TRUE(dialogs.shown.empty());
}

// MaxvalTop works as 30 percent of 2147483647, which is 644245094.1 and becomes 644245094; at the
// left end player 1 gets the whole range and player 2 gets 30 - 70, clamped to 0.
INSTANTIATE_TEST_SUITE_P(
    Mixer, OutOfRangeIni,
    ::testing::Values(
        // Inner 100 %: both players at full volume at the centre.
        AusserhalbWerte{"InnerHuge", "FADER_VOL_INNEN=2000000000\r\n", 100, 100, 255, 255, 255, 255},
        AusserhalbWerte{"InnerNegative", "FADER_VOL_INNEN=-7\r\n", 100, 0, 0, 0, 255, 0},
        // The master volume too high reads as 100, too low as 0.
        AusserhalbWerte{"OuterHuge", "FADER_VOL_AUSSEN=2147483647\r\n", 100, 30, 76, 76, 255, 0},
        AusserhalbWerte{"OuterNegative", "FADER_VOL_AUSSEN=-2147483648\r\n", 0, 30, 0, 0, 0, 0},
        // Full volume is the largest 32-bit number.
        AusserhalbWerte{"MaxvalTop", "WM_LAUTST_MAXVAL=2147483647\r\n", 100, 30, 644245094, 644245094,
                        2147483647, 0},
        AusserhalbWerte{"AllAtOnce", "FADER_VOL_INNEN=2000000000\r\nWM_LAUTST_MAXVAL=2147483647\r\n", 100, 100,
                        2147483647, 2147483647, 2147483647, 2147483647}),
    Fallname([](const AusserhalbWerte& f) { return std::string(f.name); }));

// The process behind a registered window, from its registration.
pid_t prozessVon(plat::HWND h) {
    // With the variable unset, the path starts at the root.
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    // Each registered window has a registration file named after its handle.
    std::ifstream in(std::string(rt ? rt : "") + "/sonbrix/win-" + std::to_string(h) + ".reg");
    std::string zeile;
    // Reads up to four lines; the last line read is taken as the process id.
    for (int i = 0; i < 4 && std::getline(in, zeile); ++i) {
    }
    // atoi gives 0 when the line holds no number, and the test rejects that with ASSERT_GT.
    return static_cast<pid_t>(std::atoi(zeile.c_str()));
}

// Player 2 stopped (SIGSTOP) while the fade runs: the pass that first
// messages it waits for the bound of the window messages once, and the
// passes after it go on at the pace of the clock while the window handles
// its events; the faded-out player 1 is paused as always.
TEST_F(Mixer, AStoppedPlayerHoldsTheAutofadeUpOnceAndTheWindowRunsOn) {
    forward = true;
    const std::string a = langesMp3("Musik/a.mp3"), b = langesMp3("Musik/b.mp3");
    const plat::HWND h1 = starteSpieler(kKlasse1, a), h2 = starteSpieler(kKlasse2, b);
    ASSERT_NE(h1, 0);
    ASSERT_NE(h2, 0);
    // Player 2's process, so that it can be stopped and continued.
    const pid_t p2 = prozessVon(h2);
    ASSERT_GT(p2, 0);
    ui::TImage& spur = *w->I_Fader_hintergrund;
    klickeBei(bei(spur, 0, spur.height() / 2));
    ASSERT_EQ(w->faderpos(), 100);
    w->einstellungen.Fade_Speed = 10;

    using Uhr = std::chrono::steady_clock;
    Uhr::time_point gestoppt{};
    // Stops player 2 once the fade has left 100 behind, and records when that happened.
    sobald([&] { return w->faderpos() < 80; },
           [&] {
               ASSERT_EQ(::kill(p2, SIGSTOP), 0);
               gestoppt = Uhr::now();
           });
    std::vector<Uhr::time_point> ticks;
    // A timer of 20 ms records its ticks; ticks during the fade show that the window's event loop
    // keeps running.
    QTimer uhr;
    uhr.setInterval(20);
    QObject::connect(&uhr, &QTimer::timeout, [&] { ticks.push_back(Uhr::now()); });
    uhr.start();

    const Uhr::time_point start = Uhr::now();
    klicke(*w->i_b_autofade);
    const Uhr::time_point ende = Uhr::now();
    uhr.stop();
    ::kill(p2, SIGCONT);

    // If the fade ended before the condition held, the timings below mean nothing.
    ASSERT_NE(gestoppt, Uhr::time_point{}) << "the fade ended before player 2 was stopped";
    EXPECT_LE(w->faderpos(), -100);
    // One wait of about 5 s plus the passes must stay under 9 s.
    EXPECT_LT(ende - start, std::chrono::seconds(9)) << "one bound of 5 s and the passes";
    // The timer ticked in the passes after the one wait.
    int danach = 0;
    for (const Uhr::time_point& t : ticks)
        if (t > gestoppt + std::chrono::milliseconds(4900)) ++danach;
    EXPECT_GE(danach, 3);
    EXPECT_TRUE(player1aktiv);
    // Player 1 faded out, so it is paused and chosen as in the other fades.
    EXPECT_EQ(bis(h1, [](const player::PlayerState& s) { return s.state == "paused"; }).state, "paused");
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
