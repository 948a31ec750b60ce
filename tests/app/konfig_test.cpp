/*
 * Tests loading and saving the main window's settings file through Konfigladen and
 * Konfigspeichern, reading the fixture's Sonbrix.INI back with ini and iniValue. Konfigladen
 * creates or updates the file and sets the start flags einfuehrungzeigen, debugzeigen and
 * feedbackzeigen; a stored program version that differs discards the old keys. Konfigspeichern
 * writes the keys of kKeys in order, keeps unknown keys, seals passwords and replaces the file
 * with one rename. Faults injected with plat::failFileOperation are cleared with
 * plat::clearFileFaults before the next check.
 */
#include "app_fixture.h"

#include "platform/files.h"
#include "platform/ini.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace {

// Gives today's local date as a day count from the base that the subtraction below sets, which is
// the form the INST key holds; the day after that base gives 1.
int today() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    using namespace std::chrono;
    sys_days d = year{lt.tm_year + 1900} / month{static_cast<unsigned>(lt.tm_mon + 1)} /
                 day{static_cast<unsigned>(lt.tm_mday)};
    // Subtracting two sys_days values yields whole days, so the count doesn't depend on the time
    // of day.
    return static_cast<int>((d - sys_days(year{1899} / December / day{30})).count());
}

// The keys of a settings save, in their order.
const char* kKeys[] = {
    "TOP", "LEFT", "HEIGHT", "WIDTH", "ALBENEXPLORER", "DOPPELKLICKMP3STARTEN", "BENUTZERNAME",
    "SYSTEMUSERVERWENDEN", "BEGRUESSEN", "AKTUELL", "SKIN", "SUCHDELAY", "SOFORTSUCHE",
    "SOFORTSUCHEEINGABELOESCHEN", "SUCHEINALLENLISTEN", "Suchverfahren", "Suchquelle", "Zusatzinfosladen",
    "AlseigeneSpalte", "Spaltenposition", "Laenge", "Version", "Layer", "Modus", "Album", "Bitrate",
    "Samplingrate", "Verzeichnis", "Datum", "Gruppe", "Wertung", "TrackNr", "Log", "Logdatei", "Fade_Speed",
    "MP3PLAYER", "MP3PLAYERPARAMETERADD", "MP3PLAYERPARAMETERCLASS", "MP3PLAYERPARAMETERADDSPACE",
    "MP3PLAYERPARAMETERCLASSSPACE", "NAMEPLAYER1", "NAMEPLAYER2", "WM_LAUTST", "WM_LAUTST_MAXVAL", "WM_PLAY",
    "WM_PAUSE", "WM_LAUTST_TYP", "WM_PLAY_TYP", "WM_PAUSE_TYP", "FADER_VOL_AUSSEN", "FADER_VOL_INNEN",
    "STANDARDPLAYER", "REMOTEDEVICE", "REMOTEDELAY", "REMOTEAUTOINIT", "SERVER_IP", "SERVER_USER", "SERVER_PW",
    "AUTOLOADIP", "WEBKONFIG", "MP3PLAYERPRE", "MP3PLAYERPREPARAMETERCLASS", "PREPARAMETERADDSPACE",
    "MP3PLAYERPRECLASSNAME", "DATEI1", "DATEI2", "DATEI3", "DATEI4", "DATEI5", "DOWNLOADDIR",
    "autoaktualisierung_aktiv", "autoaktualisierung_intervall", "autoaktualisierung_verzeichnis",
    "autoaktualisierung_anz", "soundserver_verwenden", "soundserver_ip", "soundserver_port", "pconv_v1",
    "pconv_v2", "pconv_v3", "pconv_n1", "pconv_n2", "pconv_n3", "userid", "UCOUNT", "FASTCOPY_Ziel",
    "FASTCOPY_aktiv", "MAILSERVER", "MAILABSENDER", "MAILPASSWORT", "MAILEMPFAENGER", "MAILEMPFAENGER_ZAEHLUNG",
};

} // namespace

class Konfig : public MainWindowFolder {};

// With no file in the folder, Konfigladen must create it and return true, and the default paths
// point into the program folder.
TEST_F(Konfig, FirstStartCreatesTheFileWithTheBookkeepingKeys) {
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(iniValue("BEENDET"), "0");
    EXPECT_EQ(iniValue("INST"), std::to_string(today()));
    EXPECT_EQ(iniValue("PROGVERS"), "3.52a");
    EXPECT_EQ(iniValue("REGISTERFRAMEZEIGEN"), "1");
    EXPECT_TRUE(einfuehrungzeigen);
    EXPECT_FALSE(debugzeigen);
    EXPECT_FALSE(feedbackzeigen);
    EXPECT_EQ(form->einstellungen.SKIN, kDefaultSkin);
    EXPECT_EQ(form->einstellungen.Logdatei, dir.win() + "\\Sonbrix.log");
    EXPECT_EQ(form->einstellungen.MP3PLAYER, dir.win() + "\\Sonbrix_Player");
    EXPECT_EQ(form->einstellungen.userid.size(), 25u);
    EXPECT_EQ(form->einstellungen.UCOUNT, 1);
    // CR LF only.
    EXPECT_EQ(ini().find("\n"), ini().find("\r\n") + 1);
}

TEST_F(Konfig, AnOldVersionLosesItsKeys) {
    // A PROGVERS that differs from the program's version drops every key, known or not, so SKIN
    // falls back to its default and FREMD disappears.
    writeIni("PROGVERS=2.9\r\nSKIN=OLDS\r\nFREMD=1\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->einstellungen.SKIN, kDefaultSkin);
    EXPECT_EQ(iniValue("FREMD"), "<missing>");
}

TEST_F(Konfig, SameVersionKeepsTheFileAndACaseChangeIsANewVersion) {
    writeIni("PROGVERS=3.52a\r\nINST=40000\r\nSKIN=ABCD\r\nREGISTERFRAMEZEIGEN=0\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->einstellungen.SKIN, "ABCD");
    EXPECT_EQ(iniValue("INST"), "40000");

    // Versions compare case-sensitively, so "3.52A" counts as an old version: INST is reset to
    // today and REGISTERFRAMEZEIGEN back to 1.
    writeIni("PROGVERS=3.52A\r\nINST=40000\r\nREGISTERFRAMEZEIGEN=0\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(iniValue("PROGVERS"), "3.52a");
    EXPECT_EQ(iniValue("INST"), std::to_string(today()));
    EXPECT_EQ(iniValue("REGISTERFRAMEZEIGEN"), "1");
}

TEST_F(Konfig, FeedbackComesOnce14DaysAfterTheFirstStart) {
    // An INST fourteen days back triggers the feedback and sets REGISTERFRAMEZEIGEN to 0, which
    // stops the second load from showing it again.
    writeIni("PROGVERS=3.52a\r\nINST=" + std::to_string(today() - 14) + "\r\nREGISTERFRAMEZEIGEN=1\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_TRUE(feedbackzeigen);
    EXPECT_EQ(iniValue("REGISTERFRAMEZEIGEN"), "0");
    feedbackzeigen = false;
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_FALSE(feedbackzeigen);
}

TEST_F(Konfig, AnUncleanEndIsReported) {
    // BEENDET=0 left from the previous run counts as an unclean end, so the crash report is
    // requested.
    writeIni("PROGVERS=3.52a\r\nBEENDET=0\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_TRUE(debugzeigen);
}

TEST_F(Konfig, WindowGeometryHasAMinimum) {
    // The stored 200 by 100 is below the minimum, so width and height are raised to 535 and 320;
    // TOP and LEFT don't affect the size.
    writeIni("PROGVERS=3.52a\r\nHEIGHT=100\r\nWIDTH=200\r\nTOP=7\r\nLEFT=9\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->width(), 535);
    EXPECT_EQ(form->height(), 320);
}

TEST_F(Konfig, ValuesOfTheWrongTypeReadTheirDefaults) {
    // An empty char key, a non-numeric whole number and an unknown source letter each read as
    // their key's default.
    writeIni("PROGVERS=3.52a\r\nSuchverfahren=\r\nSUCHDELAY=schnell\r\nSuchquelle=x\r\nSOFORTSUCHE=ja\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->einstellungen.Suchverfahren, 'g');
    EXPECT_EQ(form->einstellungen.SUCHDELAY, 500);
    EXPECT_EQ(form->einstellungen.Suchquelle, 't'); // shown as the search settings are
    EXPECT_TRUE(form->einstellungen.SOFORTSUCHE);
}

TEST_F(Konfig, RecentIndexFilesKeepOnlyExistingOnes) {
    dir.write("Playlists/A.M3U", "#EXTM3U\r\n");
    dir.write("Playlists/C.M3U", "#EXTM3U\r\n");
    std::string a = dir.win("Playlists\\A.M3U"), b = dir.win("Playlists\\B.M3U"), c = dir.win("Playlists\\C.M3U");
    // B.M3U is never written, so only A and C stay in the list. AKTUELL is given in lower case and
    // still selects C.
    writeIni("PROGVERS=3.52a\r\nDATEI1=" + a + "\r\nDATEI2=" + b + "\r\nDATEI3=" + c + "\r\nAKTUELL=" +
             dir.win("playlists\\c.m3u") + "\r\n");
    ASSERT_TRUE(form->Konfigladen());
    ASSERT_EQ(form->mp3indexwahl->count(), 2);
    EXPECT_EQ(form->mp3indexwahl->itemIndex(), 1); // AKTUELL matches without regard to case
    // The save compacts the list: the existing files move up to DATEI1 and DATEI2, the later slots
    // are written empty, and AKTUELL takes the list's spelling of C.
    form->Konfigspeichern();
    EXPECT_EQ(iniValue("DATEI1"), a);
    EXPECT_EQ(iniValue("DATEI2"), c);
    EXPECT_EQ(iniValue("DATEI3"), "");
    EXPECT_EQ(iniValue("DATEI5"), "");
    EXPECT_EQ(iniValue("AKTUELL"), c);
}

TEST_F(Konfig, TheSpaceAfterTheAddSwitchSurvivesSaveAndLoadCycles) {
    // The SPACE flags append a blank to the switches. Three rounds check that the blank is added
    // once and not once per save.
    writeIni("PROGVERS=3.52a\r\nMP3PLAYERPARAMETERADDSPACE=1\r\nMP3PLAYERPARAMETERCLASSSPACE=1\r\n");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(form->Konfigladen());
        EXPECT_EQ(form->einstellungen.MP3PLAYERPARAMETERADD, "/ADD ");
        EXPECT_EQ(form->einstellungen.MP3PLAYERPARAMETERCLASS, "/CLASS= ");
        form->Konfigspeichern();
    }
}

TEST_F(Konfig, SaveWritesTheKeysInOrderAndKeepsUnknownOnes) {
    writeIni("PROGVERS=3.52a\r\nFREMD=bleibt\r\n");
    ASSERT_TRUE(form->Konfigladen());
    form->Konfigspeichern();
    std::string s = ini();
    size_t last = 0;
    for (const char* k : kKeys) {
        // Each key is searched at a line start, and its position must exceed the previous key's,
        // so every key follows the one before it.
        size_t p = s.find(std::string("\n") + k + "=");
        ASSERT_NE(p, std::string::npos) << k;
        EXPECT_GT(p, last) << k << " out of order";
        last = p;
    }
    EXPECT_EQ(iniValue("FREMD"), "bleibt");
    EXPECT_EQ(iniValue("UCOUNT"), "1");
}

TEST_F(Konfig, UseridIsMadeOnceAndUcountCountsStarts) {
    ASSERT_TRUE(form->Konfigladen());
    form->Konfigspeichern();
    std::string id = iniValue("userid");
    ASSERT_EQ(id.size(), 25u);
    // Every character of the id lies between A and Y.
    for (char ch : id) EXPECT_TRUE(ch >= 'A' && ch <= 'Y');
    ASSERT_TRUE(form->Konfigladen());
    // Overwriting userid in memory doesn't change the stored id; the second load raised UCOUNT to
    // 2.
    form->einstellungen.userid = "ZZZ";
    form->Konfigspeichern();
    EXPECT_EQ(iniValue("userid"), id);
    EXPECT_EQ(iniValue("UCOUNT"), "2");
}

TEST_F(Konfig, PasswordsAreNeverStoredInClearText) {
    // Plain text in the file is accepted on load. The save seals it, so the plain strings no
    // longer occur, and a reload gives the passwords back.
    writeIni("PROGVERS=3.52a\r\nSERVER_PW=geheim123\r\nMAILPASSWORT=postfach9\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->einstellungen.SERVER_PW, "geheim123"); // clear text of an older file is used
    EXPECT_EQ(form->einstellungen.MAILPASSWORT, "postfach9");
    form->Konfigspeichern();
    EXPECT_EQ(ini().find("geheim123"), std::string::npos);
    EXPECT_EQ(ini().find("postfach9"), std::string::npos);
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->einstellungen.SERVER_PW, "geheim123");
    EXPECT_EQ(form->einstellungen.MAILPASSWORT, "postfach9");

    // Sealed for another user: reads as empty.
    std::string sealed = iniValue("SERVER_PW");
    TempDir otherHome;
    // A fresh HOME is enough to make the stored value unreadable; the load still succeeds and
    // doesn't return the sealed text.
    setenv("HOME", otherHome.host.c_str(), 1);
    writeIni("PROGVERS=3.52a\r\nSERVER_PW=" + sealed + "\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_EQ(form->einstellungen.SERVER_PW, "");
}

TEST_F(Konfig, ServerAddressIsWrittenEmptyWhileItIsFetched) {
    writeIni("PROGVERS=3.52a\r\nSERVER_IP=10.0.0.5\r\nAUTOLOADIP=1\r\n");
    ASSERT_TRUE(form->Konfigladen());
    form->Konfigspeichern();
    EXPECT_EQ(iniValue("SERVER_IP"), "");
}

TEST_F(Konfig, AnUnwritableFileFailsWithTheWriteErrorsText) {
    // Konfigladen writes the file, so a directory of that name makes it return false and show
    // exactly one error, naming the path and the reason.
    std::filesystem::create_directory(dir.path("Sonbrix.INI")); // cannot be replaced by a file
    EXPECT_FALSE(form->Konfigladen());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Error");
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim Schreiben in " + dir.win() + "\\Sonbrix.INI (Ist ein Verzeichnis)");
}

TEST_F(Konfig, AFailedWriteGivesItsReasonInGerman) {
    const struct {
        int e;
        const char* grund;
    } faelle[] = {
        {EPERM, "Die Operation ist nicht erlaubt"},
        {ENOSPC, "Auf dem Ger\xE4t ist kein Speicherplatz mehr verf\xFCgbar"},
        {EROFS, "Das Dateisystem ist nur lesbar"},
    };
    for (const auto& f : faelle) {
        dialogs.shown.clear();
        // Index 0 fails the first write on that path with the given errno, and the dialog must
        // give the German text for that errno.
        plat::failFileOperation(plat::FileOp::Write, 0, dir.win("Sonbrix.INI"), f.e);
        EXPECT_FALSE(form->Konfigladen());
        plat::clearFileFaults();
        ASSERT_EQ(dialogs.shown.size(), 1u) << f.e;
        EXPECT_EQ(dialogs.shown[0].kind, "Error");
        EXPECT_EQ(dialogs.shown[0].text,
                  "Fehler beim Schreiben in " + dir.win() + "\\Sonbrix.INI (" + f.grund + ")");
    }
}

// Every whole-number setting read from a file: a number beyond an Integer is
// no whole number and reads as the key's default, never wrapped; blanks
// around a number are the file's and go; what is read is written back as it
// is (the two fader percentages within 0..100, as the settings dialog keeps
// them), and the start count stays at the largest Integer.
TEST_F(Konfig, ZahlenBeyondAnIntegerReadTheDefaultAndWriteBackUnchanged) {
    // One whole-number setting: its key, the member it fills, its default, and the highest value
    // kept after a load.
    struct Schluessel {
        const char* key;
        int TEinstellungen::*member;
        int vorgabe;
        int hoechstens = 2147483647;
    };
    const Schluessel schluessel[] = {
        {"SUCHDELAY", &TEinstellungen::SUCHDELAY, 500},
        {"Spaltenposition", &TEinstellungen::Spaltenposition, 180},
        {"Fade_Speed", &TEinstellungen::Fade_Speed, 5},
        {"WM_LAUTST", &TEinstellungen::WM_LAUTST, 122},
        {"WM_LAUTST_MAXVAL", &TEinstellungen::WM_LAUTST_MAXVAL, 255},
        {"WM_PLAY", &TEinstellungen::WM_PLAY, 40045},
        {"WM_PAUSE", &TEinstellungen::WM_PAUSE, 40046},
        {"FADER_VOL_AUSSEN", &TEinstellungen::FADER_VOL_AUSSEN, 100, 100},
        {"FADER_VOL_INNEN", &TEinstellungen::FADER_VOL_INNEN, 30, 100},
        {"REMOTEDELAY", &TEinstellungen::REMOTEDELAY, 3},
        {"autoaktualisierung_intervall", &TEinstellungen::autoaktualisierung_intervall, 60},
        {"autoaktualisierung_anz", &TEinstellungen::autoaktualisierung_anz, 0},
        {"soundserver_port", &TEinstellungen::soundserver_port, 1309},
    };
    const struct {
        const char* text;
        bool zahl; // read as the number 2147483647 or 42, else the default
    } eingaben[] = {{"2147483647", true}, {"2147483648", false}, {"12345678901", false},
                    {"12345678901234567890", false}, {"   42", true}};
    // Each round gives every key the same text and rebuilds the form, so nothing from the previous
    // round remains.
    for (const auto& e : eingaben) {
        SCOPED_TRACE(e.text);
        std::string zeilen = "PROGVERS=3.52a\r\n";
        for (const Schluessel& s : schluessel) zeilen += std::string(s.key) + "=" + e.text + "\r\n";
        writeIni(zeilen + "UCOUNT=" + e.text + "\r\n");
        form.reset();
        form = std::make_unique<TMainform>();
        ASSERT_TRUE(form->Konfigladen());
        // "   42" reads as 42, and the other accepted input is 2147483647. The two fader keys are
        // capped at 100 while the others keep the full value.
        const int zahl = std::string(e.text) == "   42" ? 42 : 2147483647;
        for (const Schluessel& s : schluessel)
            EXPECT_EQ(form->einstellungen.*s.member, e.zahl ? std::min(zahl, s.hoechstens) : s.vorgabe) << s.key;
        // Each load adds one start, so 42 becomes 43. 2147483647 stays, because the count stops at
        // the largest Integer, and a non-number restarts the count at 1.
        EXPECT_EQ(form->einstellungen.UCOUNT, e.zahl ? (zahl == 42 ? 43 : zahl) : 1);
        form->Konfigspeichern();
        for (const Schluessel& s : schluessel)
            EXPECT_EQ(iniValue(s.key), std::to_string(e.zahl ? std::min(zahl, s.hoechstens) : s.vorgabe)) << s.key;
    }
}

// A save is one replace of the file, beside it and renamed over it, however
// large the file: a second rename of the file would fail here, and a failed
// one leaves the file as it was.
TEST_F(Konfig, ASaveReplacesTheFileOnceAndAFailedReplaceLeavesItAsItWas) {
    // A one-mebibyte value makes the file large, and it must come through the save whole.
    const std::string gross = "NOTIZ=" + std::string(1 << 20, 'x');
    writeIni("PROGVERS=3.52a\r\n" + gross + "\r\n");
    ASSERT_TRUE(form->Konfigladen());
    form->einstellungen.BENUTZERNAME = "Einmal";
    // The second rename on the file is set to fail. The save must not throw, which shows it
    // renames only once.
    plat::failFileOperation(plat::FileOp::Rename, 2, dir.win("Sonbrix.INI"));
    EXPECT_NO_THROW(form->Konfigspeichern());
    plat::clearFileFaults();
    EXPECT_EQ(iniValue("BENUTZERNAME"), "Einmal");
    EXPECT_EQ(iniValue("MAILEMPFAENGER_ZAEHLUNG"), ""); // the last key of the save
    EXPECT_NE(ini().find("\r\n" + gross + "\r\n"), std::string::npos);

    const std::string vorher = ini();
    form->einstellungen.BENUTZERNAME = "Zweimal";
    // Now the first rename fails: the save throws IniWriteError, the file keeps its old content,
    // and no temporary Sonbrix.INI.* file is left in the folder.
    plat::failFileOperation(plat::FileOp::Rename, 1, dir.win("Sonbrix.INI"));
    EXPECT_THROW(form->Konfigspeichern(), plat::IniWriteError);
    plat::clearFileFaults();
    EXPECT_EQ(ini(), vorher);
    for (const auto& e : std::filesystem::directory_iterator(dir.host))
        EXPECT_EQ(e.path().filename().string().find("Sonbrix.INI."), std::string::npos) << e.path();
}

// An editor's UTF-8 byte-order mark before the section: the settings are
// read, and the next write leaves one section, without the mark.
TEST_F(Konfig, AByteOrderMarkBeforeTheSectionIsPassedOver) {
    // If the mark hid the section line, none of these keys would be read. einfuehrungzeigen being
    // false shows that ERSTERSTART=0 came through.
    dir.write("Sonbrix.INI", "\xEF\xBB\xBF[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=1\r\nERSTERSTART=0\r\n"
                             "BENUTZERNAME=Ana\r\nSUCHDELAY=750\r\n");
    ASSERT_TRUE(form->Konfigladen());
    EXPECT_FALSE(einfuehrungzeigen);
    EXPECT_EQ(form->einstellungen.BENUTZERNAME, "Ana");
    EXPECT_EQ(form->einstellungen.SUCHDELAY, 750);
    form->Konfigspeichern();
    const std::string s = ini();
    // rfind at position 0 tests that the file starts with the section line, and the next check
    // finds no second section line.
    EXPECT_EQ(s.rfind("[KONFIG]\r\n", 0), 0u) << s.substr(0, 40);
    EXPECT_EQ(s.find("[KONFIG]", 1), std::string::npos);
    EXPECT_EQ(iniValue("BENUTZERNAME"), "Ana");
}
