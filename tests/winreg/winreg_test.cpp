// The window registry across real processes, each run in a private runtime
// folder.
#include "platform/winreg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A private XDG_RUNTIME_DIR for one test; helpers started meanwhile share it.
class PrivateRuntime {
public:
    // Remembers whether XDG_RUNTIME_DIR was set at all, so the destructor can unset it rather than
    // set it to an empty string.
    PrivateRuntime() {
        char tmpl[] = "/tmp/winreg-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) old_ = old;
        hadOld_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    ~PrivateRuntime() {
        if (hadOld_)
            setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Registrations live here as win-<handle>.reg and win-<handle>.sock files.
    std::string folder() const { return dir_ + "/sonbrix"; }

private:
    std::string dir_, old_;
    bool hadOld_ = false;
};

class WindowHelper {
public:
    // If pipe2 fails, no child is started: handle stays 0 and out_ stays -1. In the child, dup2
    // puts the write end on stdout. The copy made by dup2 does not have O_CLOEXEC, so stdout
    // survives exec while the pipe's original ends close.
    WindowHelper(const std::string& cls, const std::string& title, const std::string& mode = "") {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            execl(WINDOW_HELPER, WINDOW_HELPER, cls.c_str(), title.c_str(), mode.c_str(), static_cast<char*>(nullptr));
            // If exec fails, _exit ends the child at once, so it never runs the parent's test
            // code.
            _exit(127);
        }
        // The parent closes its write end, so read sees end-of-file once the child is gone. The
        // first line is the handle; a missing line gives 0.
        close(fds[1]);
        out_ = fds[0];
        const std::string first = line();
        handle = first.empty() ? 0 : std::atoi(first.c_str());
    }
    ~WindowHelper() {
        kill9();
        if (out_ >= 0) close(out_);
    }
    void kill9() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // waitpid reaps the killed child. Setting pid_ to -1 makes later calls, and the
            // destructor, do nothing.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    // The helper's next line of output, "" when none comes within 5 s.
    std::string line() {
        std::string s;
        for (;;) {
            pollfd p{out_, POLLIN, 0};
            // On a 5 s timeout, or a poll error, whatever was read so far is returned.
            if (poll(&p, 1, 5000) != 1) return s;
            char c;
            // Reading one byte at a time keeps bytes of the next line in the pipe for the next
            // call.
            if (read(out_, &c, 1) != 1) return s;
            if (c == '\n') return s;
            s += c;
        }
    }
    plat::HWND handle = 0;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(WindowRegistry, FindsAWindowOfAnotherProcessByClassAndTitleIgnoringCase) {
    PrivateRuntime rt;
    WindowHelper w("Winamp v1.x", "Titel A");
    ASSERT_GT(w.handle, 0);
    // Class and title match ignoring case, and the title may be left out. A longer class such as
    // "... (2)" does not match its prefix.
    EXPECT_EQ(plat::findWindow("WINAMP V1.X"), w.handle);
    EXPECT_EQ(plat::findWindow("Winamp v1.x", std::string_view("titel a")), w.handle);
    EXPECT_EQ(plat::findWindow("Winamp v1.x", std::string_view("Titel B")), 0);
    EXPECT_EQ(plat::findWindow("Winamp v1.x (2)"), 0);
}

TEST(WindowRegistry, AMessageReachesTheWindowAndItsAnswerComesBack) {
    PrivateRuntime rt;
    WindowHelper w("PrePlayer", "");
    ASSERT_GT(w.handle, 0);
    // 1024 + 200 + 122 = 1346, and the helper's line shows it got the same three values.
    EXPECT_EQ(plat::sendMessage(w.handle, 1024, 200, 122), 1346);
    EXPECT_EQ(w.line(), "MSG 1024 200 122");
    // 273 - 5 + 2147483647 = 2147483915, which is above INT32_MAX, so a negative wParam and the
    // sum both come through in 64 bits.
    EXPECT_EQ(plat::sendMessage(w.handle, 273, -5, 2147483647), 273 - 5 + 2147483647LL);
    EXPECT_EQ(w.line(), "MSG 273 -5 2147483647");
}

TEST(WindowRegistry, ABlockOfBytesTravelsBothWays) {
    PrivateRuntime rt;
    WindowHelper w("Sonbrix_Player", "");
    ASSERT_GT(w.handle, 0);
    int64_t result = 0;
    std::string reply;
    // The block holds a NUL, a newline and a non-ASCII byte, so the transfer must keep every byte
    // exactly. The helper answers with the size and the reversed bytes.
    const std::string data = std::string("/ADD \"Z:\\M\xFCsik\\a.mp3\"") + '\0' + "\n";
    ASSERT_TRUE(plat::sendData(w.handle, data, result, &reply));
    EXPECT_EQ(result, static_cast<int64_t>(data.size()));
    EXPECT_EQ(reply, std::string(data.rbegin(), data.rend()));
}

TEST(WindowRegistry, ADeadWindowIsNotFoundAndItsRegistrationIsRemoved) {
    PrivateRuntime rt;
    WindowHelper w("Winamp v1.x", "");
    const plat::HWND h = w.handle;
    ASSERT_GT(h, 0);
    ASSERT_TRUE(fs::exists(rt.folder() + "/win-" + std::to_string(h) + ".reg"));
    // SIGKILL gives the helper no chance to unregister. After findWindow finds the window dead,
    // both its files are gone.
    w.kill9();
    EXPECT_EQ(plat::findWindow("Winamp v1.x"), 0);
    EXPECT_FALSE(fs::exists(rt.folder() + "/win-" + std::to_string(h) + ".reg"));
    EXPECT_FALSE(fs::exists(rt.folder() + "/win-" + std::to_string(h) + ".sock"));
    EXPECT_EQ(plat::sendMessage(h, 1024, 1, 1), 0);
}

TEST(WindowRegistry, UnknownHandlesAnswerZero) {
    PrivateRuntime rt;
    EXPECT_EQ(plat::sendMessage(12345, 1024, 1, 1), 0);
    EXPECT_EQ(plat::sendMessage(0, 1024, 1, 1), 0);
    EXPECT_EQ(plat::sendMessage(-1, 1024, 1, 1), 0);
    // r starts at 7 to show that a failed sendData still sets the result to 0.
    int64_t r = 7;
    EXPECT_FALSE(plat::sendData(12345, "x", r));
    EXPECT_EQ(r, 0);
}

TEST(WindowRegistry, AWindowThatDoesNotAnswerInTimeAnswersZero) {
    PrivateRuntime rt;
    WindowHelper w("Haenger", "", "hang");
    ASSERT_GT(w.handle, 0);
    // A 300 ms bound against the helper's 2 s delay gives 0, yet the helper still received the
    // message.
    EXPECT_EQ(plat::sendMessage(w.handle, 1024, 1, 1, 300), 0);
    EXPECT_EQ(w.line(), "MSG 1024 1 1");
}

TEST(WindowRegistry, WindowsOfThisProcessGetTheirMessagesDirectlyAndKeepDistinctHandles) {
    PrivateRuntime rt;
    std::set<plat::HWND> handles;
    std::vector<std::unique_ptr<plat::WindowRegistration>> regs;
    // Handler i answers m * 100 + i, so message 3 to the eighth registration (i = 7) gives 307.
    // That shows delivery within the process goes to the right window.
    for (int i = 0; i < 20; ++i) {
        auto r = std::make_unique<plat::WindowRegistration>();
        const plat::HWND h = r->registerWindow("Klasse" + std::to_string(i), "", [i](uint32_t m, int64_t, int64_t) {
            return static_cast<int64_t>(m) * 100 + i;
        });
        ASSERT_GT(h, 0);
        ASSERT_LE(h, INT32_MAX);
        handles.insert(h);
        regs.push_back(std::move(r));
    }
    EXPECT_EQ(handles.size(), 20u);
    EXPECT_EQ(plat::sendMessage(regs[7]->handle(), 3, 0, 0), 307);
    EXPECT_EQ(plat::findWindow("klasse7"), regs[7]->handle());
}

TEST(WindowRegistry, ANewTitleIsFoundAndAnUnregisteredWindowIsGone) {
    PrivateRuntime rt;
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow("Winamp v1.x", "alt", [](uint32_t, int64_t, int64_t) { return 1; });
    ASSERT_GT(h, 0);
    // The title, with a newline and a percent sign, replaces the old one entirely. After
    // unregister the class is not found and handle() is 0.
    ASSERT_TRUE(reg.setTitle("neu\nmit Zeilenumbruch %"));
    EXPECT_EQ(plat::findWindow("Winamp v1.x", std::string_view("alt")), 0);
    EXPECT_EQ(plat::findWindow("Winamp v1.x", std::string_view("NEU\nmit zeilenumbruch %")), h);
    reg.unregister();
    EXPECT_EQ(plat::findWindow("Winamp v1.x"), 0);
    EXPECT_EQ(reg.handle(), 0);
}

TEST(WindowRegistry, AMessageFromAWorkerThreadIsHandledOnTheMainThread) {
    PrivateRuntime rt;
    QThread* mainThread = QThread::currentThread();
    std::atomic<bool> onMain{false};
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow("Fenster", "", [&](uint32_t m, int64_t w, int64_t l) {
        onMain = QThread::currentThread() == mainThread;
        return static_cast<int64_t>(m + w + l);
    });
    ASSERT_GT(h, 0);
    // -1 marks that no answer has come yet.
    std::atomic<int64_t> result{-1};
    std::thread worker([&] { result = plat::sendMessage(h, 10, 20, 30); });
    QElapsedTimer t;
    t.start();
    while (result == -1 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    // 10 + 20 + 30 = 60.
    EXPECT_EQ(result, 60);
    EXPECT_TRUE(onMain);
}

} // namespace

// A stopped player (SIGSTOP) takes no message: the first one waits for the
// bound, and until that one is answered later messages to it neither wait
// nor arrive. Once it runs again and answers, it is waited for as before.
TEST(WindowRegistry, AWindowThatMissedTheBoundIsNotWaitedForUntilItAnswersAgain) {
    PrivateRuntime rt;
    WindowHelper w("Winamp v1.x (2)", "");
    ASSERT_GT(w.handle, 0);
    // 1024 + 1 + 122 = 1147 proves the window answers before it is stopped.
    ASSERT_EQ(plat::sendMessage(w.handle, 1024, 1, 122), 1147);
    ASSERT_EQ(w.line(), "MSG 1024 1 122");
    ASSERT_EQ(kill(w.pid(), SIGSTOP), 0);

    QElapsedTimer t;
    t.start();
    // The first message to the stopped window waits the whole 400 ms bound and answers 0.
    EXPECT_EQ(plat::sendMessage(w.handle, 1024, 2, 122, 400), 0);
    EXPECT_GE(t.elapsed(), 400);
    t.restart();
    // Messages 3 to 12 answer 0 at once: all ten together must take under 200 ms.
    for (int i = 3; i < 13; ++i) EXPECT_EQ(plat::sendMessage(w.handle, 1024, i, 122, 400), 0);
    EXPECT_LT(t.elapsed(), 200) << "ten messages to the stopped window waited";
    // Another window is waited for as always.
    WindowHelper andere("Winamp v1.x", "");
    ASSERT_GT(andere.handle, 0);
    // 1024 + 7 + 122 = 1153.
    EXPECT_EQ(plat::sendMessage(andere.handle, 1024, 7, 122), 1153);

    ASSERT_EQ(kill(w.pid(), SIGCONT), 0);
    // After SIGCONT the helper handles message 2, which had been waiting.
    EXPECT_EQ(w.line(), "MSG 1024 2 122") << "the message it missed the bound with";
    // Its late answer ends the mark at the next message, which then waits
    // and arrives.
    int64_t r = 0;
    // Tries up to 100 times, 20 ms apart, until the mark clears and a message gets through: 1024 +
    // 20 + 122 = 1166.
    for (int i = 0; i < 100 && r == 0; ++i) {
        r = plat::sendMessage(w.handle, 1024, 20, 122);
        if (r == 0) QThread::msleep(20);
    }
    EXPECT_EQ(r, 1166);
    // The next line is message 20, so messages 3 to 12 never reached the helper.
    EXPECT_EQ(w.line(), "MSG 1024 20 122") << "none of the ten messages in between was delivered";
}
