#pragma once
// File permissions count for root too while a guard lives: it drops the
// capabilities that let root pass them and takes them back after. Without
// root there is nothing to drop.
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>

class OhneRootrechte {
public:
    // Root can no longer read every folder.
    static constexpr uint32_t kLesen = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Nor write into every folder or change what it does not own.
    static constexpr uint32_t kSchreiben = kLesen | (1u << CAP_FOWNER);

    explicit OhneRootrechte(uint32_t welche) {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &h_, saved_) != 0) return;
        __user_cap_data_struct d[2] = {saved_[0], saved_[1]};
        d[0].effective &= ~welche;
        active_ = ::syscall(SYS_capset, &h_, d) == 0;
    }
    ~OhneRootrechte() {
        if (active_) ::syscall(SYS_capset, &h_, saved_);
    }
    // The permissions count for this process now (false: root kept its
    // capabilities, the system refused to drop them).
    bool wirkt() const { return ::geteuid() != 0 || active_; }
    OhneRootrechte(const OhneRootrechte&) = delete;
    OhneRootrechte& operator=(const OhneRootrechte&) = delete;

private:
    __user_cap_header_struct h_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Other users of this computer, for what a normal user meets (EACCES,
// another user's folders) while the tests run as root, as CI does: a forked
// child takes a user id of its own for good.
namespace benutzer {

// Two ids of no account, the same within one test process and different
// between test processes that run at once.
inline uid_t opfer() { return static_cast<uid_t>(61000 + (::getpid() % 2000) * 2); }
inline uid_t fremder() { return opfer() + 1; }

// In a child right after fork: takes `uid` (and the group of that number,
// no other groups). Only system calls, so safe after a fork of a process
// with threads.
inline bool werden(uid_t uid) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

// Only root can take another user's id (and only where the system lets it:
// a container may not); tried once in a child.
inline bool wechselbar() {
    static const bool geht = [] {
        if (::geteuid() != 0) return false;
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) ::_exit(werden(fremder()) ? 0 : 1);
        int st = 0;
        while (::waitpid(pid, &st, 0) < 0)
            if (errno != EINTR) return false;
        return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }();
    return geht;
}

// The exit status of a forked child that ran `f` as `uid`: f's answer (0
// for success), 125 when the id could not be taken, 128 + the signal that
// ended it. `f` runs in the child of a fork: when the test has threads,
// only system calls.
inline int als(uid_t uid, const std::function<int()>& f) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!werden(uid)) ::_exit(125);
        ::_exit(f());
    }
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

} // namespace benutzer
