// Idle load of the sound server: CPU time per wall second while it listens
// with one client connected (as the main program keeps its connection) and
// no request comes.
//
//   bench_soundserver [seconds] [program]
//
// Measured: the built Sonbrix_Soundserver (or the program named) as a process on port 1309 (its
// user and system time from /proc). Reference, in the same run: the same
// window in this process, its command poll driven by a plain 1 ms timer that
// fires whenever Qt lets it. Goal: the program well under half of the
// reference: a timer below the system tick fires at most once per tick, so
// what stays is mostly the repaint of the turning activity mark each tick.
#include "server_process.h"

#include "common/port1309.h"
#include "links/ipcom/ipcom_unit.h"
#include "soundserver/Soundserver_mainunit.h"
#include "ui/spinedit.h"
#include "ui/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTcpServer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double ownCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The event loop as the program runs it, for `ms`.
void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The reference: the window in this process with the poll as a bare 1 ms timer.
double referencePercent(int seconds) {
    int port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    ipcom = new Tipcom();
    Mainform = new TMainform();
    Mainform->port->setValue(port);
    Mainform->Show();
    pump(300);
    // Every millisecond, whatever the system tick.
    Mainform->arbeitstimer->OnTimer = [] {
        Mainform->arbeitstimer->setEnabled(false);
        Mainform->RUNSERVER();
        Mainform->arbeitstimer->setInterval(1);
        Mainform->arbeitstimer->setEnabled(true);
    };
    const int fd = benchserver::connectTo(port);
    pump(1000);
    const double c0 = ownCpuSeconds();
    QElapsedTimer t;
    t.start();
    pump(seconds * 1000);
    const double used = ownCpuSeconds() - c0;
    const double wall = static_cast<double>(t.elapsed()) / 1000.0;
    if (fd >= 0) ::close(fd);
    delete Mainform;
    delete ipcom;
    return 100.0 * used / wall;
}

double programPercent(int seconds, const std::string& root, const std::string& exe) {
    porttest::PortLock lock;
    if (!lock.held()) {
        std::fprintf(stderr, "port 1309 lock not obtained\n");
        return -1;
    }
    const benchserver::Server server = benchserver::startServer(root, exe);
    const int fd = benchserver::awaitListening();
    double percent = -1;
    if (fd >= 0) {
        QThread::sleep(1);
        const double c0 = benchserver::cpuSeconds(server.pid);
        QElapsedTimer t;
        t.start();
        QThread::sleep(static_cast<unsigned long>(seconds));
        const double used = benchserver::cpuSeconds(server.pid) - c0;
        percent = 100.0 * used / (static_cast<double>(t.elapsed()) / 1000.0);
        ::close(fd);
    } else {
        std::fprintf(stderr, "the sound server does not listen\n");
    }
    benchserver::stopServer(server);
    return percent;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char tmpl[] = "/tmp/bench-soundserver-XXXXXX";
    const std::string root = ::mkdtemp(tmpl);

    const double reference = referencePercent(seconds);
    const std::string exe = argc > 2 ? argv[2] : SOUNDSERVER_EXE;
    const double program = programPercent(seconds, root, exe);
    std::error_code ec;
    fs::remove_all(root, ec);
    if (program < 0) return 1;

    std::printf("idle over %d s, one client connected (CPU time per wall time)\n", seconds);
    std::printf("  reference, window with a plain 1 ms poll: %6.2f %%\n", reference);
    std::printf("  Sonbrix_Soundserver:                      %6.2f %%\n", program);
    std::printf("  ratio program / reference:                %6.3f\n", reference > 0 ? program / reference : 0.0);
    return 0;
}
