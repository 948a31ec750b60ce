// The single-instance lock, held and contested by real processes.
#include "platform/mutex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// One run of the helper program; killed when the test leaves it behind.
class Helper {
public:
    // Runs the helper with its stdout on a pipe. Both pipe ends are close-on-exec, but the copy
    // dup2 makes on descriptor 1 is not, so only the helper's stdout survives the exec.
    Helper(const std::string& name, const char* mode) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            execl(MUTEX_HELPER, MUTEX_HELPER, name.c_str(), mode, static_cast<char*>(nullptr));
            // _exit rather than a return, so a failed exec never goes on running the test's code
            // in the child; 127 is its status then.
            _exit(127);
        }
        // The parent drops its write end, so once the helper dies the read end reports end of file
        // instead of waiting out the poll.
        close(fds[1]);
        out_ = fds[0];
    }
    ~Helper() {
        kill9();
        if (out_ >= 0)
            close(out_);
    }
    // The helper's answer: true when it got the lock; nullopt when it said nothing.
    std::optional<bool> answer() {
        // Waits at most 10 s for output; the helper writes "1" or "0" and a newline, and only the
        // first byte counts.
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return std::nullopt;
        char c = 0;
        if (read(out_, &c, 1) != 1)
            return std::nullopt;
        if (c != '0' && c != '1')
            return std::nullopt;
        return c == '1';
    }
    // Waits (up to 10 s) until the helper has become the program `comm`.
    bool becomes(const std::string& comm) {
        // The comm file holds the program name followed by a newline; 1000 tries 10 ms apart give
        // the 10 s bound.
        const std::string path = "/proc/" + std::to_string(pid_) + "/comm";
        for (int i = 0; i < 1000; ++i) {
            FILE* f = fopen(path.c_str(), "r");
            char buf[64] = {};
            if (f) {
                fgets(buf, sizeof buf, f);
                fclose(f);
            }
            if (comm + "\n" == buf)
                return true;
            usleep(10 * 1000);
        }
        return false;
    }
    // SIGKILL stands for a crash; waitpid reaps the helper, so its lock is gone before the next
    // helper starts, and pid_ = -1 makes a second call, as from the destructor, do nothing.
    void kill9() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh folder as XDG_RUNTIME_DIR; TearDown restores the old value, or
        // unsets it when there was none, then removes the folder.
        char tmpl[] = "/tmp/sonbrix-mutex-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime_ = old;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    std::optional<std::string> oldRuntime_;
};

TEST_F(NamedMutexTest, SecondProcessIsRefusedUntilTheHolderIsKilled) {
    Helper first("Sonbrix_test_lock", "hold");
    ASSERT_EQ(first.answer(), std::optional<bool>(true));

    // "once" matches no mode of the helper, so it only reports and exits.
    Helper second("Sonbrix_test_lock", "once");
    EXPECT_EQ(second.answer(), std::optional<bool>(false));

    // A crash must not leave the lock behind.
    first.kill9();
    Helper third("Sonbrix_test_lock", "once");
    EXPECT_EQ(third.answer(), std::optional<bool>(true));
}

TEST_F(NamedMutexTest, OtherNamesAreIndependent) {
    Helper first("Sonbrix_A", "hold");
    ASSERT_EQ(first.answer(), std::optional<bool>(true));
    Helper other("Sonbrix_B", "once");
    EXPECT_EQ(other.answer(), std::optional<bool>(true));
}

TEST_F(NamedMutexTest, AStartedProgramDoesNotInheritTheLock) {
    // The helper takes the lock and then becomes /bin/sleep.
    Helper starter("Sonbrix_exec_lock", "exec");
    ASSERT_EQ(starter.answer(), std::optional<bool>(true));
    ASSERT_TRUE(starter.becomes("sleep"));
    Helper next("Sonbrix_exec_lock", "once");
    EXPECT_EQ(next.answer(), std::optional<bool>(true));
}

// The test process keeps this lock until it ends, so no other test here uses this name.
TEST_F(NamedMutexTest, ThisProcessHoldsItsLockForGood) {
    ASSERT_TRUE(plat::acquireNamedMutex("Sonbrix_self_lock"));
    Helper other("Sonbrix_self_lock", "once");
    EXPECT_EQ(other.answer(), std::optional<bool>(false));
}

TEST_F(NamedMutexTest, ANameCannotReachOutsideTheRuntimeFolder) {
    EXPECT_FALSE(plat::acquireNamedMutex("../escape"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_) / "escape.lock"));
}

} // namespace
