// The crash breadcrumb, the play log and the crash report after an unclean end.
#include "app/debugframe_unit.h"
#include "app/mainunit.h"

#include "platform/files.h"
#include "platform/winpath.h"
#include "ui/app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

namespace {

// The breadcrumb file stays open between marks. Each mark overwrites it from
// the start and only a shorter one cuts off the rest, so that after every
// mark the file holds exactly that mark, without emptying the file (and on
// some file systems discarding its block) for every one of thousands of
// files a loop marks. A file removed or replaced meanwhile is opened anew.
class Brotkrume {
public:
    ~Brotkrume() { schliessen(); }

    void schreiben(const std::string& winPfad, const std::string& text) {
        const std::string host = plat::hostPath(winPfad);
        if (host.empty()) return;
        struct stat st {};
        const bool da = ::stat(host.c_str(), &st) == 0;
        if (da && !S_ISREG(st.st_mode)) {
            // Not a plain file (a FIFO, a device): no breadcrumb, and no wait
            // for a reader that never comes.
            schliessen();
            return;
        }
        const bool gleich = fd_ >= 0 && host == pfad_ && da && st.st_dev == dev_ && st.st_ino == ino_;
        if (!gleich && !oeffnen(host)) return;
        if (::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            schliessen(); // the next mark tries afresh
            return;
        }
        if (text.size() < laenge_ && ::ftruncate(fd_, static_cast<off_t>(text.size())) != 0) {
            schliessen();
            return;
        }
        laenge_ = text.size();
    }

private:
    bool oeffnen(const std::string& host) {
        schliessen();
        // Put there after the look at the name, a FIFO still never holds
        // the open; only what the descriptor shows counts.
        const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0) return false;
        struct stat st {};
        const int fl = ::fcntl(fd, F_GETFL);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        pfad_ = host;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        laenge_ = 0;
        return true;
    }
    void schliessen() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        laenge_ = 0;
    }

    int fd_ = -1;
    std::string pfad_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    size_t laenge_ = 0;
};

std::vector<std::string> fileLines(const std::string& data) {
    std::vector<std::string> lines = plat::splitLines(data);
    // An empty file still adds one empty line.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// A stored password never reaches the report: its line keeps only "KEY=".
// Keys are matched as the INI reader matches them (case and blanks ignored).
std::string withoutSecret(const std::string& line) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return line;
    std::string key = TMainform::specialtrim(std::string_view(line).substr(0, eq));
    if (TMainform::Gleich(key, "SERVER_PW") || TMainform::Gleich(key, "MAILPASSWORT")) return key + "=";
    return line;
}

// Adds a file's lines to the report, or the text for a missing file.
void addFile(ui::TMemo& memo, const std::string& path, const char* missing, bool filterSecrets) {
    if (!TMainform::Fileexists2(path)) {
        memo.add("");
        memo.add(missing);
        return;
    }
    std::string data;
    if (!plat::readFile(path, data)) {
        memo.add("");
        return;
    }
    for (const std::string& l : fileLines(data)) memo.add(filterSecrets ? withoutSecret(l) : l);
}

} // namespace

void TMainform::Debug(std::string_view marker) {
    std::string text = "Sonbrix " + programmversion + "\r\nZuletzt gestartete Funktion:\r\n\r\n" +
                       std::string(marker) + "\r\n";
    // A breadcrumb that cannot be written is skipped silently.
    static Brotkrume krume;
    krume.schreiben(programmverzeichnis + "\\Debug.TMP", text);
}

void TMainform::addlog(std::string_view text) {
    if (!einstellungen.Log) return;
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &lt);
    std::string out;
    const std::string& file = einstellungen.Logdatei;
    if (!Fileexists2(file)) out = "\r\nLogdatei - Sonbrix Ver. " + programmversion + "\r\n\r\n";
    out += std::string(stamp) + "> " + std::string(text) + "\r\n";
    if (!plat::appendFile(file, out))
        throw std::runtime_error("E/A-Fehler: " + file + " (" + plat::lastErrorText() + ")");
}

void TMainform::Starttimer_debugTimer() {
    Starttimer_debug.setEnabled(false);
    ui::TMemo& memo = *debugframe->debugmeldung;
    memo.clear();
    const std::string debugTmp = programmverzeichnis + "\\Debug.TMP";
    if (Fileexists2(debugTmp)) {
        std::string data;
        if (plat::readFile(debugTmp, data)) {
            for (const std::string& l : fileLines(data)) memo.add(l);
        } else {
            memo.add("");
        }
    } else {
        memo.add("");
        memo.add("Es liegt keine TMP-Datei (1) vor!");
    }
    memo.add("");
    const std::string ini = iniName();
    if (Fileexists2(ini)) {
        memo.add("");
        addFile(memo, ini, "", true);
    } else {
        memo.add("");
        memo.add("Sonbrix-Konfigurationsdatei konnte nicht ge\xF6" "ffnet werden!");
    }
    if (Fileexists2(programmverzeichnis + "\\" + debug2name)) {
        memo.add("");
        addFile(memo, programmverzeichnis + "\\" + debug2name, "", false);
    } else {
        memo.add("");
        memo.add("Es liegt keine TMP-Datei (2) vor!");
    }
    ui::beep();
    debugframe->Show();
}
