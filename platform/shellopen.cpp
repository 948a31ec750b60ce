#include "platform/shellopen.h"

#include "platform/cp1252.h"
#include "platform/text.h"
#include "platform/winpath.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {

namespace {

namespace txt = plat::text;

std::mutex g_fnMutex;
ShellExecuteFunction g_fn;

bool isWebAddress(std::string_view s) {
    return txt::startsWithNoCaseAscii(s, "http://") || txt::startsWithNoCaseAscii(s, "https://");
}

bool isExecutableHostFile(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(host.c_str(), X_OK) == 0;
}

// A program of that name on PATH, "" when there is none.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string p(path);
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string dir = p.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string cand = dir + "/" + name;
        if (isExecutableHostFile(cand)) return cand;
        start = end + 1;
    }
    return {};
}

int resultOfErrno(int err) {
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case ENOMEM:
    case E2BIG: return SE_ERR_OOM;
    default: return SE_ERR_ACCESSDENIED;
    }
}

// Starts `program` detached (no zombie, its own session); answers a
// ShellExecute result that tells whether the exec itself succeeded. A
// `statusFd` of 0 or more becomes the program's descriptor 3.
int spawnDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                  int statusFd = -1) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pfd[2];
    if (::pipe2(pfd, O_CLOEXEC) != 0) return SE_ERR_OOM;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pfd[0]);
        ::close(pfd[1]);
        return SE_ERR_OOM;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        int err = 0;
        if (statusFd >= 0 && (statusFd == 3 ? ::fcntl(3, F_SETFD, 0) : ::dup2(statusFd, 3)) < 0) {
            err = errno;
        } else if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) {
            err = ENOTDIR;
        } else {
            ::execv(program.c_str(), argv.data());
            err = errno;
        }
        ssize_t w = ::write(pfd[1], &err, sizeof err);
        (void)w;
        ::_exit(127);
    }
    ::close(pfd[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t r;
    do {
        r = ::read(pfd[0], &err, sizeof err);
    } while (r < 0 && errno == EINTR);
    ::close(pfd[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return SE_ERR_OOM;
    if (r == static_cast<ssize_t>(sizeof err)) return resultOfErrno(err);
    return kShellOk;
}

// The ShellExecute result of the desktop opener's exit status
// (xdg-open: 2 the file is missing, 3 no method available, 4 the method failed).
int resultOfOpenerStatus(int status) {
    switch (status) {
    case 0: return kShellOk;
    case 2: return ERROR_FILE_NOT_FOUND;
    case 3:
    case 4: return SE_ERR_NOASSOC;
    default: return SE_ERR_OOM;
    }
}

// Waits on the main thread's event loop for the exit status that the shell
// around the opener writes, and hands a failure to the request's callback.
class OpenerWatch : public QObject {
public:
    OpenerWatch(int fd, std::function<void(int)> lateFailure)
        : QObject(QCoreApplication::instance()), fd_(fd), lateFailure_(std::move(lateFailure)),
          notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readStatus(); });
    }
    ~OpenerWatch() override { ::close(fd_); }

private:
    void readStatus() {
        char buf[16];
        const ssize_t n = ::read(fd_, buf, sizeof buf - 1);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        notifier_.setEnabled(false);
        deleteLater();
        // No status (the shell was killed): nothing is known to report.
        if (n <= 0) return;
        buf[n] = '\0';
        const int result = resultOfOpenerStatus(std::atoi(buf));
        if (result <= 32 && lateFailure_) lateFailure_(result);
    }

    int fd_;
    std::function<void(int)> lateFailure_;
    QSocketNotifier notifier_;
};

// The desktop's default application for a file, folder or address. The
// opener often runs as long as the application it started (xdg-open waits
// for it), so its exit status is not waited for: a shell around it writes
// the status into a pipe that the event loop watches.
int openWithDesktop(const std::string& target, const std::function<void(int)>& lateFailure) {
    const std::string opener = onPath("xdg-open");
    if (opener.empty()) return SE_ERR_NOASSOC;
    QCoreApplication* app = QCoreApplication::instance();
    if (!lateFailure || !app || QThread::currentThread() != app->thread()) {
        const int r = spawnDetached(opener, {target}, {});
        return r > 32 ? r : SE_ERR_NOASSOC;
    }
    int sfd[2];
    if (::pipe2(sfd, O_CLOEXEC | O_NONBLOCK) != 0) return SE_ERR_OOM;
    // The opener and what it starts do not keep the pipe open.
    const int r = spawnDetached("/bin/sh", {"-c", "\"$0\" \"$@\" 3>&-; echo $? >&3", opener, target}, {}, sfd[1]);
    ::close(sfd[1]);
    if (r <= 32) {
        ::close(sfd[0]);
        return SE_ERR_NOASSOC;
    }
    new OpenerWatch(sfd[0], lateFailure);
    return r;
}

// ERROR_FILE_NOT_FOUND when the folder exists, ERROR_PATH_NOT_FOUND when not.
int missingResult(const std::string& winFile) {
    const size_t cut = winFile.find_last_of('\\');
    if (cut == std::string::npos) return ERROR_FILE_NOT_FOUND;
    const std::string folder = hostPath(winFile.substr(0, cut == 2 ? 3 : cut));
    struct stat st;
    if (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

// The URL of an Internet shortcut, "" when it has none that may be opened.
std::string shortcutUrl(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    std::string line;
    bool section = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t(txt::trimSpaceTabView(line));
        if (!t.empty() && t[0] == '[') {
            section = txt::lowerAscii(t) == "[internetshortcut]";
            continue;
        }
        if (section && txt::startsWithNoCaseAscii(t, "URL=")) {
            const std::string url(txt::trimSpaceTabView(std::string_view(t).substr(4)));
            // Only addresses that open in a browser or mailer, never a file
            // that a crafted shortcut could have the desktop run.
            if (isWebAddress(url) || txt::startsWithNoCaseAscii(url, "mailto:") ||
                txt::startsWithNoCaseAscii(url, "ftp://"))
                return url;
            return {};
        }
    }
    return {};
}

bool isExplorer(std::string_view name) {
    const std::string n = txt::lowerAscii(name);
    return n == "explorer" || n == "explorer.exe";
}

int openFolder(const std::string& parameters, const std::function<void(int)>& lateFailure) {
    std::string folder;
    for (const std::string& a : splitCommandLine(parameters)) {
        if (!a.empty() && a[0] == '/') continue;  // switches such as /e, /select
        folder = a;
        break;
    }
    std::string host;
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        host = home ? home : "/";
    } else {
        host = hostPath(folder);
    }
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return openWithDesktop(host, lateFailure);
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view s) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = s.size();
    for (;;) {
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = s[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t k = 0;
                while (i < n && s[i] == '\\') {
                    ++k;
                    ++i;
                }
                if (i < n && s[i] == '"') {
                    arg.append(k / 2, '\\');
                    if (k % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even count leaves the quote to group, below.
                } else {
                    arg.append(k, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(arg);
    }
    return args;
}

int realShellExecute(const ShellRequest& r) {
    const std::string op = txt::lowerAscii(txt::trimSpaceTabView(r.operation));
    if (!op.empty() && op != "open" && op != "explore") return SE_ERR_NOASSOC;

    std::string file(txt::trimSpaceTabView(r.file));
    bool document = false;
    if (!file.empty() && file[0] == '"') {
        // A quoted name is always a document, never a program.
        const size_t close = file.find('"', 1);
        file = file.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        document = true;
    }
    if (file.empty()) return ERROR_FILE_NOT_FOUND;
    if (isWebAddress(file)) return openWithDesktop(file, r.lateFailure);
    if (!document && isExplorer(file)) return openFolder(r.parameters, r.lateFailure);

    // A relative name lies in the given folder, else the caller's.
    std::string winFile = file;
    const bool absolute = file[0] == '\\' || (file.size() >= 2 && file[1] == ':');
    if (!absolute && !r.directory.empty()) {
        std::string dir = r.directory;
        if (dir.back() != '\\') dir += '\\';
        winFile = dir + file;
    }
    std::string host = hostPath(winFile);
    struct stat st;
    if ((host.empty() || ::stat(host.c_str(), &st) != 0) && !absolute && !document &&
        file.find('\\') == std::string::npos) {
        // A bare program name, as the Windows search along PATH finds it.
        const std::string found = onPath(cp1252ToUtf8(file));
        if (!found.empty()) host = found;
    }
    if (host.empty() || ::stat(host.c_str(), &st) != 0) return missingResult(winFile);

    if (S_ISDIR(st.st_mode)) return openWithDesktop(host, r.lateFailure);
    if (txt::lowerAscii(file).size() >= 4 && txt::lowerAscii(file).substr(txt::lowerAscii(file).size() - 4) == ".url") {
        const std::string url = shortcutUrl(host);
        return url.empty() ? SE_ERR_NOASSOC : openWithDesktop(url, r.lateFailure);
    }
    if (!document && isExecutableHostFile(host)) {
        std::vector<std::string> args;
        for (const std::string& a : splitCommandLine(r.parameters)) args.push_back(cp1252ToUtf8(a));
        std::string work;
        if (!r.directory.empty()) {
            work = hostPath(r.directory);
            if (work.empty() || ::stat(work.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
        }
        return spawnDetached(host, args, work);
    }
    if (::access(host.c_str(), R_OK) != 0) return SE_ERR_ACCESSDENIED;
    return openWithDesktop(host, r.lateFailure);
}

void setShellExecuteFunction(ShellExecuteFunction f) {
    std::lock_guard<std::mutex> lock(g_fnMutex);
    g_fn = std::move(f);
}

int shellExecute(const ShellRequest& r) {
    ShellExecuteFunction f;
    {
        std::lock_guard<std::mutex> lock(g_fnMutex);
        f = g_fn;
    }
    return f ? f(r) : realShellExecute(r);
}

int shellExecute(HWND parent, std::string_view operation, std::string_view file, std::string_view parameters,
                 std::string_view directory, int showCmd, std::function<void(int)> lateFailure) {
    ShellRequest r;
    r.parent = parent;
    r.operation = std::string(operation);
    r.file = std::string(file);
    r.parameters = std::string(parameters);
    r.directory = std::string(directory);
    r.showCmd = showCmd;
    r.lateFailure = std::move(lateFailure);
    return shellExecute(r);
}

} // namespace plat
