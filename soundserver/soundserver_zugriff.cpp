#include "soundserver/soundserver_zugriff.h"

#include "platform/fileident.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/winpath.h"

namespace soundserver {

namespace {

const char* const kAnzahl = "Anzahl";

bool istPfad(std::string_view name) {
    return name.find('\\') != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

bool absolut(std::string_view name) { return !name.empty() && (name[0] == '\\' || (name.size() >= 2 && name[1] == ':')); }

std::string ordnerVon(const std::string& winFile) {
    const size_t cut = winFile.find_last_of('\\');
    if (cut == std::string::npos) return {};
    return winFile.substr(0, cut == 2 ? 3 : cut);
}

// As shell open answers for a file that is not there.
int fehlt(const std::string& winFile) {
    const std::string ordner = ordnerVon(winFile);
    if (ordner.empty() || plat::directoryExists(ordner)) return plat::ERROR_FILE_NOT_FOUND;
    return plat::ERROR_PATH_NOT_FOUND;
}

// A program or script under a music file's name.
bool ausfuehrbarerInhalt(const std::string& winFile) {
    plat::FileHandle f;
    if (!f.open(winFile, plat::FileHandle::Read)) return true;
    char kopf[4] = {};
    const long n = f.readAt(0, kopf, sizeof kopf);
    if (n < 0) return true;
    const std::string_view k(kopf, static_cast<size_t>(n));
    return k.substr(0, 2) == "#!" || k == std::string_view("\x7F" "ELF", 4) || k.substr(0, 2) == "MZ";
}

Oeffnen abgelehnt() {
    Oeffnen o;
    o.abgelehnt = true;
    o.fehler = plat::SE_ERR_ACCESSDENIED;
    return o;
}

} // namespace

std::string einstellungsdatei() { return plat::programFolder() + "\\" + einstellungsname; }

std::string standardplayer() { return plat::programFolder() + "\\Sonbrix_Player"; }

std::vector<std::string> playerlisteLesen(const std::string& datei) {
    const plat::IniFile ini(datei);
    if (!ini.valueExists(playersektion, kAnzahl)) return {standardplayer()};
    std::vector<std::string> liste;
    const int n = ini.readInteger(playersektion, kAnzahl, 0);
    for (int i = 1; i <= n && i <= 1000; ++i) {
        const std::string p = ini.readString(playersektion, "Player" + std::to_string(i), "");
        if (!p.empty()) liste.push_back(p);
    }
    return liste;
}

void playerlisteSchreiben(const std::string& datei, const std::vector<std::string>& player) {
    plat::IniFile ini(datei);
    ini.eraseSection(playersektion);
    ini.writeInteger(playersektion, kAnzahl, static_cast<int>(player.size()));
    for (size_t i = 0; i < player.size(); ++i)
        ini.writeString(playersektion, "Player" + std::to_string(i + 1), player[i]);
}

bool istMedienname(std::string_view name) {
    static const char* const endungen[] = {".mp3", ".m3u", ".pls", ".wav", ".ogg"};
    const std::string n = plat::text::lowerAscii(name);
    for (const char* e : endungen) {
        const std::string_view ev(e);
        if (n.size() > ev.size() && n.compare(n.size() - ev.size(), ev.size(), ev) == 0) return true;
    }
    return false;
}

Oeffnen shellexecutePruefen(const plat::ShellRequest& r, const std::vector<std::string>& player) {
    const std::string op = plat::text::lowerAscii(plat::text::trimSpaceTabView(r.operation));
    if (!op.empty() && op != "open") return abgelehnt();

    std::string name(plat::text::trimSpaceTabView(r.file));
    bool dokument = false;
    if (!name.empty() && name[0] == '"') {
        const size_t zu = name.find('"', 1);
        name = name.substr(1, zu == std::string::npos ? std::string::npos : zu - 1);
        dokument = true;
    }
    if (name.empty()) {
        Oeffnen o;
        o.fehler = plat::ERROR_FILE_NOT_FOUND;
        return o;
    }
    // Found the way shell open finds it: a relative name in the given folder.
    std::string datei = name;
    if (!absolut(name) && !r.directory.empty()) {
        std::string ordner = r.directory;
        if (ordner.back() != '\\') ordner += '\\';
        datei = ordner + name;
    }
    const std::string echt = plat::resolvedWinPath(datei);
    if (echt.empty()) {
        // Programs are named by their path; a bare name is never looked up
        // along the search path here.
        if (!istPfad(datei) || plat::fileExists(datei) || plat::directoryExists(datei)) return abgelehnt();
        Oeffnen o;
        o.fehler = fehlt(datei);
        return o;
    }

    Oeffnen o;
    o.anfrage = r;
    if (!dokument && plat::isExecutableFile(echt)) {
        for (const std::string& p : player) {
            if (!plat::sameFile(p, echt)) continue;
            // The file that was checked, not a name that could lead elsewhere.
            o.erlaubt = true;
            o.anfrage.file = echt;
            return o;
        }
        return abgelehnt();
    }
    // A document: a music or playlist file under both its names.
    if (!plat::isRegularFile(echt) || !istMedienname(name) || !istMedienname(echt) || ausfuehrbarerInhalt(echt))
        return abgelehnt();
    o.erlaubt = true;
    o.anfrage.file = "\"" + echt + "\"";
    o.anfrage.parameters.clear();
    o.anfrage.directory.clear();
    return o;
}

} // namespace soundserver
