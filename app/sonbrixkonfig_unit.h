#pragma once
// The settings dialog: edits the settings in memory page by page and saves
// them into "Sonbrix.INI". It also owns the timer of the automatic index
// update, which watches one folder and re-creates the index "Autoload".
#include "ui/controls.h"
#include "ui/filelists.h"
#include "ui/form.h"
#include "ui/pagecontrol.h"
#include "ui/spinedit.h"
#include "ui/timer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Tsonbrixkonfig : public ui::TForm {
public:
    Tsonbrixkonfig();
    ~Tsonbrixkonfig() override;

    // Fills every control from the settings and shows the dialog modally,
    // on its first page.
    void anzeigen();
    void speichernClick();
    void restoreClick();
    void AbbrechenClick();
    void FileListBox1Click();
    void skininfo(const std::string& skin);
    void SuchenClick();
    void suchenpreClick();
    void FernsteuerungClick();
    void TraceClick();
    void autoloadIP_checkMouseUp();
    void sonbrixsoundserver_testenClick();
    void sonbrixsoundserver_konvertierungenClick();

    // The automatic index update.
    void autoaktualisierungstimerTimer();
    void aktualisierenClick();
    void doautoaktualisierung();
    // The count of the watched folder: its "*.mp3" files and subfolders, + 1.
    int autoaktualisierungszahl();

    std::unique_ptr<ui::TPageControl> PageControl1;

    // "MP3-Suche"
    std::unique_ptr<ui::TPanel> suchart, doppelklickart;
    std::unique_ptr<ui::TRadioButton> automatisch, manuell;
    std::unique_ptr<ui::TEdit> suchverzoegerungeingabe;
    std::unique_ptr<ui::TCheckBox> eingabeloeschen, zusatzinfosladen;
    std::unique_ptr<ui::TCheckBox> laenge, Version, Layer, Modus, Bitrate, Samplingrate, verzeichnis, Album, Datum,
        Gruppe, Wertung, TrackNr;
    std::unique_ptr<ui::TCheckBox> eigenespalte;
    std::unique_ptr<ui::TEdit> position;
    std::unique_ptr<ui::TRadioButton> doppelklick_mp3_starten, doppelklick_mp3_hinzufuegen;

    // "Design"
    std::unique_ptr<ui::TListBox> FileListBox1;
    std::unique_ptr<ui::TLabel> skinname, skinersteller;

    // "MP3-Player"
    std::unique_ptr<ui::TEdit> MP3Player1;
    std::unique_ptr<ui::TButton> Suchen;
    std::unique_ptr<ui::TPanel> playerart;
    std::unique_ptr<ui::TRadioButton> Windows_standard1, angegebenes_programm;
    std::unique_ptr<ui::TEdit> MP3PlayerParameteraddeingabe, MP3PlayerParameterclasseingabe;
    std::unique_ptr<ui::TCheckBox> Paramaddspacecheck, Paramclassspacecheck;
    std::unique_ptr<ui::TEdit> mp3playerclassname1, mp3playerclassname2;
    std::unique_ptr<ui::TEdit> WM_Lautst_eingabe, WM_Lautstaerke_maxval, WM_Play_eingabe, WM_Pause_eingabe;
    std::unique_ptr<ui::TComboBox> typ_lautstaerke, typ_play, typ_pause;
    std::unique_ptr<ui::TCheckBox> sonbrixsoundserver_verwenden;
    std::unique_ptr<ui::TEdit> sonbrixsoundserver_ip;
    std::unique_ptr<ui::TSpinEdit> sonbrixsoundserver_port;
    std::unique_ptr<ui::TButton> sonbrixsoundserver_testen, sonbrixsoundserver_konvertierungen;

    // "Allgemein"
    std::unique_ptr<ui::TEdit> Benutzereingabe;
    std::unique_ptr<ui::TCheckBox> Systemloginverwendencheck, begruessen, logJN, fastcopyakt;
    std::unique_ptr<ui::TEdit> logdateiname, fastcopyzieleingabe;

    // "Fernsteuerung"
    std::unique_ptr<ui::TEdit> remotedeviceeingabe;
    std::unique_ptr<ui::TSpinEdit> remotedelaywahl;
    std::unique_ptr<ui::TCheckBox> check_remoteautoinit;
    // The serial terminal's port state; the terminal writes it.
    std::unique_ptr<ui::TLabel> remotestatus;
    std::unique_ptr<ui::TButton> Fernsteuerung, Trace;

    // "Web-MP3-Index"
    std::unique_ptr<ui::TEdit> server_ip_eingabe, server_user_eingabe, server_pw_eingabe;
    std::unique_ptr<ui::TCheckBox> autoloadIP_check;
    std::unique_ptr<ui::TEdit> webcfgeingabe, downloadpfadeingabe;

    // "Fader"
    std::unique_ptr<ui::TEdit> fader_vol_aussen_eingabe, fader_vol_innen_eingabe, fade_speed_eingabe;

    // "Pre-Player"
    std::unique_ptr<ui::TEdit> mp3playerpreeingabe;
    std::unique_ptr<ui::TButton> suchenpre;
    std::unique_ptr<ui::TEdit> MP3PlayerpreParameterclasseingabe, mp3playerpreclassnameeingabe;
    std::unique_ptr<ui::TCheckBox> preParamaddspacecheck;

    // "Auto-Aktualisierung"
    std::unique_ptr<ui::TCheckBox> autoaktualisierung_aktiv;
    std::unique_ptr<ui::TEdit> autoaktualisierungsverzeichnis;
    std::unique_ptr<ui::TSpinEdit> autoaktualisierungsintervall;
    std::unique_ptr<ui::TButton> aktualisieren;
    // Hidden: they count the watched folder's MP3s and subfolders.
    std::unique_ptr<ui::TFileListBox> autoakt_mp3;
    std::unique_ptr<ui::TDirectoryListBox> autoakt_dir;

    std::unique_ptr<ui::TButton> speichern, restore, Abbrechen;

    // The periodic check of the automatic index update.
    ui::TTimer autoaktualisierungstimer{60000};

private:
    // Labels without a name of their own.
    std::vector<std::unique_ptr<ui::TLabel>> beschriftungen_;
    ui::TLabel& beschriftung(QWidget* seite, std::string_view text, int left, int top, int width = 0);
    // The checks of the save in their order, with their messages; false
    // at the first that fails.
    bool eingabenpruefen();
    // Takes every entry over into the settings and applies what acts at once.
    void uebernehmen();
};

extern Tsonbrixkonfig* sonbrixkonfig;
