// The start splash of the built program as an X server shows it: screenshots
// taken during the start sequence hold the splash picture, the greeting and
// the status text.
#include "x11/xserver.h"

#include "../platform/tempdir.h"
#include "dist/bilder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

struct Program {
    pid_t pid = -1;
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

bool nah(QRgb a, QRgb b, int toleranz) {
    return std::abs(qRed(a) - qRed(b)) <= toleranz && std::abs(qGreen(a) - qGreen(b)) <= toleranz &&
           std::abs(qBlue(a) - qBlue(b)) <= toleranz;
}

// Share of the pixels of `soll` (rows 0 to `zeilen` - 1) that `ist` shows at (x, y).
double gleich(const QImage& ist, int x, int y, const QImage& soll, int zeilen) {
    if (x < 0 || y < 0 || x + soll.width() > ist.width() || y + zeilen > ist.height()) return 0;
    long treffer = 0;
    for (int r = 0; r < zeilen; ++r)
        for (int c = 0; c < soll.width(); ++c)
            if (nah(ist.pixel(x + c, y + r), soll.pixel(c, r), 8)) ++treffer;
    return static_cast<double>(treffer) / (static_cast<double>(zeilen) * soll.width());
}

// Pixels of the band rows [oben, unten) of the splash at (x, y) that `treffer` accepts.
int zaehle(const QImage& bild, int x, int y, int oben, int unten, const std::function<bool(QRgb)>& treffer) {
    int n = 0;
    for (int r = oben; r < unten; ++r)
        for (int c = 0; c < 400; ++c)
            if (x + c < bild.width() && y + r < bild.height() && treffer(bild.pixel(x + c, y + r))) ++n;
    return n;
}

} // namespace

TEST(Splash, AScreenshotDuringTheStartShowsThePictureTheGreetingAndTheStatus) {
    XServer x;
    ASSERT_TRUE(x.start(1024, 768)) << "Xvfb could not start (scripts/install-deps installs it)";

    TempDir dir;
    std::filesystem::copy_file(SONBRIX_BINARY, dir.path("Sonbrix"));
    std::filesystem::permissions(dir.path("Sonbrix"), std::filesystem::perms::owner_all);
    for (const char* sub : {"Skins", "download", "Playlists", "DOC", "Konfigs", "run", "home"})
        std::filesystem::create_directory(dir.path(sub));
    // XDG_RUNTIME_DIR: the user's alone, as XDG wants it.
    std::filesystem::permissions(dir.path("run"), std::filesystem::perms::owner_all);
    std::filesystem::copy(std::string(SONBRIX_PROGDIR) + "/Skins/BRIX", dir.path("Skins/BRIX"),
                          std::filesystem::copy_options::recursive);
    dir.write("Sonbrix.INI", "[KONFIG]\r\nSKIN=BRIX\r\nBEGRUESSEN=1\r\nSYSTEMUSERVERWENDEN=0\r\n"
                             "BENUTZERNAME=Tester\r\nERSTERSTART=0\r\nALBENEXPLORER=0\r\n");

    Program p;
    p.pid = ::fork();
    if (p.pid == 0) {
        ::chdir(dir.host.c_str());
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", x.display.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.path("run").c_str(), 1);
        setenv("HOME", dir.path("home").c_str(), 1);
        setenv("SONBRIX_DIALOGS", dir.path("dialogs.txt").c_str(), 1);
        const std::string bin = dir.path("Sonbrix");
        ::execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // This test's own connection to the server takes the screenshots.
    auto app = anwendungAuf<QGuiApplication>(x);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);

    QImage soll;
    const std::string_view bytes = bilder::daten("splash22");
    ASSERT_TRUE(soll.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
    soll = soll.convertToFormat(QImage::Format_RGB32);
    // The picture's foot, where the status stands, is white in the picture itself.
    for (int r = 381; r < 400; ++r)
        for (int c = 0; c < 400; ++c) ASSERT_EQ(soll.pixel(c, r), qRgb(255, 255, 255)) << c << "," << r;

    // The splash is centred on the screen, with its client area of 400 x 400
    // (as it opens) or 400 x 450 (as the greeting makes it).
    const QRect schirm = screen->geometry();
    const int sx = (schirm.width() - 400) / 2;
    int sy = (schirm.height() - 400) / 2;
    const QRgb gruss = qRgb(0x01, 0x33, 0x7F);
    auto dunkel = [](QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; };
    auto blau = [gruss](QRgb c) { return nah(c, gruss, 40); };

    QImage bild;
    bool gesehen = false;
    double bestes = 0;
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!gesehen && std::chrono::steady_clock::now() < ende) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bild = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        double g = 0;
        for (int y : {(schirm.height() - 400) / 2, (schirm.height() - 450) / 2}) {
            const double h = gleich(bild, sx, y, soll, 380);
            if (h > g) {
                g = h;
                sy = y;
            }
        }
        bestes = std::max(bestes, g);
        gesehen = g > 0.99 && zaehle(bild, sx, sy, 405, 450, blau) > 15 && zaehle(bild, sx, sy, 381, 400, dunkel) > 15;
    }
    QDir().mkpath(SONBRIX_BINARY_DIR "/screenshots");
    bild.save(SONBRIX_BINARY_DIR "/screenshots/splash.png");
    EXPECT_TRUE(gesehen) << "best match of the picture " << bestes << "; last screenshot in build/screenshots/splash.png";
    // The greeting only below the picture, the status only on its foot.
    EXPECT_EQ(zaehle(bild, sx, sy, 381, 400, blau), 0);
    EXPECT_EQ(zaehle(bild, sx, sy, 405, 450, dunkel), 0);

    // The splash closes after its time; the program lives on.
    int st = 0;
    EXPECT_EQ(::waitpid(p.pid, &st, WNOHANG), 0);
    ::kill(p.pid, SIGTERM);
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(p.pid, &st, WNOHANG) == p.pid) {
            p.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    app.reset();
}
