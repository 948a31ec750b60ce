#include "ui/app.h"

#include <cstdio>
#include <cstdlib>

#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/qtext.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>
#include <cerrno>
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

bool EventWait::wait(int ms) {
    ended_ = false;
    const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // A timer may fire a little early: the pause lasts its whole time.
    for (;;) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(bis - std::chrono::steady_clock::now());
        if (rest.count() <= 0) return true;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        bool abgelaufen = false;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            abgelaufen = true;
            loop.quit();
        });
        timer.start(static_cast<int>(rest.count()));
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
        if (ended_) return false;
        // Neither the timer nor end(): the application quits, and every
        // further loop would return at once.
        if (!abgelaufen) return false;
    }
}

void EventWait::end() {
    ended_ = true;
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
}

void postToMainThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, [call = std::move(call)] { guarded(call); }, Qt::QueuedConnection);
}

namespace {
std::string g_applicationTitle;
} // namespace

// Not Qt's display name: on X11 that is appended to every window's title.
// The task bar shows the main window's entry, whose title no frame shows
// (the main window draws its own title bar), so that title carries it.
void setApplicationTitle(std::string_view title) {
    g_applicationTitle = std::string(title);
    if (QWidget* w = mainWindow()) w->setWindowTitle(qs(title));
}

std::string applicationTitle() { return g_applicationTitle; }

void beep() { QApplication::beep(); }

void minimizeApplication() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->showMinimized();
}

// exit() ends the loop without closing windows (quit() would close them and
// run their close queries).
void terminateApplication() { QCoreApplication::exit(0); }

void haltApplication(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

void handleException(const std::exception& e) {
    messageDlg(e.what(), MsgType::Error, mbOK);
}

void handleUnknownException() { messageDlg("Unbekannter Fehler", MsgType::Error, mbOK); }

namespace {

uint64_t letzteAktion = 0;
std::vector<uint64_t> laufendeAktionen;
// The stop that a signal asked for while a handler ran: it runs once the
// outermost handler has returned.
std::function<void()> aufgeschobenesEnde;

// The handler's action, from its start to its end, also when it throws.
class Aktion {
public:
    Aktion() { laufendeAktionen.push_back(++letzteAktion); }
    ~Aktion() {
        laufendeAktionen.pop_back();
        if (laufendeAktionen.empty() && aufgeschobenesEnde) {
            const std::function<void()> ende = std::move(aufgeschobenesEnde);
            aufgeschobenesEnde = nullptr;
            ende();
        }
    }
    Aktion(const Aktion&) = delete;
    Aktion& operator=(const Aktion&) = delete;
};

} // namespace

void guarded(const std::function<void()>& handler) {
    const Aktion aktion;
    try {
        handler();
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        handleUnknownException();
    }
}

uint64_t currentAction() { return laufendeAktionen.empty() ? ++letzteAktion : laufendeAktionen.back(); }

bool loadGermanTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* name : {"qtbase_de", "qt_de"}) {
        auto* t = new QTranslator(app);
        if (t->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(t);
            any = true;
        } else {
            delete t;
        }
    }
    return any;
}

namespace {
int g_signalPipe[2] = {-1, -1};
int g_watchdogPipe[2] = {-1, -1};
int g_graceMs = 5000;
bool g_endingBySignal = false;

void onSignal(int) {
    char c = 1;
    ssize_t r = ::write(g_signalPipe[1], &c, 1);
    r = ::write(g_watchdogPipe[1], &c, 1);
    (void)r;
}

// Sleeps until the first signal, then gives the main thread its grace to
// end the program; a main thread that is busy elsewhere never gets there.
void watchdog() {
    char c;
    while (::read(g_watchdogPipe[0], &c, 1) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(g_graceMs));
    ::_exit(1);
}
} // namespace

bool endingBySignal() { return g_endingBySignal; }

void installSystemCloseHandler(QWidget* mainWindow, int graceMs) {
    if (g_signalPipe[0] < 0) {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    }
    if (g_watchdogPipe[0] < 0 && ::pipe2(g_watchdogPipe, O_CLOEXEC) == 0) {
        // The signal handler must never block on this pipe.
        ::fcntl(g_watchdogPipe[1], F_SETFL, O_NONBLOCK);
        g_graceMs = graceMs;
        std::thread(watchdog).detach();
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [mainWindow] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        // No dialog may hold the end: nobody may be there to answer.
        g_endingBySignal = true;
        dialogsWithoutWaiting();
        QPointer<QWidget> fenster(mainWindow);
        const auto ende = [fenster] {
            // The system's close: the window's close query runs, the loop ends.
            if (fenster) fenster->close();
            QCoreApplication::exit(0);
        };
        if (laufendeAktionen.empty()) {
            ende();
            return;
        }
        // A handler runs below (a question on screen, a tool at work): its
        // open boxes and modal windows end unanswered, a running tool stops
        // after its current file, and the stop runs once the work has
        // returned, never beside it.
        if (!aufgeschobenesEnde) aufgeschobenesEnde = ende;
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
