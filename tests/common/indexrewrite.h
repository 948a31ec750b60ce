#pragma once
// The index pair "Playlists\CD01" of a private program folder, rewritten by
// a main window's TMainform::M3Uchange or by the kill helper, a process of
// its own that dies at a named step of the rewrite (KILL_HELPER names it).
#include "app/app_fixture.h"
#include "app/index/indexfile.h"
#include "app/index/indexrewrite.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::string kIntern = "Es ist ein Softwareinterner Fehler beim \xC4ndern des MP3-Index aufgetreten !";
// Three entries, one title with a comma; records ending in the field mark.
inline const std::string kDrei = "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n"
                                 "#EXTINF:3,C\r\nC:\\c.mp3\r\n";
inline const std::string kDreiAlb = "#EXTALB\r\nra\xA1\r\nrb\xA1\r\nrc\xA1\r\n";

class IndexRewrite : public MainWindowFolder {
protected:
    std::string m3u() const { return dir.win("Playlists\\CD01.M3U"); }
    void pair(const std::string& m, const std::string& a) const {
        dir.write("Playlists/CD01.M3U", m);
        dir.write("Playlists/CD01.ALB", a);
    }
    std::string m3uText() const { return dir.read("Playlists/CD01.M3U"); }
    std::string albText() const { return dir.read("Playlists/CD01.ALB"); }
    bool copiesLeft() const {
        return std::filesystem::exists(dir.path("Playlists/CD01.M3U.TMP")) ||
               std::filesystem::exists(dir.path("Playlists/CD01.ALB.TMP"));
    }

    // Rewrites `entry` in the kill helper, which dies when the rewrite
    // reaches `step`: removes it, or with `newPath` changes it to that path.
    // Answers how the helper ended: its exit code, or minus its signal.
    int killedAt(const std::string& step, const std::string& newPath = "",
                 const std::string& entry = "C:\\M\\3.mp3") const {
        std::string exe = KILL_HELPER, m = m3u(), e = entry, s = step, p = newPath;
        char* argv[] = {exe.data(), m.data(), e.data(), s.data(), p.empty() ? nullptr : p.data(), nullptr};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        int st = 0;
        ::waitpid(pid, &st, 0);
        return WIFSIGNALED(st) ? -WTERMSIG(st) : WEXITSTATUS(st);
    }
};
