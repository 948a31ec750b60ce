#include "soundserver/soundserver_zugriff.h"

#include "mp3info/frameheader.h"
#include "platform/cp1252.h"
#include "platform/errortext.h"
#include "platform/fileident.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/winpath.h"

#include <magic.h>

#include <cerrno>
#include <cstring>
#include <mutex>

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

enum class Art { Keine, Mp3, Wav, Ogg, Playliste };

Art artVon(std::string_view name) {
    const std::string n = plat::text::lowerAscii(name);
    auto endet = [&](std::string_view e) { return n.size() > e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0; };
    if (endet(".mp3")) return Art::Mp3;
    if (endet(".wav")) return Art::Wav;
    if (endet(".ogg")) return Art::Ogg;
    if (endet(".m3u") || endet(".pls")) return Art::Playliste;
    return Art::Keine;
}

// Playlists are read whole for the NUL test; one far larger than any list
// of a collection is no playlist.
constexpr int64_t kPlaylisteHoechstens = 64LL << 20;

bool playlistePasst(const plat::FileHandle& f, int64_t groesse) {
    if (groesse > kPlaylisteHoechstens) return false;
    std::string anfang;
    char puffer[65536];
    int64_t pos = 0;
    for (;;) {
        const long n = f.readAt(pos, puffer, sizeof puffer);
        if (n < 0) return false;
        if (n == 0) break;
        const std::string_view stueck(puffer, static_cast<size_t>(n));
        if (stueck.find('\0') != std::string_view::npos) return false;
        if (anfang.size() < 4096) anfang.append(stueck.substr(0, 4096 - anfang.size()));
        pos += n;
        if (pos > kPlaylisteHoechstens) return false;
    }
    std::string_view t(anfang);
    if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    while (!t.empty() && (t[0] == ' ' || t[0] == '\t' || t[0] == '\r' || t[0] == '\n' || t[0] == '\f' || t[0] == '\v'))
        t.remove_prefix(1);
    if (t.substr(0, 2) == "#!") return false;
    static constexpr std::string_view eintrag = "[desktop entry]";
    return !(t.size() >= eintrag.size() && plat::text::lowerAscii(t.substr(0, eintrag.size())) == eintrag);
}

class Quelle : public Frameheadersource {
public:
    Quelle(const plat::FileHandle& f, int64_t groesse) : f_(f), groesse_(groesse) {}
    int64_t size() override { return groesse_; }
    long readAt(int64_t offset, void* buf, size_t len) override { return f_.readAt(offset, buf, len); }

private:
    const plat::FileHandle& f_;
    int64_t groesse_;
};

// How far behind the tag (or the start) the first frame may lie: players
// skip some junk there, and bytes that merely begin like a frame header
// never pass without a second header where the first frame ends.
constexpr int64_t kMp3Suchbereich = 64 * 1024;

// The content detection of the desktop's opener, its database loaded once.
struct Erkennung {
    magic_t m = nullptr;
    std::string fehler;
    Erkennung() {
        m = ::magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR);
        if (!m) {
            fehler = plat::errorText(errno);
            return;
        }
        if (::magic_load(m, nullptr) != 0) {
            const char* e = ::magic_error(m);
            fehler = e ? plat::utf8ToCp1252(e) : plat::errorText(::magic_errno(m));
            ::magic_close(m);
            m = nullptr;
        }
    }
    ~Erkennung() {
        if (m) ::magic_close(m);
    }
    Erkennung(const Erkennung&) = delete;
    Erkennung& operator=(const Erkennung&) = delete;
};

std::mutex g_erkennungMutex;

Erkennung& erkennung() {
    static Erkennung e;
    return e;
}

// The opener types a file by its content (libmagic, as "file --mime-type"
// does when no desktop environment runs): what it takes for audio, or for
// data it cannot type (junk before the frames), is music to it; a script, a
// program or a document standing before the frames would be opened as what
// it is.
bool typPasst(const plat::FileHandle& f) {
    std::lock_guard<std::mutex> lock(g_erkennungMutex);
    const Erkennung& e = erkennung();
    if (!e.m) return false;
    const char* typ = ::magic_descriptor(e.m, f.nativeHandle());
    if (!typ) return false;
    const std::string_view t(typ);
    return t.rfind("audio/", 0) == 0 || t == "application/octet-stream";
}

bool mp3Passt(const plat::FileHandle& f, int64_t groesse) {
    unsigned char kopf[10] = {};
    const long n = f.readAt(0, kopf, sizeof kopf);
    if (n < 4) return false;
    Quelle q(f, groesse);
    int64_t ab = 0;
    if (n == 10 && std::memcmp(kopf, "ID3", 3) == 0)
        ab = id3v2laenge(q, kopf);
    return erstesframe(q, ab, kMp3Suchbereich) >= 0 && typPasst(f);
}

bool inhaltPasst(Art art, const plat::FileHandle& f, int64_t groesse) {
    if (art == Art::Playliste) return playlistePasst(f, groesse);
    if (art == Art::Mp3) return mp3Passt(f, groesse);
    unsigned char kopf[4] = {};
    const long n = f.readAt(0, kopf, sizeof kopf);
    switch (art) {
    case Art::Wav:
        // Also the 64-bit forms of files past 4 GB and of broadcast recordings.
        return n == 4 && (std::memcmp(kopf, "RIFF", 4) == 0 || std::memcmp(kopf, "RF64", 4) == 0 ||
                          std::memcmp(kopf, "BW64", 4) == 0);
    case Art::Ogg:
        return n == 4 && std::memcmp(kopf, "OggS", 4) == 0;
    default:
        return false;
    }
}

Oeffnen abgelehnt() {
    Oeffnen o;
    o.abgelehnt = true;
    o.fehler = plat::SE_ERR_ACCESSDENIED;
    return o;
}

} // namespace

std::string inhaltserkennungLaden() {
    std::lock_guard<std::mutex> lock(g_erkennungMutex);
    return erkennung().fehler;
}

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

bool dokumentPruefen(const std::string& winPath, plat::FileHandle& datei, plat::FileIdentity& identitaet) {
    const Art art = artVon(winPath);
    if (art == Art::Keine || !datei.open(winPath, plat::FileHandle::ReadRegular)) return false;
    plat::OpenFileFacts fakten;
    if (!plat::openFileFacts(datei, fakten) || !fakten.regular || fakten.executableByAnyone) return false;
    if (!inhaltPasst(art, datei, fakten.size)) return false;
    identitaet = fakten.identity;
    return true;
}

bool nochDasGepruefte(const Oeffnen& o) {
    if (!o.geprueft) return true;
    plat::FileIdentity jetzt;
    return plat::fileIdentity(o.dokument, jetzt) && jetzt == o.identitaet;
}

bool uebergeben(Oeffnen& o, plat::HeldFiles& gehalten) {
    if (!o.erlaubt) return false;
    if (!o.geprueft) return true;
    if (artVon(o.dokument) != Art::Playliste) {
        const std::string fest = gehalten.hold(o.geprueft, o.dokument);
        if (!fest.empty()) {
            o.anfrage.file = "\"" + fest + "\"";
            return true;
        }
    }
    return nochDasGepruefte(o);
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
    // A document: a music or playlist file under both its names, of one kind.
    if (!plat::isRegularFile(echt) || artVon(name) == Art::Keine || artVon(name) != artVon(echt)) return abgelehnt();
    auto offen = std::make_shared<plat::FileHandle>();
    if (!dokumentPruefen(echt, *offen, o.identitaet)) return abgelehnt();
    o.geprueft = std::move(offen);
    o.dokument = echt;
    o.erlaubt = true;
    o.anfrage.file = "\"" + echt + "\"";
    o.anfrage.parameters.clear();
    o.anfrage.directory.clear();
    return o;
}

} // namespace soundserver
