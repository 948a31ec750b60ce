#pragma once
// Another process that opens a file or device and holds an exclusive flock
// on it until the test lets it go: a second program on the same journal,
// or a serial program on the same line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class FremdeSperre {
public:
    // `flags` as that program opens it (a journal for writing, a line
    // without becoming its controlling terminal).
    explicit FremdeSperre(const std::string& host, int flags = O_RDWR | O_NOCTTY) {
        int meldung[2], halten[2];
        if (::pipe2(meldung, O_CLOEXEC) != 0) return;
        if (::pipe2(halten, O_CLOEXEC) != 0) {
            ::close(meldung[0]);
            ::close(meldung[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only what is safe after a fork of a process with threads; and
            // none of the test's descriptors stays open here, so that no
            // lock of the test lives on in this process.
            for (int fd = 3; fd < 4096; ++fd)
                if (fd != meldung[1] && fd != halten[0]) ::close(fd);
            const int fd = ::open(host.c_str(), flags);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            (void)!::write(meldung[1], &ok, 1);
            char c;
            while (::read(halten[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(meldung[1]);
        ::close(halten[0]);
        schreibende_ = halten[1];
        if (pid_ < 0) {
            ::close(meldung[0]);
            return;
        }
        pollfd p{meldung[0], POLLIN, 0};
        char c = 0;
        haelt_ = ::poll(&p, 1, 10000) == 1 && ::read(meldung[0], &c, 1) == 1 && c == '1';
        ::close(meldung[0]);
    }
    ~FremdeSperre() { loslassen(); }
    FremdeSperre(const FremdeSperre&) = delete;
    FremdeSperre& operator=(const FremdeSperre&) = delete;

    // The other process has the file open and locked.
    bool haelt() const { return haelt_; }
    // It ends, and with it its lock.
    void loslassen() {
        if (schreibende_ >= 0) ::close(schreibende_);
        schreibende_ = -1;
        if (pid_ > 0) {
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
        pid_ = -1;
        haelt_ = false;
    }

private:
    pid_t pid_ = -1;
    int schreibende_ = -1;
    bool haelt_ = false;
};
