// The per-user runtime folder: where the programs keep their locks, window
// registrations and held files. The rule is XDG's for XDG_RUNTIME_DIR (and
// Qt's): a real folder of the user's own, mode 0700; the same holds for
// XDG_RUNTIME_DIR itself before anything in it is used.
#include "platform/winpath.h"

#include "platform/cp1252.h"
#include "platform/errortext.h"
#include "platform/winreg.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace plat {
namespace {

// "" when `dir` is a real folder of this user's that nobody else may
// enter, else why not (CP1252).
std::string unsafe(const std::string& dir) {
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) return "er kann nicht gelesen werden (" + errorText(errno) + ")";
    if (S_ISLNK(st.st_mode)) return "er ist ein symbolischer Link";
    if (!S_ISDIR(st.st_mode)) return "er ist kein Ordner";
    if (st.st_uid != ::getuid())
        return "er geh\xF6rt einem anderen Benutzer (UID " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & 0077) != 0) {
        char rechte[8];
        std::snprintf(rechte, sizeof rechte, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("andere Benutzer haben Zugriff darauf (Rechte ") + rechte + ")";
    }
    return {};
}

// The windows listen on sockets in the folder, whose whole path must fit a
// Unix socket's address (with its closing zero byte).
constexpr size_t kLongestFolder = sizeof(sockaddr_un::sun_path) - 1 - kWindowSocketNameMax;

// Made when missing; "" when it may be used, else why not (CP1252).
std::string unfit(const std::string& dir) {
    if (dir.size() > kLongestFolder)
        return "sein Pfad ist zu lang f\xFCr die Sockets der Fenster (" + std::to_string(dir.size()) +
               " Bytes, h\xF6" "chstens " + std::to_string(kLongestFolder) + ")";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return "er kann nicht angelegt werden (" + errorText(errno) + ")";
    return unsafe(dir);
}

// XDG_RUNTIME_DIR, "" when unset or relative (which XDG says to ignore).
std::string xdgRuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    return xdg && xdg[0] == '/' ? std::string(xdg) : std::string();
}

std::string usualFolder() {
    const std::string xdg = xdgRuntimeDir();
    if (!xdg.empty()) return xdg + "/sonbrix";
    return "/tmp/sonbrix-" + std::to_string(::getuid());
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// In the home folder, which nobody else may write into; by host, since a
// home folder may be shared by several computers, whose locks and window
// sockets are no business of this one.
std::string standInFolder() {
    const std::string home = homeFolder();
    if (home.empty()) return {};
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string name;
    for (const char* c = host; *c; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '-' || *c == '.' || *c == '_';
        name += plain ? *c : '_';
    }
    if (name.empty() || name == "." || name == "..") name = "localhost";
    const std::string cache = (home == "/" ? std::string() : home) + "/.cache";
    ::mkdir(cache.c_str(), 0700);
    return cache + "/sonbrix-" + name;
}

struct Choice {
    std::string folder;
    std::string note;
};

Choice choose() {
    Choice c;
    const std::string usual = usualFolder();
    // Another user who may rename XDG_RUNTIME_DIR's entries could put
    // anything in the place of the folder made there.
    const std::string xdg = xdgRuntimeDir();
    std::string why;
    if (!xdg.empty()) {
        why = unsafe(xdg);
        if (!why.empty()) why = "der Ordner XDG_RUNTIME_DIR '" + winPath(xdg) + "' ist nicht sicher, denn " + why;
    }
    if (why.empty()) why = unfit(usual);
    if (why.empty()) {
        c.folder = usual;
        return c;
    }
    c.note = "Der Laufzeitordner '" + winPath(usual) + "' wird nicht benutzt: " + why + ".";
    const std::string standIn = standInFolder();
    const std::string whyNot = standIn.empty() ? std::string("kein Heimatordner bekannt") : unfit(standIn);
    if (whyNot.empty()) {
        c.folder = standIn;
        c.note += "\n\rStattdessen dient der private Ordner '" + winPath(standIn) + "'.";
        return c;
    }
    c.note += (standIn.empty() ? std::string("\n\rAuch ein Ersatzordner")
                               : "\n\rAuch der Ersatzordner '" + winPath(standIn) + "'") +
              " kann nicht benutzt werden: " + whyNot + ".\n\rAbhilfe: XDG_RUNTIME_DIR auf einen eigenen Ordner mit den Rechten 0700 setzen." +
              "\n\rDas Programm wird beendet.";
    return c;
}

} // namespace

std::string runtimeFolder() { return choose().folder; }

std::string runtimeFolderNote() { return choose().note; }

std::string printRuntimeFolderNote(const char* program) {
    const std::string note = runtimeFolderNote();
    size_t from = 0;
    while (from < note.size()) {
        size_t end = note.find("\n\r", from);
        if (end == std::string::npos) end = note.size();
        std::fprintf(stderr, "%s: %s\n", program, cp1252ToUtf8(note.substr(from, end - from)).c_str());
        from = end + 2;
    }
    return note;
}

} // namespace plat
