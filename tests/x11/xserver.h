#pragma once
// A private X server (Xvfb) for tests of what is really drawn: started on a
// free display of its own, ended with the test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/tempdir.h"
#include "common/warten.h"
#include "mp3info/mp3fixtures.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

struct XServer {
    pid_t pid = -1;
    std::string display; // ":N"

    // Starts Xvfb with one screen of w x h; false when it cannot start.
    bool start(int w = 1024, int h = 768) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string n;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') n += c;
        ::close(fds[0]);
        if (n.empty()) return false;
        display = ":" + n;
        return true;
    }
    ~XServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// A window manager (openbox with its default theme) on the server of DISPLAY,
// ended with the test.
struct Fenstermanager {
    pid_t pid = -1;
    bool start() {
        pid = ::fork();
        if (pid == 0) {
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (!waitUntil([] { return fx::capture("wmctrl -m 2>/dev/null").find("Openbox") != std::string::npos; },
                       10000))
            return false;
        // Openbox names itself before it takes over the mapping of windows; a
        // window mapped in between stays unframed for good. Only a window it
        // lists as managed shows that it has taken over; a probe mapped too
        // early is itself never listed, so a probe that is not listed soon gives
        // way to the next one.
        const std::string titel = "sonbrix-probe-" + std::to_string(::getpid());
        for (int versuch = 0; versuch < 10; ++versuch) {
            const pid_t probe = ::fork();
            if (probe == 0) {
                ::execlp("xmessage", "xmessage", "-title", titel.c_str(), "probe", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (probe < 0) return false;
            const bool verwaltet =
                waitUntil([&] { return fx::capture("wmctrl -l 2>/dev/null").find(titel) != std::string::npos; },
                          1000 + 500 * versuch);
            ::kill(probe, SIGTERM);
            ::waitpid(probe, nullptr, 0);
            if (verwaltet) return true;
        }
        return false;
    }
    // A busy window manager: it frames a window only after the program has
    // placed it.
    void haelt() const { ::kill(pid, SIGSTOP); }
    void weiter() const { ::kill(pid, SIGCONT); }
    ~Fenstermanager() {
        if (pid > 0) {
            ::kill(pid, SIGCONT);
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// A Qt application of this process (QGuiApplication or QApplication) that
// draws on the server's display.
template <class App>
std::unique_ptr<App> anwendungAuf(const XServer& x) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", x.display.c_str(), 1);
    // Qt keeps a reference to the argument count for the application's life.
    static int argc = 1;
    static char name[] = "x11_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<App>(argc, argv);
}

// What the tests under a window manager stand on: a private X server of
// w x h with openbox on it, a runtime folder of the test's own (the
// program's windows publish their places there) and this process's
// QApplication drawing on the server.
struct UnterOpenbox {
    XServer x;
    Fenstermanager wm;
    TempDir lauf;
    std::unique_ptr<QApplication> app;

    ::testing::AssertionResult start(int w, int h) {
        if (!x.start(w, h))
            return ::testing::AssertionFailure() << "Xvfb could not start (scripts/install-deps installs it)";
        setenv("DISPLAY", x.display.c_str(), 1);
        if (!wm.start()) return ::testing::AssertionFailure() << "openbox did not come up";
        setenv("XDG_RUNTIME_DIR", lauf.host.c_str(), 1);
        app = anwendungAuf<QApplication>(x);
        return ::testing::AssertionSuccess();
    }
};
