#pragma once
// The desktop's real opener (/usr/bin/xdg-open) on a desktop that has no
// program for anything: no desktop session, no display, a home and data
// folders of the test's own without associations, and a browser that does
// not exist. xdg-open then ends with "no method available" (status 3), as
// on a fresh desktop without a player or a file manager. The environment is
// restored when the object goes.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class OeffnerOhneProgramme {
public:
    // `leer` is a private empty folder; `bin` comes first on PATH.
    OeffnerOhneProgramme(const std::string& leer, const std::string& bin) {
        std::filesystem::create_directories(leer + "/data");
        std::filesystem::create_directories(leer + "/config");
        setze("PATH", bin + ":/usr/bin:/bin");
        setze("HOME", leer);
        setze("XDG_DATA_HOME", leer + "/data");
        setze("XDG_DATA_DIRS", leer + "/data");
        setze("XDG_CONFIG_HOME", leer + "/config");
        setze("XDG_CONFIG_DIRS", leer + "/config");
        setze("BROWSER", "sonbrix-test-kein-browser");
        for (const char* n : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            setze(n, std::nullopt);
    }
    ~OeffnerOhneProgramme() {
        for (auto it = alt_.rbegin(); it != alt_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    OeffnerOhneProgramme(const OeffnerOhneProgramme&) = delete;
    OeffnerOhneProgramme& operator=(const OeffnerOhneProgramme&) = delete;

    static bool vorhanden() { return std::filesystem::exists("/usr/bin/xdg-open"); }

private:
    void setze(const std::string& name, const std::optional<std::string>& wert) {
        const char* v = std::getenv(name.c_str());
        alt_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        if (wert) ::setenv(name.c_str(), wert->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> alt_;
};
