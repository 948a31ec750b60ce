/*
 * Runs a check in a forked child after a step that lowers the file size limit or switches user, so
 * the test process keeps neither; the child's exit status brings the verdict back.
 */
#include "failing_io.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fx {

namespace {
bool inChild(const std::function<void()>& prepare, const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prepare();
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A failed fork, a death by signal or any nonzero exit, such as 2 from a failed user switch,
    // reads as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

bool withFileSizeLimit(long limit, const std::function<bool()>& check) {
    return inChild(
        [limit] {
            std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
            rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &rl);
        },
        check);
}

bool canRunAsNobody() { return geteuid() == 0; }

bool asNobody(const std::function<bool()>& check) {
    return inChild(
        [] {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        },
        check);
}

} // namespace fx
