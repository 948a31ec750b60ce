// The program's message boxes under a real window manager (openbox with its
// default theme on Xvfb): the title stands whole in the frame, however short
// the message. Whether it does is read from the frame as drawn: the title's
// letters, as the manager draws them over a wide window, must appear in the
// box's title bar, not a shortened "I...n". The "Fertig!" box after an export
// is kept as build/screenshots/fertig_openbox.png.
#include "x11/xserver.h"

#include "common/warten.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A number that xprop or xwininfo prints after `name`, -1 without it.
int wert(const std::string& text, const std::string& name) {
    const size_t at = text.find(name);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
}

// The window's frame on the screen as the window manager has laid it
// (_NET_FRAME_EXTENTS around the window's place on the screen); the height of
// the part above the window in `oben`. Empty while it has no frame.
QRect rahmen(const QWidget& w, int* oben = nullptr) {
    const std::string id = std::to_string(w.winId());
    const std::string ext = fx::capture("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
    const size_t gleich = ext.find(" = ");
    if (gleich == std::string::npos) return {};
    int l = 0, r = 0, t = 0, b = 0;
    if (std::sscanf(ext.c_str() + gleich + 3, "%d, %d, %d, %d", &l, &r, &t, &b) != 4 || t <= 8) return {};
    const std::string info = fx::capture("xwininfo -id " + id + " 2>/dev/null");
    const int x = wert(info, "Absolute upper-left X:"), y = wert(info, "Absolute upper-left Y:");
    const int breite = wert(info, "Width:"), hoehe = wert(info, "Height:");
    if (breite <= 0 || hoehe <= 0) return {};
    if (oben) *oben = t;
    return QRect(x - l, y - t, breite + l + r, hoehe + t + b);
}

// The frame's part above the window: title bar and top edge, as drawn.
QImage titelleiste(const QWidget& w) {
    int oben = 0;
    const QRect f = rahmen(w, &oben);
    if (f.isEmpty()) return {};
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, f.x(), f.y(), f.width(), oben)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool aktiv(const QWidget& w) {
    const std::string a = fx::capture("xprop -root _NET_ACTIVE_WINDOW 2>/dev/null");
    const size_t at = a.find("0x");
    return at != std::string::npos && std::stoul(a.substr(at), nullptr, 16) == w.winId();
}

bool hatRahmen(const QWidget& w) {
    return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed() && !rahmen(w).isEmpty();
}

// Waits until the window manager has framed the window, and makes it the
// active one (the frame is drawn so) where the manager did not on the show.
bool gerahmt(const QWidget& w) {
    if (!waitUntil([&] { return hatRahmen(w); }, 10000)) return false;
    if (waitUntil([&] { return aktiv(w); }, 1000)) return true;
    const std::string cmd = "wmctrl -i -a " + std::to_string(w.winId()) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 && waitUntil([&] { return aktiv(w); }, 5000);
}

// The theme writes the active window's title in white.
bool schrift(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }

// The title's letters: the white pixels of the title bar's middle over a
// window far wider than the title (the frame's icon and buttons lie at its
// ends), cut to their bounds. Empty until the manager has drawn the frame as
// the active one's: white letters on a dark bar, not a light bar all over.
struct Schriftbild {
    QImage leiste;
    QRect rahmen;
};

Schriftbild schriftbild(const QImage& leiste) {
    Schriftbild s{leiste, {}};
    const int von = std::max(0, leiste.width() / 2 - 200), bis = std::min(leiste.width(), leiste.width() / 2 + 200);
    for (int y = 0; y < leiste.height(); ++y)
        for (int x = von; x < bis; ++x)
            if (schrift(leiste.pixel(x, y))) s.rahmen |= QRect(x, y, 1, 1);
    if (s.rahmen.width() > (bis - von) * 3 / 4 || s.rahmen.height() > leiste.height() * 3 / 4) s.rahmen = QRect();
    return s;
}

// The letters stand somewhere in `leiste`, pixel for pixel.
bool stehtDarin(const Schriftbild& s, const QImage& leiste) {
    if (s.rahmen.isEmpty() || leiste.height() < s.rahmen.bottom() + 1) return false;
    for (int dx = 0; dx + s.rahmen.width() <= leiste.width(); ++dx) {
        bool gleich = true;
        for (int y = s.rahmen.top(); gleich && y <= s.rahmen.bottom(); ++y)
            for (int x = 0; gleich && x < s.rahmen.width(); ++x)
                gleich = schrift(s.leiste.pixel(s.rahmen.left() + x, y)) == schrift(leiste.pixel(dx + x, y));
        if (gleich) return true;
    }
    return false;
}

} // namespace

TEST(MessageBoxOnX, TheTitleStandsWholeInTheWindowManagersFrame) {
    UnterOpenbox openbox;
    ASSERT_TRUE(openbox.start(1280, 1024));
    ui::setUiFont(); // the program's font, as its boxes have it
    ui::setApplicationTitle("Sonbrix");

    struct Fall {
        const char* name;
        ui::MsgType art;
        int knoepfe;
        const char* text;
        const char* titel;
    };
    const Fall faelle[] = {
        {"fertig_export", ui::MsgType::Information, ui::mbOK, "      Fertig!", "Information"},
        {"fertig_undo", ui::MsgType::Information, ui::mbOK, "      Fertig !     ", "Information"},
        {"frage", ui::MsgType::Confirmation, ui::mbYesNo, "Ja?", "Best\xE4tigung"},
        {"warnung", ui::MsgType::Warning, ui::mbOK, "!", "Warnung"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The title as the manager writes it where it has room.
        QWidget weit;
        weit.setWindowTitle(ui::qs(f.titel));
        weit.setGeometry(100, 100, 700, 80);
        weit.show();
        // Openbox loses a window mapped while it still starts, although it
        // names itself already: such a window is shown once more.
        for (int versuch = 0; versuch < 10 && !waitUntil([&] { return hatRahmen(weit); }, 1000); ++versuch) {
            weit.hide();
            weit.show();
        }
        ASSERT_TRUE(gerahmt(weit)) << "the wide window got no active frame";
        Schriftbild ganz;
        // The manager draws the title some time after the frame.
        ASSERT_TRUE(waitUntil([&] { return !(ganz = schriftbild(titelleiste(weit))).rahmen.isEmpty(); }, 5000))
            << "no title letters over the wide window";
        weit.hide();

        bool lief = false, ganzDa = false;
        QTimer::singleShot(0, [&] {
            lief = true;
            QWidget* box = nullptr;
            if (!waitUntil([&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 5000) ||
                !gerahmt(*box)) {
                ADD_FAILURE() << "the message box did not come up in a frame";
                if (box) box->close();
                return;
            }
            QImage leiste;
            ganzDa = waitUntil([&] { return stehtDarin(ganz, leiste = titelleiste(*box)); }, 3000);
            if (std::string(f.name) == "fertig_export") {
                const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
                QDir().mkpath(ordner);
                const QRect r = rahmen(*box);
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                    .save(ordner + "/fertig_openbox.png");
            }
            // Enter on the default button, as a user closes it.
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        const int antwort = ui::messageDlg(f.text, f.art, f.knoepfe);
        EXPECT_TRUE(lief);
        EXPECT_TRUE(ganzDa) << "the frame shows the title \"" << f.titel << "\" cut short"
                            << (std::string(f.name) == "fertig_export" ? " (build/screenshots/fertig_openbox.png)" : "");
        EXPECT_EQ(antwort, ui::defaultResult(f.knoepfe));
    }
}

TEST(MessageBoxOnX, ALongTextKeepsItsOwnWidth) {
    // The title's room is a least width: a box that is wider for its text
    // keeps the width the text gives it.
    UnterOpenbox openbox;
    ASSERT_TRUE(openbox.start(1280, 1024));
    ui::setUiFont();

    const QString text = QStringLiteral("Die Datei kann nicht geschrieben werden, der Datentr\u00e4ger ist voll.");
    QMessageBox qt;
    qt.setIcon(QMessageBox::Warning);
    qt.setWindowTitle(QStringLiteral("Warnung"));
    qt.setText(text);
    qt.addButton(QMessageBox::Ok);
    int qtBreite = 0, breite = 0;
    QTimer::singleShot(0, [&] {
        waitUntil([&] { return qt.isVisible(); }, 5000);
        qtBreite = qt.width();
        qt.accept();
    });
    qt.exec();

    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        if (!waitUntil([&] { return (box = QApplication::activeModalWidget()) && box->isVisible(); }, 5000)) {
            ADD_FAILURE() << "the message box did not come up";
            return;
        }
        breite = box->width();
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    ui::messageDlg(ui::cps(text), ui::MsgType::Warning, ui::mbOK);
    ASSERT_GT(qtBreite, 0);
    EXPECT_EQ(breite, qtBreite);
}
