#include "ui/app.h"

#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ui {

void setUiFont() {
    // fonts-wine keeps its fonts outside fontconfig's folders.
    for (const char* f : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    QFont font(QString::fromLatin1(kUiFontFamily));
    font.setPixelSize(kUiFontPixelSize);
    QApplication::setFont(font);
}

void processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void postToMainThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, [call = std::move(call)] { guarded(call); }, Qt::QueuedConnection);
}

void setApplicationTitle(std::string_view title) {
    QGuiApplication::setApplicationDisplayName(qs(title));
}

std::string applicationTitle() { return cps(QGuiApplication::applicationDisplayName()); }

void beep() { QApplication::beep(); }

void minimizeApplication() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->showMinimized();
}

// exit() ends the loop without closing windows (quit() would close them and
// run their close queries).
void terminateApplication() { QCoreApplication::exit(0); }

void handleException(const std::exception& e) {
    messageDlg(e.what(), MsgType::Error, mbOK);
}

void handleUnknownException() { messageDlg("Unbekannter Fehler", MsgType::Error, mbOK); }

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        handleUnknownException();
    }
}

namespace {
int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    char c = 1;
    ssize_t r = ::write(g_signalPipe[1], &c, 1);
    (void)r;
}
} // namespace

void installSystemCloseHandler(QWidget* mainWindow) {
    if (g_signalPipe[0] < 0) {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [mainWindow] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        // The system's close: the window's close query runs, the loop ends.
        mainWindow->close();
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

} // namespace ui
