// Loading and saving the settings in "Sonbrix.INI", section KONFIG.
#include "app/albenexplorer_unit.h"
#include "app/mainunit.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/protect.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <random>

namespace {

namespace txt = plat::text;

// Every key this file reads or writes is in this one section, and the version check in Konfigladen
// erases it as a whole.
constexpr const char* kSection = "KONFIG";
// Marks a password value that is sealed for the current user.
constexpr std::string_view kProtectedPrefix = "{SBXPROT}";

// Days since 30 December 1899 of today's local date.
int todayDayNumber() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1. sys_days counts whole
    // days, so the difference below is a plain day count.
    sys_days today = year{lt.tm_year + 1900} / month{static_cast<unsigned>(lt.tm_mon + 1)} /
                     day{static_cast<unsigned>(lt.tm_mday)};
    sys_days epoch = year{1899} / December / day{30};
    // The epoch day itself gives 0 and the day after it gives 1. INST stores this number, and the
    // 14-day check compares it.
    return static_cast<int>((today - epoch).count());
}

// Builds a 25-letter id from std::random_device. Konfigladen passes it only as the default for a
// missing userid key, and Konfigspeichern writes it only while the file's userid is empty, so a
// stored id stays as it is.
std::string randomUserId() {
    std::random_device rd;
    // The bounds are inclusive, so there are 25 letters and 'Z' never occurs.
    std::uniform_int_distribution<int> letter(0, 24); // "A" to "Y"
    std::string id;
    for (int i = 0; i < 25; ++i) id += static_cast<char>('A' + letter(rd));
    return id;
}

std::string readPassword(const plat::IniFile& ini, const char* key) {
    std::string v = ini.readString(kSection, key, "");
    // An empty value also has no prefix and comes back as "", which is how an empty password
    // written by writePassword reads back.
    if (v.compare(0, kProtectedPrefix.size(), kProtectedPrefix) != 0) return v; // clear text of an older file
    std::string plain;
    // A sealed value that unprotectText cannot open gives an empty password. The sealed text never
    // reaches the settings as if it were the password.
    if (!plat::unprotectText(std::string_view(v).substr(kProtectedPrefix.size()), plain)) return {};
    return plain;
}

// False when the password cannot be sealed (no usable key store): the key
// then stays as it is in the file, since it is never written in clear text.
bool writePassword(plat::IniFile& ini, const char* key, const std::string& pw) {
    // An empty password is stored unsealed and without the prefix. Nothing secret is in it, and
    // readPassword returns it through the clear-text path.
    if (pw.empty()) {
        ini.writeString(kSection, key, "");
        return true;
    }
    std::string sealed = plat::protectText(pw);
    // An empty result from protectText means sealing failed. Nothing is written, so the key keeps
    // the value already in the file, and the caller reports the key.
    if (sealed.empty()) return false;
    ini.writeString(kSection, key, std::string(kProtectedPrefix) + sealed);
    return true;
}

char readChar(const plat::IniFile& ini, const char* key, char def) {
    std::string v = ini.readString(kSection, key, std::string(1, def));
    // Only the first character counts, so "grob" gives 'g'. A key that is present but blank falls
    // back to def instead of giving '\0'.
    return v.empty() ? def : v[0];
}

} // namespace

// The settings file always lies in the program folder, never in a per-user location.
std::string TMainform::iniName() const { return programmverzeichnis + "\\Sonbrix.INI"; }

bool TMainform::Konfigladen() {
    // Loading is done in steps. First the file is created and old files are reset. Then the
    // BEENDET write is checked, then INST and PROGVERS are kept up to date, and then everything
    // else is read. The method returns false only when that BEENDET write throws.
    plat::IniFile ini(iniName());
    TEinstellungen& e = einstellungen;
    // The file is created empty when it is missing, so that the writes below always have a file to
    // update.
    if (!Fileexists2(ini.fileName())) plat::writeFile(ini.fileName(), "");

    // A file of a version before 3.0 starts over from the defaults.
    if (txt::leadingDecimal(ini.readString(kSection, "PROGVERS", "0")) < 3.0) {
        // A missing PROGVERS reads as "0", which is below 3.0, so a new or keyless file is also
        // erased. The PROGVERS check further down then sees "" and stores the current version.
        try {
            ini.eraseSection(kSection);
        } catch (const plat::IniWriteError&) {
            // The write of BEENDET below reports an unwritable file.
        }
    }

    // The value is read before this start overwrites it with false. A missing key counts as true,
    // so a new file leaves debugzeigen off.
    debugzeigen = !ini.readBool(kSection, "BEENDET", true);
    try {
        // This is the first write that must succeed. If it throws, loading stops with false before
        // any setting is read, and the exception text is shown.
        ini.writeBool(kSection, "BEENDET", false);
    } catch (const std::exception& ex) {
        ui::messageDlg(ex.what(), ui::MsgType::Error, ui::mbOK);
        return false;
    }

    const int today = todayDayNumber();
    int inst = ini.readInteger(kSection, "INST", 0);
    // INST of 0 means the key was never set. The install day is recorded, and the register frame
    // is not yet considered.
    if (inst == 0) {
        ini.writeInteger(kSection, "INST", today);
    } else if (today >= inst + 14) {
        feedbackzeigen = ini.readBool(kSection, "REGISTERFRAMEZEIGEN", true);
        ini.writeBool(kSection, "REGISTERFRAMEZEIGEN", false);
    }

    std::string version = specialtrim(programmversion);
    // On a version change, the 14-day count restarts from today and the frame is armed again. This
    // runs after the 14-day check, so on this load that check still used the old INST.
    if (specialtrim(ini.readString(kSection, "PROGVERS", "")) != version) {
        ini.writeString(kSection, "PROGVERS", version);
        ini.writeInteger(kSection, "INST", today);
        ini.writeBool(kSection, "REGISTERFRAMEZEIGEN", true);
    }

    // The rest only reads: the file is read once for all of it.
    ini.beginBatch();
    int top = ini.readInteger(kSection, "TOP", 100);
    int left = ini.readInteger(kSection, "LEFT", 20);
    int height = ini.readInteger(kSection, "HEIGHT", 350);
    int width = ini.readInteger(kSection, "WIDTH", 535);
    // Only minimum sizes are enforced: a stored width of 400 becomes 535 and a height of 200
    // becomes 320. TOP and LEFT are taken as stored.
    if (height < 320) height = 320;
    if (width < 535) width = 535;
    setBoundsRect(left, top, width, height);

    // The search settings first, so that they can be shown.
    check_alle->setChecked(ini.readBool(kSection, "SUCHEINALLENLISTEN", false));
    e.Suchverfahren = readChar(ini, "Suchverfahren", 'g');
    e.Suchquelle = readChar(ini, "Suchquelle", 't');
    suchverfahrenanzeige();

    e.ALBENEXPLORER = ini.readBool(kSection, "ALBENEXPLORER", true);
    e.DOPPELKLICKMP3STARTEN = ini.readBool(kSection, "DOPPELKLICKMP3STARTEN", true);
    e.BENUTZERNAME = ini.readString(kSection, "BENUTZERNAME", "[ihr Name]");
    e.SYSTEMUSERVERWENDEN = ini.readBool(kSection, "SYSTEMUSERVERWENDEN", true);
    e.BEGRUESSEN = ini.readBool(kSection, "BEGRUESSEN", true);
    e.SKIN = ini.readString(kSection, "SKIN", kDefaultSkin);
    e.SUCHDELAY = ini.readInteger(kSection, "SUCHDELAY", 500);
    e.SOFORTSUCHE = ini.readBool(kSection, "SOFORTSUCHE", true);
    e.SOFORTSUCHEEINGABELOESCHEN = ini.readBool(kSection, "SOFORTSUCHEEINGABELOESCHEN", false);
    e.Zusatzinfosladen = ini.readBool(kSection, "Zusatzinfosladen", true);
    e.AlseigeneSpalte = ini.readBool(kSection, "AlseigeneSpalte", true);
    e.Spaltenposition = ini.readInteger(kSection, "Spaltenposition", 180);
    e.Laenge = ini.readBool(kSection, "Laenge", true);
    e.Version = ini.readBool(kSection, "Version", false);
    e.Layer = ini.readBool(kSection, "Layer", false);
    e.Modus = ini.readBool(kSection, "Modus", false);
    e.Album = ini.readBool(kSection, "Album", false);
    e.Bitrate = ini.readBool(kSection, "Bitrate", false);
    e.Samplingrate = ini.readBool(kSection, "Samplingrate", false);
    e.Verzeichnis = ini.readBool(kSection, "Verzeichnis", false);
    e.Datum = ini.readBool(kSection, "Datum", false);
    e.Gruppe = ini.readBool(kSection, "Gruppe", true);
    e.Wertung = ini.readBool(kSection, "Wertung", true);
    e.TrackNr = ini.readBool(kSection, "TrackNr", false);
    e.Log = ini.readBool(kSection, "Log", false);
    e.Logdatei = ini.readString(kSection, "Logdatei", programmverzeichnis + "\\Sonbrix.log");
    e.Fade_Speed = ini.readInteger(kSection, "Fade_Speed", 5);
    e.MP3PLAYER = ini.readString(kSection, "MP3PLAYER", defaultPlayer());
    e.MP3PLAYERPARAMETERADD = ini.readString(kSection, "MP3PLAYERPARAMETERADD", "/ADD");
    e.MP3PLAYERPARAMETERCLASS = ini.readString(kSection, "MP3PLAYERPARAMETERCLASS", "/CLASS=");
    e.MP3PLAYERPARAMETERADDSPACE = ini.readBool(kSection, "MP3PLAYERPARAMETERADDSPACE", true);
    e.MP3PLAYERPARAMETERCLASSSPACE = ini.readBool(kSection, "MP3PLAYERPARAMETERCLASSSPACE", false);
    // The space is added to the value in memory, so "/ADD" with the flag set becomes "/ADD ".
    if (e.MP3PLAYERPARAMETERADDSPACE) e.MP3PLAYERPARAMETERADD += " ";
    if (e.MP3PLAYERPARAMETERCLASSSPACE) e.MP3PLAYERPARAMETERCLASS += " ";
    e.NAMEPLAYER1 = ini.readString(kSection, "NAMEPLAYER1", "Winamp v1.x");
    e.NAMEPLAYER2 = ini.readString(kSection, "NAMEPLAYER2", "Winamp v1.x (2)");
    e.WM_LAUTST = ini.readInteger(kSection, "WM_LAUTST", 122);
    e.WM_LAUTST_MAXVAL = ini.readInteger(kSection, "WM_LAUTST_MAXVAL", 255);
    e.WM_PLAY = ini.readInteger(kSection, "WM_PLAY", 40045);
    e.WM_PAUSE = ini.readInteger(kSection, "WM_PAUSE", 40046);
    e.WM_LAUTST_TYP = ini.readInteger(kSection, "WM_LAUTST_TYP", 0);
    e.WM_PLAY_TYP = ini.readInteger(kSection, "WM_PLAY_TYP", 1);
    e.WM_PAUSE_TYP = ini.readInteger(kSection, "WM_PAUSE_TYP", 1);
    // Percentages, kept within 0..100 as the settings dialog keeps them: a
    // hand-edited file must not give a negative or an overflowing volume.
    e.FADER_VOL_AUSSEN = std::clamp(ini.readInteger(kSection, "FADER_VOL_AUSSEN", 100), 0, 100);
    e.FADER_VOL_INNEN = std::clamp(ini.readInteger(kSection, "FADER_VOL_INNEN", 30), 0, 100);
    e.STANDARDPLAYER = ini.readBool(kSection, "STANDARDPLAYER", true);
    e.REMOTEDEVICE = ini.readString(kSection, "REMOTEDEVICE", "COM1");
    e.REMOTEDELAY = ini.readInteger(kSection, "REMOTEDELAY", 3);
    e.REMOTEAUTOINIT = ini.readBool(kSection, "REMOTEAUTOINIT", false);
    e.SERVER_IP = ini.readString(kSection, "SERVER_IP", "");
    e.SERVER_USER = ini.readString(kSection, "SERVER_USER", "");
    e.SERVER_PW = readPassword(ini, "SERVER_PW");
    e.AUTOLOADIP = ini.readBool(kSection, "AUTOLOADIP", false);
    e.WEBKONFIG = ini.readString(kSection, "WEBKONFIG", "");
    e.MP3PLAYERPRE = ini.readString(kSection, "MP3PLAYERPRE", defaultPlayer());
    e.MP3PLAYERPREPARAMETERCLASS = ini.readString(kSection, "MP3PLAYERPREPARAMETERCLASS", "/CLASS=");
    e.PREPARAMETERADDSPACE = ini.readBool(kSection, "PREPARAMETERADDSPACE", false);
    e.MP3PLAYERPRECLASSNAME = ini.readString(kSection, "MP3PLAYERPRECLASSNAME", "PrePlayer");
    einfuehrungzeigen = ini.readBool(kSection, "ERSTERSTART", true);

    // Only entries whose file still exists are listed, in DATEI1 to DATEI5 order, so the list can
    // hold fewer than five.
    mp3indexwahl->clearItems();
    for (int n = 1; n <= 5; ++n) {
        std::string f = ini.readString(kSection, "DATEI" + std::to_string(n), "");
        if (!f.empty() && Fileexists2(f)) mp3indexwahl->addItem(f);
    }
    std::string aktuell = ini.readString(kSection, "AKTUELL", "");
    // An empty AKTUELL leaves the selection alone. A name that matches no listed entry, for
    // example one dropped because its file is gone, sets index -1, which means no selection.
    if (!aktuell.empty()) {
        int found = -1;
        for (int i = 0; i < mp3indexwahl->count() && found < 0; ++i)
            if (Gleich(mp3indexwahl->item(i), aktuell)) found = i;
        mp3indexwahl->setItemIndex(found);
    }

    // Like Logdatei, these defaults follow the program folder and not the working directory.
    e.DOWNLOADDIR = ini.readString(kSection, "DOWNLOADDIR", programmverzeichnis + "\\download");
    e.autoaktualisierung_aktiv = ini.readBool(kSection, "autoaktualisierung_aktiv", false);
    e.autoaktualisierung_intervall = ini.readInteger(kSection, "autoaktualisierung_intervall", 60);
    e.autoaktualisierung_verzeichnis = ini.readString(kSection, "autoaktualisierung_verzeichnis", "C:\\MP3Neuzugang");
    e.autoaktualisierung_anz = ini.readInteger(kSection, "autoaktualisierung_anz", 0);
    e.soundserver_verwenden = ini.readBool(kSection, "soundserver_verwenden", false);
    e.soundserver_ip = ini.readString(kSection, "soundserver_ip", "192.168.1.1");
    e.soundserver_port = ini.readInteger(kSection, "soundserver_port", 1309);
    e.pconv_v1 = ini.readString(kSection, "pconv_v1", "");
    e.pconv_v2 = ini.readString(kSection, "pconv_v2", "");
    e.pconv_v3 = ini.readString(kSection, "pconv_v3", "");
    e.pconv_n1 = ini.readString(kSection, "pconv_n1", "");
    e.pconv_n2 = ini.readString(kSection, "pconv_n2", "");
    e.pconv_n3 = ini.readString(kSection, "pconv_n3", "");
    // The default is generated on every load, but it is only used when the file holds no userid.
    e.userid = ini.readString(kSection, "userid", randomUserId());
    // The count stays at the largest Integer instead of wrapping there.
    const int ucount = ini.readInteger(kSection, "UCOUNT", 0);
    e.UCOUNT = ucount == std::numeric_limits<int>::max() ? ucount : ucount + 1;
    e.FASTCOPY_Ziel = ini.readString(kSection, "FASTCOPY_Ziel", "E:\\");
    e.FASTCOPY_aktiv = ini.readBool(kSection, "FASTCOPY_aktiv", false);
    e.MAILSERVER = ini.readString(kSection, "MAILSERVER", "");
    e.MAILABSENDER = ini.readString(kSection, "MAILABSENDER", "");
    e.MAILPASSWORT = readPassword(ini, "MAILPASSWORT");
    e.MAILEMPFAENGER = ini.readString(kSection, "MAILEMPFAENGER", "");
    e.MAILEMPFAENGER_ZAEHLUNG = ini.readString(kSection, "MAILEMPFAENGER_ZAEHLUNG", "");

    // A SKIN key that is present but blank passes readString unchanged, so it is given a name
    // here.
    if (e.SKIN.empty()) e.SKIN = "default";
    return true;
}

void TMainform::Konfigspeichern() {
    plat::IniFile ini(iniName());
    // Every key into one copy, written once at the end: a save is one
    // replace of the file, however many keys and however large the file.
    ini.beginBatch();
    const TEinstellungen& e = einstellungen;
    auto S = [&](const char* k, const std::string& v) { ini.writeString(kSection, k, v); };
    auto I = [&](const char* k, int v) { ini.writeInteger(kSection, k, v); };
    auto B = [&](const char* k, bool v) { ini.writeBool(kSection, k, v); };
    // A char is stored as a one-character string, which readChar reads back from the first
    // character.
    auto C = [&](const char* k, char v) { ini.writeString(kSection, k, std::string(1, v)); };
    // A password that cannot be sealed holds up none of the other keys; it
    // is reported once, after the save.
    std::string nichtGeschuetzt;
    // Each password that fails adds one line to nichtGeschuetzt. The other keys are written as
    // usual.
    auto P = [&](const char* k, const std::string& pw) {
        if (!writePassword(ini, k, pw))
            nichtGeschuetzt += std::string(nichtGeschuetzt.empty() ? "" : "\n\r") + "Das Passwort " + k +
                               " konnte nicht gesch\xFCtzt gespeichert werden.";
    };

    // y() and x() give the window's top and left, matching the TOP and LEFT keys that
    // setBoundsRect uses on load.
    I("TOP", y());
    I("LEFT", x());
    I("HEIGHT", height());
    I("WIDTH", width());
    // The stored value reflects whether the explorer window is shown now, not e.ALBENEXPLORER.
    B("ALBENEXPLORER", AlbenExplorer && AlbenExplorer->isVisible());
    B("DOPPELKLICKMP3STARTEN", e.DOPPELKLICKMP3STARTEN);
    S("BENUTZERNAME", e.BENUTZERNAME);
    B("SYSTEMUSERVERWENDEN", e.SYSTEMUSERVERWENDEN);
    B("BEGRUESSEN", e.BEGRUESSEN);
    // AKTUELL is the combo box text as shown. Konfigladen matches it against the DATEI entries
    // with Gleich.
    S("AKTUELL", mp3indexwahl->text());
    S("SKIN", e.SKIN);
    I("SUCHDELAY", e.SUCHDELAY);
    B("SOFORTSUCHE", e.SOFORTSUCHE);
    B("SOFORTSUCHEEINGABELOESCHEN", e.SOFORTSUCHEEINGABELOESCHEN);
    B("SUCHEINALLENLISTEN", check_alle->checked());
    C("Suchverfahren", e.Suchverfahren);
    C("Suchquelle", e.Suchquelle);
    B("Zusatzinfosladen", e.Zusatzinfosladen);
    B("AlseigeneSpalte", e.AlseigeneSpalte);
    I("Spaltenposition", e.Spaltenposition);
    B("Laenge", e.Laenge);
    B("Version", e.Version);
    B("Layer", e.Layer);
    B("Modus", e.Modus);
    B("Album", e.Album);
    B("Bitrate", e.Bitrate);
    B("Samplingrate", e.Samplingrate);
    B("Verzeichnis", e.Verzeichnis);
    B("Datum", e.Datum);
    B("Gruppe", e.Gruppe);
    B("Wertung", e.Wertung);
    B("TrackNr", e.TrackNr);
    B("Log", e.Log);
    S("Logdatei", e.Logdatei);
    I("Fade_Speed", e.Fade_Speed);
    S("MP3PLAYER", e.MP3PLAYER);
    S("MP3PLAYERPARAMETERADD", e.MP3PLAYERPARAMETERADD);
    S("MP3PLAYERPARAMETERCLASS", e.MP3PLAYERPARAMETERCLASS);
    B("MP3PLAYERPARAMETERADDSPACE", e.MP3PLAYERPARAMETERADDSPACE);
    B("MP3PLAYERPARAMETERCLASSSPACE", e.MP3PLAYERPARAMETERCLASSSPACE);
    S("NAMEPLAYER1", e.NAMEPLAYER1);
    S("NAMEPLAYER2", e.NAMEPLAYER2);
    I("WM_LAUTST", e.WM_LAUTST);
    I("WM_LAUTST_MAXVAL", e.WM_LAUTST_MAXVAL);
    I("WM_PLAY", e.WM_PLAY);
    I("WM_PAUSE", e.WM_PAUSE);
    I("WM_LAUTST_TYP", e.WM_LAUTST_TYP);
    I("WM_PLAY_TYP", e.WM_PLAY_TYP);
    I("WM_PAUSE_TYP", e.WM_PAUSE_TYP);
    I("FADER_VOL_AUSSEN", e.FADER_VOL_AUSSEN);
    I("FADER_VOL_INNEN", e.FADER_VOL_INNEN);
    B("STANDARDPLAYER", e.STANDARDPLAYER);
    S("REMOTEDEVICE", e.REMOTEDEVICE);
    I("REMOTEDELAY", e.REMOTEDELAY);
    B("REMOTEAUTOINIT", e.REMOTEAUTOINIT);
    // With AUTOLOADIP on, the address is not kept, so the next load reads an empty SERVER_IP.
    S("SERVER_IP", e.AUTOLOADIP ? std::string() : e.SERVER_IP);
    S("SERVER_USER", e.SERVER_USER);
    P("SERVER_PW", e.SERVER_PW);
    B("AUTOLOADIP", e.AUTOLOADIP);
    S("WEBKONFIG", e.WEBKONFIG);
    S("MP3PLAYERPRE", e.MP3PLAYERPRE);
    S("MP3PLAYERPREPARAMETERCLASS", e.MP3PLAYERPREPARAMETERCLASS);
    B("PREPARAMETERADDSPACE", e.PREPARAMETERADDSPACE);
    S("MP3PLAYERPRECLASSNAME", e.MP3PLAYERPRECLASSNAME);
    for (int n = 1; n <= 5; ++n) {
        std::string key = "DATEI" + std::to_string(n);
        // All five slots are always written. With three entries, DATEI4 and DATEI5 are written
        // empty, so an entry that has left the list is cleared from the file.
        S(key.c_str(), n <= mp3indexwahl->count() ? mp3indexwahl->item(n - 1) : std::string());
    }
    S("DOWNLOADDIR", e.DOWNLOADDIR);
    B("autoaktualisierung_aktiv", e.autoaktualisierung_aktiv);
    I("autoaktualisierung_intervall", e.autoaktualisierung_intervall);
    S("autoaktualisierung_verzeichnis", e.autoaktualisierung_verzeichnis);
    I("autoaktualisierung_anz", e.autoaktualisierung_anz);
    B("soundserver_verwenden", e.soundserver_verwenden);
    S("soundserver_ip", e.soundserver_ip);
    I("soundserver_port", e.soundserver_port);
    S("pconv_v1", e.pconv_v1);
    S("pconv_v2", e.pconv_v2);
    S("pconv_v3", e.pconv_v3);
    S("pconv_n1", e.pconv_n1);
    S("pconv_n2", e.pconv_n2);
    S("pconv_n3", e.pconv_n3);
    // An id already in the file is never replaced. The id generated in memory is stored only while
    // the key is empty.
    if (ini.readString(kSection, "userid", "").empty()) S("userid", e.userid);
    // This writes the count that Konfigladen already raised by one, so each load followed by a
    // save adds one.
    I("UCOUNT", e.UCOUNT);
    S("FASTCOPY_Ziel", e.FASTCOPY_Ziel);
    B("FASTCOPY_aktiv", e.FASTCOPY_aktiv);
    S("MAILSERVER", e.MAILSERVER);
    S("MAILABSENDER", e.MAILABSENDER);
    P("MAILPASSWORT", e.MAILPASSWORT);
    S("MAILEMPFAENGER", e.MAILEMPFAENGER);
    S("MAILEMPFAENGER_ZAEHLUNG", e.MAILEMPFAENGER_ZAEHLUNG);
    // The file is replaced here in one write. The warning about unsealed passwords comes only
    // after this, once every other key is stored.
    ini.commitBatch();
    if (!nichtGeschuetzt.empty())
        ui::messageDlg(nichtGeschuetzt + "\n\rIn Sonbrix.INI bleibt der bisherige Wert.", ui::MsgType::Warning,
                       ui::mbOK);
}
