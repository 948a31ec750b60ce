// The mixer of the main window's player panel: the choice of the active
// player, the cross-fader between player 1 (left) and player 2 (right), the
// master volume, play and pause of each player and the automatic
// cross-fade. Every action makes sure both player instances run and sends
// them their volumes, all through FindWindow2, SendMessage2 and
// Shellexecute2, so with the sound server on it drives the players there.
#include "app/autoclosedialog_unit.h"
#include "app/mainunit.h"
#include "app/skinbilder.h"
#include "links/comunit.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <algorithm>
#include <cmath>
#include <limits>

int innenlautstaerke = 0;
bool faderbereit = false;

namespace {

namespace txt = plat::text;

using namespace skinbild;

// The parent of a player start; the main window registers no handle of its
// own, so it only shows in the sound server's log.
constexpr int32_t kHauptfensterMixer = 0;
constexpr int kSwShowMixer = 5;
constexpr uint32_t kWmUser = 1024;
constexpr uint32_t kWmCommand = 273;

const char* const kUnvollstaendig = "Konfiguration unvollst\xE4ndig!\n\r\n\r"
                                    "Bitte f\xFCllen Sie alle Felder unter \"Konfig\" aus!";
const char* const kKeinSoundserverFade =
    "Die Autofade-Funktion ist nicht m\xF6glich wenn Sie den Sonbrix Soundserver verwenden!";
const char* const kFadeSpeed = "Die Auto-Fade-Geschwindigkeit muss zwischen 1 und 10 liegen!";

std::string keineVerbindung(const char* player) {
    return std::string("Konnte Remote-Verbindung zu ") + player +
           " nicht herstellen bzw. Player nicht richtig starten!\n\r\n\r"
           "Der Fader ist nicht einsatzbereit!";
}

// Half to the even neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
int rundeMixer(double v) { return static_cast<int>(std::nearbyint(v)); }

int64_t rundeMixer64(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// The message's first parameter is a signed 32-bit number.
int wparamMixer(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool innerhalbMixer(const ui::TImage& bild, int x, int y) {
    return x >= 0 && x <= bild.width() && y >= 0 && y <= bild.height();
}

void pause(int ms) {
    if (comport) comport->delay(ms);
    else TCOM().delay(ms);
}

// Busy until the system timer has ticked at least once since `seit`.
void naechsterTickMixer(int64_t seitUs) {
    const auto tick = [](int64_t us) { return static_cast<int64_t>(std::floor(us / (plat::kSystemTickMs * 1000.0))); };
    const int64_t start = tick(seitUs);
    while (tick(plat::monotonicUs()) == start) {
    }
}

} // namespace

// ------------------------------------------------------------ the wiring

void TMainform::mixerelementeanlegen() {
    I_check_Player1->OnClick = [this] { I_check_Player1Click(); };
    I_check_Player2->OnClick = [this] { I_check_Player2Click(); };
    Label_text10->OnClick = [this] { I_check_Player1Click(); };
    Label_text11->OnClick = [this] { I_check_Player2Click(); };

    I_Fader->OnMouseDown = [this](int x, int y) { I_FaderMouseDown(x, y); };
    I_Fader->OnMouseMove = [this](int x, int y) { I_FaderMouseMove(x, y); };
    I_Fader->OnMouseUp = [this](int x, int y) { I_FaderMouseUp(x, y); };
    I_Fader->OnClick = [this] { I_FaderClick(); };
    // The track learns the pointer from its moves; a press counts as one,
    // since the pointer reaches the track without a button held as well.
    I_Fader_hintergrund->OnMouseDown = [this](int x, int y) { I_Fader_hintergrundMouseMove(x, y); };
    I_Fader_hintergrund->OnMouseMove = [this](int x, int y) { I_Fader_hintergrundMouseMove(x, y); };
    I_Fader_hintergrund->OnClick = [this] { I_Fader_hintergrundClick(); };

    i_volume_fader->OnMouseDown = [this](int x, int y) { i_volume_faderMouseDown(x, y); };
    i_volume_fader->OnMouseMove = [this](int x, int y) { i_volume_faderMouseMove(x, y); };
    i_volume_fader->OnMouseUp = [this](int x, int y) { i_volume_faderMouseUp(x, y); };
    i_volume_fader->OnClick = [this] { i_volume_faderClick(); };
    i_volume_hintergrund->OnMouseDown = [this](int x, int y) { i_volume_hintergrundMouseMove(x, y); };
    i_volume_hintergrund->OnMouseMove = [this](int x, int y) { i_volume_hintergrundMouseMove(x, y); };
    i_volume_hintergrund->OnClick = [this] { i_volume_hintergrundClick(); };

    i_b_autofade->OnMouseDown = [this](int x, int y) { i_b_autofadeMouseDown(x, y); };
    i_b_autofade->OnMouseUp = [this](int x, int y) { i_b_autofadeMouseUp(x, y); };
    I_fernsteuerung_P1->OnMouseDown = [this](int x, int y) { I_fernsteuerung_P1MouseDown(x, y); };
    I_fernsteuerung_P1->OnMouseUp = [this](int x, int y) { I_fernsteuerung_P1MouseUp(x, y); };
    I_fernsteuerung_P2->OnMouseDown = [this](int x, int y) { I_fernsteuerung_P2MouseDown(x, y); };
    I_fernsteuerung_P2->OnMouseUp = [this](int x, int y) { I_fernsteuerung_P2MouseUp(x, y); };
}

// ------------------------------------------------------------ positions

int TMainform::faderpos() const {
    const ui::TImage& track = *I_Fader_hintergrund;
    const ui::TImage& knob = *I_Fader;
    const double halbspur = track.width() / 2.0 - knob.width() / 2.0;
    // A knob as wide as its track has nowhere to go: it stands at the centre.
    if (halbspur <= 0) return 0;
    const double mitte = (track.left() + track.width() / 2.0) - (knob.left() + knob.width() / 2.0);
    return rundeMixer(mitte * 100.0 / halbspur);
}

// The master volume and the volume at the centre follow the volume knob.
void TMainform::mixerlautstaerken() {
    einstellungen.FADER_VOL_AUSSEN = volumefaderpos();
    innenlautstaerke = rundeMixer(static_cast<double>(int64_t{volumefaderpos()} * einstellungen.FADER_VOL_INNEN) / 100.0);
}

// The common tail of the mixer's handlers.
void TMainform::mixerauffrischen() {
    mixerlautstaerken();
    const TEinstellungen& e = einstellungen;
    playerparameter = e.MP3PLAYERPARAMETERCLASS + "\"" + (player1aktiv ? e.NAMEPLAYER1 : e.NAMEPLAYER2) + "\" ";
    if (multiplayerstart()) remotevolume(faderpos());
}

// A signal ends the program once the running command has returned: the
// wait and the fade end for it as for a closed main window.
bool TMainform::mixerbeendet(bool warsichtbar) const { return (warsichtbar && !isVisible()) || ui::endingBySignal(); }

// ------------------------------------------------------------ the volumes

void TMainform::remotevolume(int p) {
    p = std::clamp(p, -100, 100);
    // In 64 bits: the percentages come from the settings, and a volume value
    // near the top of the 32-bit range must not wrap.
    const int64_t aussen = einstellungen.FADER_VOL_AUSSEN, innen = innenlautstaerke;
    const int64_t d = (aussen - innen) * p;
    const int64_t pegel1 = std::max<int64_t>(0, rundeMixer64(static_cast<double>(innen) + static_cast<double>(d) / 100.0));
    const int64_t pegel2 = std::max<int64_t>(0, rundeMixer64(static_cast<double>(innen) - static_cast<double>(d) / 100.0));
    const int wert1 = wparamMixer(rundeMixer64(static_cast<double>(pegel1 * einstellungen.WM_LAUTST_MAXVAL) / 100.0));
    const int wert2 = wparamMixer(rundeMixer64(static_cast<double>(pegel2 * einstellungen.WM_LAUTST_MAXVAL) / 100.0));
    if (einstellungen.WM_LAUTST_TYP == 0) {
        SendMessage2(player1handle, kWmUser, wert1, einstellungen.WM_LAUTST, "Remotevolume(1)");
        SendMessage2(player2handle, kWmUser, wert2, einstellungen.WM_LAUTST, "Remotevolume(2)");
    } else {
        SendMessage2(player1handle, kWmCommand, wert1, einstellungen.WM_LAUTST, "Remotevolume(3)");
        SendMessage2(player2handle, kWmCommand, wert2, einstellungen.WM_LAUTST, "Remotevolume(4)");
    }
}

// ------------------------------------------------------- the player start

bool TMainform::multiplayerstart() {
    TEinstellungen& e = einstellungen;
    if (txt::blankOnly(e.NAMEPLAYER1) || txt::blankOnly(e.NAMEPLAYER2) || txt::blankOnly(e.MP3PLAYER) ||
        txt::blankOnly(e.MP3PLAYERPARAMETERADD) || txt::blankOnly(e.MP3PLAYERPARAMETERCLASS) || e.WM_LAUTST == 0 ||
        e.WM_LAUTST_MAXVAL <= 0) {
        ui::messageDlg(kUnvollstaendig, ui::MsgType::Information, ui::mbOK);
        return false;
    }
    // A mixer action while the players are awaited (the wait processes
    // messages) waits for that start instead of starting them again; the
    // running start sends the volumes as the knobs stand when it ends.
    if (spielerstartlaeuft_) return false;

    // The configured player takes the plays from now on.
    if (Fileexists2(e.MP3PLAYER)) e.STANDARDPLAYER = false;

    player1handle = FindWindow2(e.NAMEPLAYER1, std::nullopt, "Multiplayerstart(1)");
    player2handle = FindWindow2(e.NAMEPLAYER2, std::nullopt, "Multiplayerstart(2)");

    if (player1handle == 0 || player2handle == 0) {
        const bool warsichtbar = isVisible();
        spielerstartlaeuft_ = true;
        if (Autoclosedialog) {
            Autoclosedialog->abgebrochen = false;
            Autoclosedialog->Show();
            Autoclosedialog->repaint();
        }
        auto starte = [&](const std::string& klasse, const char* tag) {
            Shellexecute2(kHauptfensterMixer, "Open", e.MP3PLAYER + " ", e.MP3PLAYERPARAMETERCLASS + "\"" + klasse + "\"",
                          std::nullopt, kSwShowMixer, tag);
        };
        if (player1handle == 0) starte(e.NAMEPLAYER1, "Multiplayerstart(3)");
        if (player2handle == 0) starte(e.NAMEPLAYER2, "Multiplayerstart(4)");
        // No limit but the user's cancel: a player may take its time. A close
        // of the main window ends the wait too, so the program can end.
        bool beendet = false;
        for (;;) {
            ui::processMessages();
            // The stop has closed the sound server's connection: no look-up
            // may open it again.
            beendet = mixerbeendet(warsichtbar);
            if (beendet) break;
            player1handle = FindWindow2(e.NAMEPLAYER1, std::nullopt, "Multiplayerstart(5)");
            player2handle = FindWindow2(e.NAMEPLAYER2, std::nullopt, "Multiplayerstart(6)");
            pause(1000);
            if ((player1handle != 0 && player2handle != 0) || (Autoclosedialog && Autoclosedialog->abgebrochen)) break;
        }
        if (Autoclosedialog) Autoclosedialog->Close();
        spielerstartlaeuft_ = false;
        if (beendet) return false;
    }

    if (player2handle == 0) ui::messageDlg(keineVerbindung("Player2"), ui::MsgType::Information, ui::mbOK);
    if (player1handle == 0) ui::messageDlg(keineVerbindung("Player1"), ui::MsgType::Information, ui::mbOK);
    const bool bereit = player1handle != 0 && player2handle != 0;
    if (bereit) faderbereit = true;

    mixerlautstaerken();
    remotevolume(faderpos());
    return bereit;
}

// ------------------------------------------------------- the player choice

void TMainform::I_check_Player1Click() {
    Debug("B_check_P1_Mouseup");
    player1aktiv = true;
    I_check_Player1->assign(*checkboxbild_2);
    I_check_Player2->assign(*checkboxbild_1);
    I_check_Player1->repaint();
    I_check_Player2->repaint();
    mixerauffrischen();
}

void TMainform::I_check_Player2Click() {
    Debug("B_check_b2_Mouseup");
    player1aktiv = false;
    I_check_Player2->assign(*checkboxbild_2);
    I_check_Player1->assign(*checkboxbild_1);
    I_check_Player1->repaint();
    I_check_Player2->repaint();
    mixerauffrischen();
}

// ------------------------------------------------------- the cross-fader

void TMainform::I_FaderMouseDown(int x, int) {
    fadestop = true;
    faderzug_ = true;
    faderzugX_ = x;
}

void TMainform::I_FaderMouseUp(int, int) { faderzug_ = false; }

void TMainform::I_FaderMouseMove(int x, int) {
    // Over the sound server every step would be a round trip.
    if (!faderzug_ || einstellungen.soundserver_verwenden) return;
    const ui::TImage& track = *I_Fader_hintergrund;
    I_Fader->setLeft(
        std::clamp(I_Fader->left() + x - faderzugX_, track.left(), track.left() + track.width() - I_Fader->width()));
    mixerauffrischen();
}

void TMainform::I_FaderClick() {
    Debug("B_fader_f_Mouseup");
    mixerauffrischen();
}

void TMainform::I_Fader_hintergrundMouseMove(int x, int) { faderspurX_ = x; }

void TMainform::I_Fader_hintergrundClick() {
    Debug("B_fader_Mouseup");
    fadestop = true;
    const ui::TImage& track = *I_Fader_hintergrund;
    const int links = track.left() + faderspurX_ - rundeMixer(I_Fader->width() / 2.0);
    I_Fader->setLeft(std::clamp(links, track.left(), track.left() + track.width() - I_Fader->width()));
    mixerauffrischen();
}

// ------------------------------------------------------- the volume knob

void TMainform::i_volume_faderMouseDown(int, int y) {
    volumezug_ = true;
    volumezugY_ = y;
}

void TMainform::i_volume_faderMouseUp(int, int) { volumezug_ = false; }

void TMainform::i_volume_faderMouseMove(int, int y) {
    if (!volumezug_ || einstellungen.soundserver_verwenden) return;
    const ui::TImage& track = *i_volume_hintergrund;
    i_volume_fader->setTop(std::clamp(i_volume_fader->top() + y - volumezugY_, track.top(),
                                      track.top() + track.height() - i_volume_fader->height()));
    mixerauffrischen();
}

void TMainform::i_volume_faderClick() {
    Debug("B_volume_f_Mouseup");
    mixerauffrischen();
}

void TMainform::i_volume_hintergrundMouseMove(int, int y) { volumespurY_ = y; }

void TMainform::i_volume_hintergrundClick() {
    Debug("B_volume_Mouseup");
    const ui::TImage& track = *i_volume_hintergrund;
    const int oben = track.top() + volumespurY_ - rundeMixer(i_volume_fader->height() / 2.0);
    i_volume_fader->setTop(std::clamp(oben, track.top(), track.top() + track.height() - i_volume_fader->height()));
    mixerauffrischen();
}

// ------------------------------------------------------- play and pause

void TMainform::I_fernsteuerung_P1MouseDown(int x, int) {
    I_fernsteuerung_P1->assign(*skinbilder[x < I_fernsteuerung_P1->width() / 2.0 ? bFernsteuerung + 1
                                                                                  : bFernsteuerung + 2]);
}

void TMainform::I_fernsteuerung_P2MouseDown(int x, int) {
    I_fernsteuerung_P2->assign(*skinbilder[x < I_fernsteuerung_P2->width() / 2.0 ? bFernsteuerung + 1
                                                                                  : bFernsteuerung + 2]);
}

void TMainform::I_fernsteuerung_P1MouseUp(int x, int y) { fernsteuerungMouseUp(1, x, y); }

void TMainform::I_fernsteuerung_P2MouseUp(int x, int y) { fernsteuerungMouseUp(2, x, y); }

void TMainform::fernsteuerungMouseUp(int player, int x, int y) {
    ui::TImage& bild = player == 1 ? *I_fernsteuerung_P1 : *I_fernsteuerung_P2;
    const std::string p = "P" + std::to_string(player);
    Debug(player == 1 ? "B_remote_p1_Mouseup" : "B_remote_p2_Mouseup");
    bild.assign(*skinbilder[bFernsteuerung]);
    bild.repaint();
    if (!innerhalbMixer(bild, x, y) || !multiplayerstart()) return;
    const int32_t handle = player == 1 ? player1handle : player2handle;
    const TEinstellungen& e = einstellungen;
    if (x < bild.width() / 2.0) {
        const bool user = e.WM_PLAY_TYP == 0;
        SendMessage2(handle, user ? kWmUser : kWmCommand, e.WM_PLAY, e.WM_PLAY, p + (user ? "Play(1)" : "Play(2)"));
    } else {
        const bool user = e.WM_PAUSE_TYP == 0;
        SendMessage2(handle, user ? kWmUser : kWmCommand, e.WM_PAUSE, e.WM_PAUSE,
                     p + (user ? "Pause(1)" : "Pause(2)"));
    }
    pause(50);
    remotevolume(faderpos());
}

// ------------------------------------------------- the automatic cross-fade

void TMainform::i_b_autofadeMouseDown(int, int) { i_b_autofade->assign(*skinbilder[bAutofade + 1]); }

void TMainform::i_b_autofadeMouseUp(int x, int y) {
    Debug("B_autofade_Mouseup");
    i_b_autofade->assign(*skinbilder[bAutofade]);
    i_b_autofade->repaint();
    if (einstellungen.soundserver_verwenden) {
        ui::messageDlg(kKeinSoundserverFade, ui::MsgType::Information, ui::mbOK);
        return;
    }
    if (!innerhalbMixer(*i_b_autofade, x, y)) return;
    if (einstellungen.Fade_Speed < 1 || einstellungen.Fade_Speed > 10) {
        ui::messageDlg(kFadeSpeed, ui::MsgType::Warning, ui::mbOK);
        return;
    }
    if (!multiplayerstart() || faderpos() == 0) return;

    // The knob travels to the mirrored position; moving it right lowers the
    // position. Over the last 15 points the step shrinks, so the fade ends
    // softly and exactly on its goal.
    const int p0 = faderpos();
    int s = p0 > 0 ? einstellungen.Fade_Speed : -einstellungen.Fade_Speed;
    mixerlautstaerken();
    fadestop = false;
    const bool warsichtbar = isVisible();
    bool fertig = false;
    do {
        const int64_t passbeginn = plat::monotonicUs();
        if (s > 0 && faderpos() <= 15 - p0) s = rundeMixer(s / 1.25);
        if (s < 0 && faderpos() >= -15 - p0) s = rundeMixer(s / 1.25);
        if (s > 0 && faderpos() <= 10 - p0) s = rundeMixer(s / 2.0);
        if (s < 0 && faderpos() >= -10 - p0) s = rundeMixer(s / 2.0);
        if (s < 1 && p0 > 0) s = 1;
        if (s > -1 && p0 < 0) s = -1;
        if (s > 0 && faderpos() <= 5 - p0) s = 1;
        if (s < 0 && faderpos() >= -5 - p0) s = -1;
        I_Fader->setLeft(I_Fader->left() + s);
        I_Fader->repaint();
        fertig = (p0 > 0 && faderpos() <= -p0) || (p0 < 0 && faderpos() >= -p0);
        remotevolume(faderpos());
        ui::processMessages();
        // A closed main window ends the fade, so the program can end.
        if (mixerbeendet(warsichtbar)) return;
        naechsterTickMixer(passbeginn);
    } while (!fertig && !fadestop);

    // The faded-out player is paused and ready for the next title.
    if (faderpos() > 0) {
        I_check_Player2Click();
        I_fernsteuerung_P2MouseUp(I_fernsteuerung_P2->width() - 1, 1);
    } else {
        I_check_Player1Click();
        I_fernsteuerung_P1MouseUp(I_fernsteuerung_P1->width() - 1, 1);
    }
}
