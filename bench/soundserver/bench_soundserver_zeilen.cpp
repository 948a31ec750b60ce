// What one received line costs the sound server: garbage against short
// requests, on the built Sonbrix_Soundserver as a process on 127.0.0.1:1309.
//
//   bench_soundserver_zeilen [lines] [program]
//
// Measured, in one run on one connection: the wall time from the first byte
// of a batch until the server answers the handshake sent behind it, less
// the time of a handshake alone, divided by the lines of the batch; and the
// server's CPU time (user and system, from /proc) over the same span.
// Reference: a batch of short well-formed requests (an unknown command
// number, which is logged and not answered). Measured: a batch of random
// garbage lines of 100 to 200 bytes each (about 1.5 MB for 10,000 lines),
// and a batch shaped as the robustness test's flood. Goal: a garbage line
// costs about what a short line costs (ratios near 1). The server runs on
// the X display of the environment when there is one, else off screen.
#include "server_process.h"

#include "common/port1309.h"
#include "platform/winreg.h"

#include <QCoreApplication>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Uhr = std::chrono::steady_clock;

bool sendAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Waits (at most `ms`) until what came holds `want`.
bool awaitText(int fd, const std::string& want, int ms) {
    std::string got;
    const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
    while (Uhr::now() < ende) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) == 1 && (p.revents & POLLIN)) {
            char buf[65536];
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0) return false;
            got.append(buf, static_cast<size_t>(n));
            if (got.find(want) != std::string::npos) return true;
        }
    }
    return false;
}

// The request behind a batch and its answer: a look-up of a window that
// this process registered, whose handle no line of a batch brings back.
std::string gMarker, gMarkerAnswer;

struct Messung {
    double wall = -1;  // seconds, handshake alone taken off
    double cpu = -1;
};

// One batch and the handshake behind it; the batch is sent from a thread of
// its own, since the server reads one line per pass and the socket fills.
Messung batch(int fd, pid_t pid, const std::string& lines, double handshakeAlone) {
    Messung m;
    const double c0 = benchserver::cpuSeconds(pid);
    const auto t0 = Uhr::now();
    bool sent = false;
    std::thread sender([&] { sent = sendAll(fd, lines) && sendAll(fd, "\r" + gMarker); });
    const bool answered = awaitText(fd, gMarkerAnswer, 600000);
    const auto t1 = Uhr::now();
    sender.join();
    if (!sent || !answered) return m;
    m.wall = std::chrono::duration<double>(t1 - t0).count() - handshakeAlone;
    m.cpu = benchserver::cpuSeconds(pid) - c0;
    return m;
}

// Random bytes, 100 to 200 a line, each line ended by a CR (a CR among the
// bytes would end a line early, so none is).
std::string garbage(int n, std::mt19937& rng) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const size_t len = 100 + rng() % 101;
        for (size_t k = 0; k < len; ++k) {
            char c = static_cast<char>(rng() & 0xFF);
            if (c == '\r') c = '\n';
            s += c;
        }
        s += '\r';
    }
    return s;
}

// What the server's robustness test floods it with: runs of separators,
// runs of CRs, the sender name with stray command numbers, random bytes
// without an end of their own.
std::string mixedFlood(int n, std::mt19937& rng) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const int kind = i % 10;
        if (kind == 0) {
            s.append(rng() % 400, '\xA1');
        } else if (kind == 1) {
            s.append(rng() % 10, '\r');
        } else if (kind == 2) {
            s += "Sonbrix\xA1" + std::to_string(rng() % 12) + std::string(rng() % 5, '\xA1') + "\r";
        } else {
            const size_t len = rng() % 200;
            for (size_t k = 0; k < len; ++k) s += static_cast<char>(rng() & 0xFF);
        }
    }
    return s;
}

std::string shortLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Sonbrix\xA1" "7\r";
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    const std::string exe = argc > 2 ? argv[2] : SOUNDSERVER_EXE;
    porttest::PortLock lock;
    if (!lock.held()) {
        std::fprintf(stderr, "port 1309 lock not obtained\n");
        return 1;
    }
    char tmpl[] = "/tmp/bench-soundserver-zeilen-XXXXXX";
    const std::string root = ::mkdtemp(tmpl);
    // On the X display of the environment, as a user runs it; without one,
    // off screen.
    std::vector<std::string> offscreen;
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) offscreen.push_back("QT_QPA_PLATFORM=offscreen");
    const benchserver::Server server = benchserver::startServer(root, exe, offscreen);
    const pid_t pid = server.pid;
    // Registered where the server looks for windows.
    ::setenv("XDG_RUNTIME_DIR", server.runtime.c_str(), 1);
    plat::WindowRegistration marker;
    const plat::HWND h = marker.registerWindow("BenchMarker", "", [](uint32_t, int64_t, int64_t) { return 0; });
    gMarker = "Sonbrix\xA1" "1\xA1" "BenchMarker\xA1\xA1T\r";
    gMarkerAnswer = "SonbrixSoundServer\xA1" + std::to_string(h) + "\r";
    const int fd = benchserver::awaitListening();
    int rc = 1;
    if (fd < 0) {
        std::fprintf(stderr, "the sound server does not listen\n");
    } else {
        // Warm up, then the marker alone (the best of a few).
        sendAll(fd, gMarker);
        awaitText(fd, gMarkerAnswer, 5000);
        double alone = 1e9;
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Uhr::now();
            if (!sendAll(fd, gMarker) || !awaitText(fd, gMarkerAnswer, 5000)) break;
            alone = std::min(alone, std::chrono::duration<double>(Uhr::now() - t0).count());
        }
        std::mt19937 rng(4102);
        const std::string muell = garbage(n, rng);
        const std::string flut = mixedFlood(n, rng);
        const Messung kurz = batch(fd, pid, shortLines(n), alone);
        const Messung lang = batch(fd, pid, muell, alone);
        const Messung gemischt = batch(fd, pid, flut, alone);
        if (kurz.wall > 0 && lang.wall > 0 && gemischt.wall > 0) {
            std::printf("%d lines per batch, one connection, marker request alone %.2f ms\n", n, alone * 1e3);
            auto zeile = [&](const char* was, const Messung& m, size_t bytes) {
                std::printf("  %-34s %7.3f ms wall, %7.3f ms CPU per line (%.1f MB)\n", was, m.wall * 1e3 / n,
                            m.cpu * 1e3 / n, static_cast<double>(bytes) / 1e6);
            };
            zeile("reference, short requests:", kurz, static_cast<size_t>(n) * 10);
            zeile("random garbage lines:", lang, muell.size());
            zeile("mixed flood:", gemischt, flut.size());
            std::printf("  ratio garbage / short, wall:      %7.2f   CPU: %7.2f\n", lang.wall / kurz.wall,
                        kurz.cpu > 0 ? lang.cpu / kurz.cpu : 0.0);
            std::printf("  ratio mixed flood / short, wall:  %7.2f   CPU: %7.2f\n", gemischt.wall / kurz.wall,
                        kurz.cpu > 0 ? gemischt.cpu / kurz.cpu : 0.0);
            rc = 0;
        } else {
            std::fprintf(stderr, "the server did not answer behind a batch\n");
        }
        ::close(fd);
    }
    benchserver::stopServer(server);
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
