// Windows of the programs on a real X server under a window manager
// (openbox on Xvfb): where they open, what they show and which buttons they
// ask the window manager for. The screenshots stay in build/screenshots/
// (statusfenster.png, statusfenster_fertig.png, tageditor_1600x1000.png,
// tageditor_mitte.png, soundserver.png).
#include "x11/xserver.h"

#include "app/albenexplorer_unit.h"
#include "app/app_fixture.h"
#include "app/bildervonmir_unit.h"
#include "app/copyfrage_unit.h"
#include "app/dateicopy_unit.h"
#include "app/debugframe_unit.h"
#include "app/einfuehrung_unit.h"
#include "app/exportliste_unit.h"
#include "app/maininfo_unit.h"
#include "app/meldeform_unit.h"
#include "app/memoryinfo_unit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/pfadkonvertierung_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "app/webconfig_unit.h"
#include "links/downloadunit_unit.h"
#include "links/remoteunit_unit.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/loeschpfad_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "ui/dialogs.h"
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
#include <functional>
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

std::string xprop(std::string id, const std::string& was) {
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return fx::capture("xprop -id " + id + " " + was + " 2>/dev/null");
}
std::string xprop(WId id, const std::string& was) { return xprop(std::to_string(id), was); }

// What the window asks the window manager for (_MOTIF_WM_HINTS: flags,
// functions, decorations): whether a button may be offered at all. Without
// the functions flag every function is allowed.
struct Motif {
    bool gelesen = false;
    unsigned long flags = 0, funktionen = 0;
    bool erlaubt(unsigned long bit) const { return !(flags & 1) || (funktionen & 1) || (funktionen & bit); }
};
Motif motif(const std::string& id) {
    Motif m;
    const std::string s = xprop(id, "_MOTIF_WM_HINTS");
    const size_t p = s.find('=');
    if (p == std::string::npos) return m;
    m.gelesen = std::sscanf(s.c_str() + p + 1, " %lx, %lx", &m.flags, &m.funktionen) == 2;
    return m;
}
Motif motif(WId id) { return motif(std::to_string(id)); }
constexpr unsigned long kMwmMinimieren = 8, kMwmMaximieren = 16;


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

// A run that has done every file but logged an error: the window stays for
// its log, at 100 % and with "Fertig" in its title.
TEST_F(OnX, TheStatusWindowThatStaysForItsLogShowsTheEnd) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    windows.make(statusframe);
    double jetzt = 0;
    statusframe->uhr = [&] { return jetzt; };
    statusframe->setCaption("Lese MP3's - Bitte warten");
    statusframe->Show();
    ASSERT_FALSE(gerahmt(*statusframe).isEmpty()) << "the window manager did not frame the window";
    statusframe->setaktion("Lese MP3-Tags");
    for (int i = 0; i < 40; ++i) {
        jetzt = i;
        statusframe->pos(i, 40, "Z:\\mp3\\lied" + std::to_string(i) + ".mp3", false);
    }
    statusframe->addlog("Z:\\mp3\\kaputt.mp3", "kein g\xFC" "ltiger MP3-Header");
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix (97%)");
    statusframe->abgeschlossen();
    EXPECT_TRUE(statusframe->isVisible());
    EXPECT_EQ(statusframe->caption(), "Lese MP3's - Fertig");
    EXPECT_EQ(statusframe->Gauge1->progress(), 40);
    EXPECT_EQ(statusframe->Gauge1->maxValue(), 40);
    EXPECT_EQ(statusframe->zahl3->caption(), "0");
    EXPECT_EQ(statusframe->zahl6->caption(), "00:00:00");
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix");
    // The title as the window manager has it.
    EXPECT_TRUE(waitUntil([] { return statusframe->windowHandle()->title() == "Lese MP3's - Fertig"; }, 2000));
    waitUntil([] { return false; }, 300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(bildordner() + "/statusfenster_fertig.png");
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
    // Of a fixed size, with the system menu and minimise box alone.
    const std::string aktionen = xprop(id, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(aktionen.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << aktionen;
    EXPECT_EQ(aktionen.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << aktionen;
    const Motif m = motif(id);
    EXPECT_TRUE(m.gelesen && m.erlaubt(kMwmMinimieren) && !m.erlaubt(kMwmMaximieren)) << xprop(id, "_MOTIF_WM_HINTS");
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


// A window that no place is given for opens centred on the main window, and
// wholly on the screen; the tag editor's picture shows it there.
TEST_F(OnX, WindowsWithoutAPlaceOfTheirOwnOpenCentredOnTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    writeIni("PROGVERS=" + programmversion + "\r\nERSTERSTART=0\r\nALBENEXPLORER=0\r\nLEFT=420\r\nTOP=260\r\n");
    alleFensterMachen();
    kopiereTon(2, dir.path("lied.mp3"));
    Mainform->Show();
    ASSERT_TRUE(waitUntil([] { return Mainform->windowHandle() && Mainform->windowHandle()->isExposed(); }, 5000));
    ASSERT_EQ(Mainform->pos(), QPoint(420, 260));
    const QRect haupt = Mainform->frameGeometry();
    const QRect flaeche = QGuiApplication::primaryScreen()->availableGeometry();

    // The tag editor, as its command opens it: modal.
    QRect frame;
    std::string aktionen;
    QTimer::singleShot(0, [&] {
        frame = gerahmt(*Tageditor);
        aktionen = xprop(Tageditor->winId(), "_NET_WM_ALLOWED_ACTIONS WM_NORMAL_HINTS _MOTIF_WM_HINTS");
        waitUntil([] { return false; }, 200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(bildordner() + "/tageditor_mitte.png");
        Tageditor->Close();
    });
    Tageditor->anzeigen(dir.win("lied.mp3"), 1, 1);
    ASSERT_FALSE(frame.isEmpty()) << "the window manager did not frame the tag editor";
    EXPECT_LE((frame.center() - haupt.center()).manhattanLength(), 2) << text(frame) << " over " << text(haupt);
    EXPECT_TRUE(flaeche.contains(frame)) << text(frame);
    // Opened modal, it keeps its size all the same.
    EXPECT_EQ(aktionen.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << aktionen;

    for (ui::TForm* f : std::initializer_list<ui::TForm*>{exportliste, sonbrixkonfig, spezialfunktionen, webconfig,
                                                          Dateicopy, CopyFrage, dateiloeschen, loeschpfad, ignorieren,
                                                          Zusatzoptionen, zukleinesmp3, doppeltesmp3, pfadkonvertierung}) {
        SCOPED_TRACE(f->objectName().toStdString());
        // Where an earlier opening left it.
        f->move(flaeche.x() + 5, flaeche.y() + 5);
        f->Show();
        const QRect r = gerahmt(*f);
        ASSERT_FALSE(r.isEmpty()) << "not framed";
        EXPECT_LE((r.center() - haupt.center()).manhattanLength(), 2) << text(r) << " over " << text(haupt);
        EXPECT_TRUE(flaeche.contains(r)) << text(r);
        f->Hide();
    }
}

namespace {
struct Knopfsatz {
    const char* name;
    std::function<ui::TForm*()> fenster;
    int fest;     // 1 fixed size, 0 resizable, -1 not said
    int minimieren; // the minimise button: 1 asked for, 0 not, -1 not said
};
} // namespace

// Fixed-size windows carry the fixed-size hints, so the window manager
// offers neither maximising nor resizing and a request to maximise leaves
// them as they are; each window asks for the buttons that its description
// names (openbox 3.6 itself offers minimising to every window, whatever it
// asks for, and its frame draws a maximise button that does nothing).
TEST_F(OnX, EachWindowAsksForTheButtonsItsDescriptionNames) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    writeIni("PROGVERS=" + programmversion + "\r\nERSTERSTART=0\r\nALBENEXPLORER=0\r\n");
    alleFensterMachen();
    Mainform->Show();
    const Knopfsatz faelle[] = {
        {"statusframe", [] { return statusframe; }, 1, 0},
        {"subdirectory", [] { return subdirectory; }, 1, 0},
        {"verzeichniswahl", [] { return verzeichniswahl; }, -1, 1},
        {"mp3indexerstellen", [] { return mp3indexerstellen; }, -1, 1},
        {"Tageditor", [] { return Tageditor; }, 1, -1},
        {"maininfo", [] { return maininfo; }, 1, -1},
        {"bildervonmir", [] { return bildervonmir; }, 1, -1},
        {"einfuehrung", [] { return einfuehrung; }, 1, 0},
        {"debugframe", [] { return debugframe; }, 1, -1},
        {"meldeform", [] { return meldeform; }, 1, -1},
        {"downloadunit", [] { return static_cast<ui::TForm*>(downloadunit); }, 1, 1},
        {"remoteunit", [] { return static_cast<ui::TForm*>(remoteunit); }, -1, 0},
        {"memoryinfo", [] { return memoryinfo; }, 0, -1},
    };
    for (const Knopfsatz& k : faelle) {
        SCOPED_TRACE(k.name);
        ui::TForm* f = k.fenster();
        f->Show();
        ASSERT_FALSE(gerahmt(*f).isEmpty()) << "not framed";
        const std::string aktionen = xprop(f->winId(), "_NET_WM_ALLOWED_ACTIONS");
        const Motif m = motif(f->winId());
        ASSERT_TRUE(m.gelesen) << xprop(f->winId(), "_MOTIF_WM_HINTS");
        if (k.fest >= 0) {
            EXPECT_EQ(aktionen.find("_NET_WM_ACTION_MAXIMIZE") == std::string::npos, k.fest == 1) << aktionen;
            EXPECT_EQ(aktionen.find("_NET_WM_ACTION_RESIZE") == std::string::npos, k.fest == 1) << aktionen;
        }
        EXPECT_NE(aktionen.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << aktionen;
        // A window of a fixed size has no maximise button.
        if (k.fest == 1) {
            EXPECT_FALSE(m.erlaubt(kMwmMaximieren)) << xprop(f->winId(), "_MOTIF_WM_HINTS");
            // Asked to maximise all the same, the window manager leaves its size.
            const QSize vorher = f->size();
            std::system(("wmctrl -i -r " + std::to_string(f->winId()) + " -b add,maximized_vert,maximized_horz")
                            .c_str());
            waitUntil([] { return false; }, 300);
            EXPECT_EQ(f->size(), vorher);
        }
        if (k.minimieren >= 0) {
            EXPECT_EQ(m.erlaubt(kMwmMinimieren), k.minimieren == 1);
        }
        f->Hide();
    }

    // A message box: fixed, with its close box alone, as on Windows.
    ui::setDialogHandler(nullptr);
    std::string aktionen;
    Motif m;
    bool gezeigt = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        waitUntil([&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (box) {
            // Managed: the window manager has said what it allows.
            gezeigt = waitUntil(
                [&] {
                    aktionen = xprop(box->winId(), "_NET_WM_ALLOWED_ACTIONS");
                    return aktionen.find("_NET_WM_ACTION_MOVE") != std::string::npos;
                },
                5000);
            m = motif(box->winId());
            box->close();
        }
    });
    ui::messageDlg("Eine Meldung", ui::MsgType::Information, ui::mbOK);
    ui::setDialogHandler(&dialogs);
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(aktionen.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << aktionen;
    EXPECT_EQ(aktionen.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << aktionen;
    EXPECT_NE(aktionen.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << aktionen;
    EXPECT_FALSE(m.erlaubt(kMwmMaximieren));
    EXPECT_FALSE(m.erlaubt(kMwmMinimieren));
}

// After the start, with the album explorer shown beside it, the main window
// is the active one and three letters typed stand in its search box.
TEST_F(OnX, AfterTheStartTheMainWindowIsActiveAndItsSearchBoxTakesTheKeys) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    writeIni("PROGVERS=" + programmversion + "\r\nERSTERSTART=0\r\nALBENEXPLORER=1\r\nLEFT=300\r\nTOP=200\r\n");
    alleFensterMachen();
    Mainform->Show();
    ASSERT_TRUE(waitUntil([] { return Mainform->Mainformenabledtimer.enabled() && Mainform->isEnabled() && !startfokus; },
                          15000));
    ASSERT_TRUE(AlbenExplorer->isVisible());
    const bool aktiv = waitUntil(
        [] {
            const std::string s = fx::capture("xprop -root _NET_ACTIVE_WINDOW 2>/dev/null");
            const size_t p = s.find("0x");
            return QApplication::activeWindow() == Mainform && p != std::string::npos &&
                   std::stoul(s.substr(p), nullptr, 16) == Mainform->winId();
        },
        5000);
    waitUntil([] { return false; }, 300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(bildordner() + "/hauptfenster_aktiv.png");
    ASSERT_TRUE(aktiv) << fx::capture("xprop -root _NET_ACTIVE_WINDOW") << " main " << Mainform->winId();

    // Typed as a user does: to the window that has the focus.
    std::system("xdotool type --delay 60 abc >/dev/null 2>&1");
    EXPECT_TRUE(waitUntil([] { return Mainform->Suchbegriffeingabe->text() == "abc"; }, 3000))
        << Mainform->Suchbegriffeingabe->text();
    EXPECT_EQ(AlbenExplorer->suchbegriffeingabe->text(), "");
}

// The window manager moves the main window (as by Alt and a drag, or a
// keyboard move): the docked album explorer follows it as it follows the
// skin's own drag.
TEST_F(OnX, TheDockedAlbumExplorerFollowsAMoveByTheWindowManager) {
    ASSERT_NO_FATAL_FAILURE(starte(1600, 1000));
    writeIni("PROGVERS=" + programmversion + "\r\nERSTERSTART=0\r\nALBENEXPLORER=1\r\nLEFT=300\r\nTOP=200\r\n");
    alleFensterMachen();
    Mainform->Show();
    ASSERT_TRUE(waitUntil([] { return Mainform->Mainformenabledtimer.enabled() && Mainform->isEnabled() && !startfokus; },
                          15000));
    ASSERT_TRUE(AlbenExplorer->isVisible());
    auto amRand = [] {
        return AlbenExplorer->x() == Mainform->x() + Mainform->width() && AlbenExplorer->y() == Mainform->y();
    };
    ASSERT_TRUE(waitUntil(amRand, 3000));
    const QPoint vorher = Mainform->pos();
    const std::string id = std::to_string(Mainform->winId());
    ASSERT_EQ(std::system(("wmctrl -i -r " + id + " -e 0,520,330,-1,-1").c_str()), 0)
        << "wmctrl failed (scripts/install-deps installs it)";
    ASSERT_TRUE(waitUntil([&] { return Mainform->pos() != vorher; }, 5000)) << "the window manager did not move it";
    EXPECT_TRUE(waitUntil(amRand, 3000)) << "main " << text(Mainform->geometry()) << ", explorer "
                                         << text(AlbenExplorer->geometry());
    EXPECT_TRUE(AlbenExplorer->angedockt());
}
