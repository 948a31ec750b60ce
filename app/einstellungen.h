/*
 * Gathers the program's settings in one aggregate, with each default in the member's initialiser,
 * so a value-initialised TEinstellungen already carries every default. The struct has no behaviour
 * of its own. The main window keeps one instance as einstellungen, and other windows read its
 * members directly, for example the export window and the result-list commands.
 */
#pragma once
// The settings of the INI section KONFIG, one member per key, named like the
// key. Keys that live in controls or in the window itself (TOP, LEFT, HEIGHT,
// WIDTH, SUCHEINALLENLISTEN, AKTUELL, DATEI1..5) and the start bookkeeping
// keys have no member.
#include <string>

struct TEinstellungen {
    bool ALBENEXPLORER = true;
    bool DOPPELKLICKMP3STARTEN = true;
    std::string BENUTZERNAME = "[ihr Name]";
    bool SYSTEMUSERVERWENDEN = true;
    bool BEGRUESSEN = true;
    std::string SKIN;
    int SUCHDELAY = 500;
    bool SOFORTSUCHE = true;
    bool SOFORTSUCHEEINGABELOESCHEN = false;
    char Suchverfahren = 'g';
    char Suchquelle = 't';
    bool Zusatzinfosladen = true;
    // When true, the text export appends result column 1, after a space, to each line.
    bool AlseigeneSpalte = true;
    int Spaltenposition = 180;
    bool Laenge = true;
    bool Version = false;
    bool Layer = false;
    bool Modus = false;
    bool Album = false;
    bool Bitrate = false;
    bool Samplingrate = false;
    bool Verzeichnis = false;
    bool Datum = false;
    bool Gruppe = true;
    bool Wertung = true;
    bool TrackNr = false;
    bool Log = false;
    std::string Logdatei;
    int Fade_Speed = 5;
    std::string MP3PLAYER;
    std::string MP3PLAYERPARAMETERADD = "/ADD";
    std::string MP3PLAYERPARAMETERCLASS = "/CLASS=";
    bool MP3PLAYERPARAMETERADDSPACE = true;
    bool MP3PLAYERPARAMETERCLASSSPACE = false;
    std::string NAMEPLAYER1 = "Winamp v1.x";
    std::string NAMEPLAYER2 = "Winamp v1.x (2)";
    int WM_LAUTST = 122;
    int WM_LAUTST_MAXVAL = 255;
    int WM_PLAY = 40045;
    int WM_PAUSE = 40046;
    int WM_LAUTST_TYP = 0;
    int WM_PLAY_TYP = 1;
    int WM_PAUSE_TYP = 1;
    int FADER_VOL_AUSSEN = 100;
    int FADER_VOL_INNEN = 30;
    bool STANDARDPLAYER = true;
    std::string REMOTEDEVICE = "COM1";
    int REMOTEDELAY = 3;
    bool REMOTEAUTOINIT = false;
    std::string SERVER_IP;
    std::string SERVER_USER;
    std::string SERVER_PW;
    bool AUTOLOADIP = false;
    std::string WEBKONFIG;
    std::string MP3PLAYERPRE;
    std::string MP3PLAYERPREPARAMETERCLASS = "/CLASS=";
    bool PREPARAMETERADDSPACE = false;
    std::string MP3PLAYERPRECLASSNAME = "PrePlayer";
    std::string DOWNLOADDIR;
    bool autoaktualisierung_aktiv = false;
    int autoaktualisierung_intervall = 60;
    // The doubled backslash is one backslash in the value.
    std::string autoaktualisierung_verzeichnis = "C:\\MP3Neuzugang";
    int autoaktualisierung_anz = 0;
    bool soundserver_verwenden = false;
    std::string soundserver_ip = "192.168.1.1";
    int soundserver_port = 1309;
    std::string pconv_v1, pconv_v2, pconv_v3;
    std::string pconv_n1, pconv_n2, pconv_n3;
    std::string userid;
    int UCOUNT = 0;
    std::string FASTCOPY_Ziel = "E:\\";
    bool FASTCOPY_aktiv = false;
    std::string MAILSERVER;
    std::string MAILABSENDER;
    std::string MAILPASSWORT;
    std::string MAILEMPFAENGER;
    std::string MAILEMPFAENGER_ZAEHLUNG;
};
