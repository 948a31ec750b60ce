// Windows of the programs on a real X server under a window manager
// (openbox on Xvfb): where they open and what they show. The screenshots
// stay in build/screenshots/ (statusfenster.png, tageditor_1600x1000.png,
// soundserver.png).
#include "x11/xserver.h"

#include "app/app_fixture.h"
#include "app/statusframe_unit.h"
#include "app/windows.h"
#include "common/soundserver_process.h"
#include "common/ton.h"
#include "dist/bilder.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/tageditor_unit.h"
#include "ui/app.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Once the window manager has framed the window and left it in peace (the
// same frame for 300 ms): its frame; empty when that does not come in 5 s.
QRect gerahmt(QWidget& w) {
    QRect zuletzt;
    QElapsedTimer ruhig;
    ruhig.start();
    const bool da = waitUntil(
        [&] {
            if (!w.windowHandle() || !w.windowHandle()->isExposed() || w.frameGeometry() == w.geometry()) {
                ruhig.restart();
                return false;
            }
            if (w.frameGeometry() != zuletzt) {
                zuletzt = w.frameGeometry();
                ruhig.restart();
            }
            return ruhig.elapsed() >= 300;
        },
        5000);
    return da ? zuletzt : QRect();
}

QString bildordner() {
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    QDir().mkpath(ordner);
    return ordner;
}

std::string text(const QRect& r) {
    std::ostringstream o;
    o << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return o.str();
}

// The program's windows in a private program folder, drawn on a private X
// server of the given size under openbox.
class OnX : public ProgramFolder {
protected:
    UnterOpenbox openbox;

    void starte(int breite, int hoehe) {
        ASSERT_TRUE(openbox.start(breite, hoehe));
        ui::setUiFont();
    }
    bool alleFenster = false;
    void alleFensterMachen() {
        createAllWindows();
        alleFenster = true;
    }
    void TearDown() override {
        if (alleFenster) destroyAllWindows();
        ProgramFolder::TearDown();
        openbox.app.reset();
    }
};

} // namespace

TEST_F(OnX, TheStatusWindowOpensCentredAndShowsARun) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    windows.make(statusframe);
    double jetzt = 0;
    statusframe->uhr = [&] { return jetzt; };
    // Framed only after the program has placed it, as by a busy window manager.
    openbox.wm.haelt();
    statusframe->Show();
    waitUntil([] { return false; }, 300);
    openbox.wm.weiter();
    const QRect frame = gerahmt(*statusframe);
    ASSERT_FALSE(frame.isEmpty()) << "the window manager did not frame the window";
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((frame.center() - a.center()).manhattanLength(), 1) << text(frame) << " on " << text(a);

    // A run halfway through, with its rates and an error in the log.
    statusframe->setaktion("Lese MP3-Tags");
    statusframe->pos(0, 1000, "Z:\\mp3\\lied0.mp3", false);
    jetzt = 50;
    statusframe->pos(500, 1000, "Z:\\mp3\\Interpret - Titel.mp3", false);
    statusframe->addlog("Z:\\mp3\\kaputt.mp3", "kein g\xFC" "ltiger MP3-Header");
    EXPECT_EQ(statusframe->zahl6->caption(), "00:00:50 (lin.)");
    waitUntil([] { return false; }, 200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(bildordner() + "/statusfenster.png");
}

// Put beyond the screen's bottom-right corner before it first opens, and
// opened again where it then stood; each time the window manager frames it
// only after the program has checked its place, as a busy one does.
TEST_F(OnX, TheTagEditorLiesWhollyOnA1600x1000Screen) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    // Not the first start: no welcome, and the album explorer stays shut.
    writeIni("PROGVERS=" + programmversion + "\r\nERSTERSTART=0\r\nALBENEXPLORER=0\r\n");
    alleFensterMachen();
    kopiereTon(2, dir.path("lied.mp3"));
    Mainform->Show();
    ASSERT_TRUE(waitUntil([] { return Mainform->windowHandle() && Mainform->windowHandle()->isExposed(); }, 5000));
    const QRect flaeche = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(flaeche, QRect(0, 0, 1600, 1000));

    for (const bool verschoben : {true, false}) {
        SCOPED_TRACE(verschoben ? "put beyond the corner" : "opened again");
        if (verschoben) Tageditor->move(flaeche.right() - 50, flaeche.bottom() - 40);
        QRect frame;
        bool lief = false;
        openbox.wm.haelt();
        QTimer::singleShot(0, [&] {
            lief = true;
            waitUntil([] { return false; }, 300);
            openbox.wm.weiter();
            frame = gerahmt(*Tageditor);
            if (verschoben)
                QGuiApplication::primaryScreen()->grabWindow(0).save(bildordner() + "/tageditor_1600x1000.png");
            Tageditor->Close();
        });
        Tageditor->anzeigen(dir.win("lied.mp3"), 1, 1);
        ASSERT_TRUE(lief);
        ASSERT_FALSE(frame.isEmpty()) << "the window manager did not frame the tag editor";
        EXPECT_TRUE(flaeche.contains(frame)) << text(frame) << " on " << text(flaeche);
    }
}

// The built sound server on the X server: its picture stands at Image3's
// place, stretched to 70 x 70.
TEST_F(OnX, TheSoundServerShowsTheProgramsPicture) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    porttest::PortLock port;
    ASSERT_TRUE(port.held());
    porttest::SoundserverProcess server;
    ASSERT_TRUE(server.start(SOUNDSERVER_EXE, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + openbox.x.display}))
        << "the sound server did not listen";
    // Its window, once framed and at rest: the client's place on the screen.
    std::string id, lage, vorher;
    ASSERT_TRUE(waitUntil(
        [&] {
            id = fx::capture("xdotool search --onlyvisible --name '^Sonbrix Soundserver' 2>/dev/null | head -1");
            if (id.empty()) return false;
            vorher = lage;
            lage = fx::capture("xwininfo -id " + id + " 2>/dev/null | grep Absolute");
            return !lage.empty() && lage == vorher &&
                   fx::capture("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null").find("=") != std::string::npos;
        },
        10000))
        << lage;
    int x0 = 0, y0 = 0;
    const size_t p = lage.find("Absolute upper-left X:");
    ASSERT_NE(p, std::string::npos) << lage;
    ASSERT_EQ(std::sscanf(lage.c_str() + p, "Absolute upper-left X: %d Absolute upper-left Y: %d", &x0, &y0), 2) << lage;
    waitUntil([] { return false; }, 300);
    const QImage bild = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    bild.save(bildordner() + "/soundserver.png");

    QImage logo;
    ASSERT_TRUE(logo.loadFromData(QByteArray::fromStdString(std::string(bilder::daten("logo")))));
    const QImage erwartet = logo.scaled(70, 70).convertToFormat(QImage::Format_RGB32);
    long abweichung = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x) {
            const QColor a(bild.pixel(x0 + 8 + x, y0 + 8 + y)), b(erwartet.pixel(x, y));
            abweichung += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    EXPECT_LT(abweichung / (70 * 70 * 3), 12) << "at " << x0 << "," << y0 << " (build/screenshots/soundserver.png)";
}
