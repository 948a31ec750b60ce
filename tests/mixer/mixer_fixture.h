#pragma once
// The main window with its skin and player panel, the wait dialog, the
// built Sonbrix_Player started on request, and two players of the test's
// own that record every message they get.
#include "app/autoclosedialog_unit.h"
#include "app/skinbilder.h"
#include "playback/playback_fixture.h"

#include <QTimer>

namespace mixtest {

inline const std::string kKlasse1 = "Winamp v1.x";
inline const std::string kKlasse2 = "Winamp v1.x (2)";

// One message that a recording player got, with where the cross-fader's
// knob stood then.
struct Nachricht {
    int player;
    uint32_t msg;
    int64_t wParam, lParam;
    int knopfLinks;
};

class Mixer : public playtest::Playback {
protected:
    plat::WindowRegistration attrappe1, attrappe2;
    std::vector<Nachricht> nachrichten;
    Sobald sobald{5}; // runs an action once its condition holds, inside the mixer's own loops

    void SetUp() override {
        Playback::SetUp();
        Autoclosedialog = new TAutoclosedialog();
        playerparameter.clear();
        faderbereit = false;
        player1aktiv = true;
    }
    void TearDown() override {
        sobald.clear();
        attrappe1.unregister();
        attrappe2.unregister();
        delete Autoclosedialog;
        Autoclosedialog = nullptr;
        Playback::TearDown();
    }

    // Both players as windows of this test, answering every message with 1.
    void attrappen() {
        auto aufzeichnen = [this](int n) {
            return [this, n](uint32_t m, int64_t wp, int64_t lp) -> int64_t {
                nachrichten.push_back({n, m, wp, lp, w->I_Fader->left()});
                return 1;
            };
        };
        ASSERT_NE(attrappe1.registerWindow(kKlasse1, "", aufzeichnen(1)), 0);
        ASSERT_NE(attrappe2.registerWindow(kKlasse2, "", aufzeichnen(2)), 0);
    }
    // The volume messages in order, as pairs per player.
    std::vector<Nachricht> lautstaerken() const {
        std::vector<Nachricht> v;
        for (const Nachricht& n : nachrichten)
            if (n.msg == player::WM_USER && n.lParam == player::kVolumeCommand) v.push_back(n);
        return v;
    }
    std::vector<Nachricht> befehle() const {
        std::vector<Nachricht> v;
        for (const Nachricht& n : nachrichten)
            if (n.msg == player::WM_COMMAND) v.push_back(n);
        return v;
    }

    // An MP3 of thirty seconds (the tone fifteen times over), so that it
    // still plays while a slow machine gets to pause it.
    std::string langesMp3(const std::string& rel) {
        const std::string ton = tonvorlage(2);
        EXPECT_FALSE(ton.empty()) << "lame made no tone";
        std::ifstream in(ton, std::ios::binary);
        const std::string daten((std::istreambuf_iterator<char>(in)), {});
        std::string lang;
        for (int i = 0; i < 15; ++i) lang += daten;
        std::filesystem::create_directories(std::filesystem::path(dir.path(rel)).parent_path());
        dir.write(rel, lang);
        return dir.win(rel);
    }

    // The built player of that class, started as the mixer would.
    plat::HWND starteSpieler(const std::string& klasse, const std::string& mp3 = "") {
        plat::ShellRequest r;
        r.operation = "Open";
        r.file = spieler();
        r.parameters = "/CLASS=" + playtest::q(klasse) + (mp3.empty() ? "" : " " + playtest::q(mp3));
        r.showCmd = 5;
        EXPECT_GT(plat::realShellExecute(r), 32);
        return fenster(klasse);
    }
    int lautstaerke(plat::HWND h, int erwartet) {
        return bis(h, [&](const player::PlayerState& s) { return s.volume == erwartet; }).volume;
    }


    // Mouse through the window system, at points of a control.
    QPoint bei(const ui::TControl& c, int x, int y) const { return c.widget()->mapTo(w, QPoint(x, y)); }
    QPoint mitte(const ui::TControl& c) const { return bei(c, c.width() / 2, c.height() / 2); }
    void druecke(QPoint p) { QTest::mousePress(SearchWindow::fenster, Qt::LeftButton, Qt::NoModifier, p); }
    void ziehe(QPoint p) { QTest::mouseMove(SearchWindow::fenster, p); }
    void lasse(QPoint p) { QTest::mouseRelease(SearchWindow::fenster, Qt::LeftButton, Qt::NoModifier, p); }
    void klickeBei(QPoint p) {
        druecke(p);
        lasse(p);
    }
    void klicke(const ui::TControl& c) { drive::klicke(c); }
    // A drag of the knob from its centre by (dx, dy).
    void zieheKnopf(const ui::TControl& knopf, int dx, int dy) {
        QPoint p = mitte(knopf);
        druecke(p);
        ziehe(p + QPoint(dx, dy));
        lasse(p + QPoint(dx, dy));
    }
    void abbrechen() { drive::klicke(*Autoclosedialog->closebutton); }

    bool zeigt(const ui::TImage& bild, const ui::TImage& vorlage) const {
        if (bild.pictureWidth() != vorlage.pictureWidth() || bild.pictureHeight() != vorlage.pictureHeight())
            return false;
        for (int y = 0; y < bild.pictureHeight(); ++y)
            for (int x = 0; x < bild.pictureWidth(); ++x)
                if (bild.pixelColor(x, y) != vorlage.pixelColor(x, y)) return false;
        return true;
    }
    const ui::TImage& skinbild(int i) const { return *w->skinbilder[i]; }

    // The cross-fader in the form's own layout: a track of 215 pixels and a
    // knob of 10, the knob at `links` pixels from the track's left edge.
    void standardlayout(int links) {
        ui::TImage& spur = *w->I_Fader_hintergrund;
        spur.setBounds(spur.left(), spur.top(), 215, spur.height());
        w->I_Fader->setBounds(spur.left() + links, w->I_Fader->top(), 10, w->I_Fader->height());
    }
    void knopfGanzLinks() { w->I_Fader->setLeft(w->I_Fader_hintergrund->left()); }
    void knopfGanzRechts() {
        w->I_Fader->setLeft(w->I_Fader_hintergrund->left() + w->I_Fader_hintergrund->width() - w->I_Fader->width());
    }
};

} // namespace mixtest
