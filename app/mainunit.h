#pragma once
// The main window: program start and stop, settings, the shared helpers, the
// crash breadcrumb and the play log.
#include "app/einstellungen.h"
#include "app/search/suchkern.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/popupmenu.h"
#include "ui/timer.h"

#include <cstdint>
#include <functional>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class Getlength;

// The byte 0xA1 that ends the fields of an information record and of the
// message link.
inline constexpr char feldtrenner = '\xA1';

extern const std::string programmversion;   // "3.52a"
// The thanks after a mail of the problem report or the feedback.
inline constexpr const char* kMailDank =
    "Vielen Dank f\xFCr Ihr Feedback, ich werde mich in K\xFCrze an Sie wenden!";
// The special functions' settings snapshot in the program folder.
inline const std::string debug2name = "debug2.tmp";
extern std::string programmverzeichnis;     // no trailing backslash
extern std::string programmdatum;           // "dd.mm.yyyy", empty when unknown
extern bool einfuehrungzeigen;
extern bool debugzeigen;
extern bool feedbackzeigen;
extern bool startfokus;
extern bool player1aktiv;
extern Getlength* getlengththread;
// The class switch with the active player's class, or empty; kept by the
// mixer, passed by every play and enqueue.
extern std::string playerparameter;
// The players' volume at the cross-fader's centre, from the master volume.
extern int innenlautstaerke;
// Both mixer players were found since the start.
extern bool faderbereit;
// The current row saved while a removed entry's search runs again.
extern int gemerktezeile;
// The information record that the last change of an index entry wrote.
extern std::string letztealbzeile;
// The program's arguments after its own name (CP1252); set by main().
extern std::vector<std::string> kommandozeile;
// The program directory as the creation step takes it: the program file's
// folder, or the first argument with every "/" as "\".
std::string programmverzeichnisErmitteln();

// The skin folder that the installation ships (below "\Skins").
inline constexpr const char* kDefaultSkin = "BRIX";
// The stand-in player in the program folder, in place of a Windows install.
std::string defaultPlayer();

class TMainform : public ui::TForm {
    Q_OBJECT
public:
    TMainform();
    ~TMainform() override;

    // ---- settings
    TEinstellungen einstellungen;
    std::string iniName() const; // programmverzeichnis + "\Sonbrix.INI"
    bool Konfigladen();
    void Konfigspeichern();
    // "Sonbrix.INI" was deleted to restore the defaults: nothing writes it
    // again before the program ends.
    bool konfigverworfen = false;

    // ---- life cycle
    void FormCreate();
    void starttimerTimer();
    void Starttimer_einfuehrungTimer();
    void Starttimer_debugTimer();
    void Starttimer_feedbackTimer();
    void MainformenabledtimerTimer();
    void sofortBeendentimerTimer();
    bool FormCloseQuery() override;
    void Kaffeeanimation();
    static std::string Benutzername();
    void clearstringgrid(std::unique_ptr<ui::TStringGrid>& grid);
    void clearstringgrid(ui::TStringGrid& visibleGrid);
    void speicherfreigeben();

    // ---- breadcrumb and log
    void Debug(std::string_view marker);
    void addlog(std::string_view text);

    // ---- mails to the maker (mail.cpp)
    bool mailsenden(const std::string& empfaenger, const std::string& betreff, const std::string& text);
    // "Sonbrix <version> <userid>_<UCOUNT>", the sender name of every mail.
    std::string mailabsendername() const;
    // The mail settings can carry a mail to this recipient at all.
    bool mailmoeglich(const std::string& empfaenger) const;

    // ---- index loading and the index list (indexliste.cpp)
    bool ladeliste(bool alllists);
    bool Listehinzufuegen(const std::string& m3ufile, std::string& err);
    void loescheliste();
    void createdummyalb(const std::string& m3ufile, const std::string& albfile);
    void mp3indexwahlChange();
    // The loaded index is empty: one row that no entry has filled.
    bool indexleer() const;
    // Adds a group name unless the list holds it in any letter case.
    void gruppehinzufuegen(std::string_view name);
    // Group names in order of first appearance; never cleared.
    std::vector<std::string> mp3gruppenliste;

    // ---- opening and importing an index file (indexoeffnen.cpp)
    void B_LadenClick();

    // ---- the special-functions window: reset and show (maintenance/spezialfunktionen_unit.cpp)
    void B_SpezialClick();

    // ---- search (suche.cpp)
    static constexpr int kSuchwoerter = suchkern::kSuchwoerter;
    void SucheMP3();
    void DurchsucheListe();
    static void zeilezerlegen(std::string_view line, std::string (&words)[kSuchwoerter]);
    void addsearchhit(int r);
    void SuchbegriffeingabeChange();
    void SuchbegriffeingabeKeyPress(char& key);
    void SuchtimerTimer();
    void sucheextstarten();
    void B_AlleClick();
    void I_check_titel_artistClick();
    void I_check_albenClick();
    void i_check_spezClick();
    void I_Check_genauClick();
    void I_Check_undClick();
    void I_Check_oderClick();
    void I_Check_alleClick();
    void suchverfahrenanzeige();
    void suchbegriffboxfuellen();
    void Stringgrid1KeyPress(char& key);
    void Stringgrid1KeyDown(int& key, bool shift, bool ctrl);
    void DummybuttonKeyPress(char& key);
    void RestoretimerTimer();
    void getdateilaenge();
    std::string letztersuchbegriff;
    std::string eingabepuffer;
    bool aenderungunterdruecken = false;
    std::unique_ptr<ui::TLabel> count_label;
    std::unique_ptr<ui::TButton> Dummybutton;
    std::unique_ptr<ui::TImage> I_check_titel_artist, I_check_alben, i_check_spez;
    std::unique_ptr<ui::TImage> I_Check_genau, I_Check_und, I_Check_oder, I_Check_alle;
    std::unique_ptr<ui::TImage> I_B_alle;
    std::vector<std::unique_ptr<ui::TLabel>> suchoptionstexte;
    ui::TTimer Suchtimer{500};
    ui::TTimer Restoretimer{100};

    // ---- playback of results (abspielen.cpp)
    void PlayMP3(const std::string& player, const std::string& params, const std::string& mp3,
                 const std::string& indexfile, bool direct);
    // Trims `path`; false when the command stops (a web entry without a
    // local copy).
    bool checktodownload(std::string& path);
    // The result guard: false, after its message, while the list is empty.
    bool ergebnisvorhanden();
    void Abspielen1Click();
    void zuPlaylist1Click();
    void Stringgrid1DblClick();
    void MP3vorhren1Click();
    void allezuPlaylistClick();
    void AllegezeigtenzuPlaylistehinzufgen1Click();
    void B_nextClick();
    void B_prevClick();
    void B_DateiClick();
    std::unique_ptr<ui::TPopupMenu> PopupMenu1;

    // ---- printing and export of the result list (drucken.cpp, exportliste_unit.cpp)
    void MP3ListeDrucken1Click();
    void printlist();
    void MP3Listeexportieren1Click();

    // ---- index rewrite (m3uchange.cpp); removal when newinfo and newpath are
    // blank, else a change whose record comes from the tag editor's texts
    void M3Uchange(const std::string& indexfile, const std::string& mp3path, const std::string& newinfo,
                   const std::string& newpath);

    // ---- the tag editor for the current result row (tageditoraufruf.cpp)
    void MP3Info1Click();

    // ---- copying and moving the results' MP3s (kopieraufruf.cpp)
    void MP3skopieren1Click();
    // Ctrl+K: the current MP3 into FASTCOPY_Ziel.
    void FastcopyExecute();

    // ---- mixer (mixer.cpp): the active player, the cross-fader, the
    // master volume and play/pause of the two player instances
    int volumefaderpos() const; // 0 (knob at the bottom) .. 100 (top)
    int faderpos() const;       // +100 far left (player 1 loudest) .. -100 far right
    // Places the volume knob for the master volume FADER_VOL_AUSSEN.
    void lautstaerkeknopfsetzen();
    // Makes sure both player instances run, starting the missing ones.
    bool multiplayerstart();
    // Sends both players their volumes for the cross-fader position `p`.
    void remotevolume(int p);
    void I_check_Player1Click();
    void I_check_Player2Click();
    void I_FaderMouseDown(int x, int y);
    void I_FaderMouseMove(int x, int y);
    void I_FaderMouseUp(int x, int y);
    void I_FaderClick();
    void I_Fader_hintergrundMouseMove(int x, int y);
    void I_Fader_hintergrundClick();
    void i_volume_faderMouseDown(int x, int y);
    void i_volume_faderMouseMove(int x, int y);
    void i_volume_faderMouseUp(int x, int y);
    void i_volume_faderClick();
    void i_volume_hintergrundMouseMove(int x, int y);
    void i_volume_hintergrundClick();
    void i_b_autofadeMouseDown(int x, int y);
    void i_b_autofadeMouseUp(int x, int y);
    void I_fernsteuerung_P1MouseDown(int x, int y);
    void I_fernsteuerung_P1MouseUp(int x, int y);
    void I_fernsteuerung_P2MouseDown(int x, int y);
    void I_fernsteuerung_P2MouseUp(int x, int y);
    // The players' windows as last found (0: not found).
    int32_t player1handle = 0, player2handle = 0;
    // Stops a running automatic cross-fade.
    bool fadestop = false;

    // ---- player control, local or through the sound server (links/soundserverclient.cpp)
    // Stand-ins for FindWindowA, SendMessageA and ShellExecuteA: local while
    // the sound server is off, a command to Sonbrix_Soundserver while it is
    // on (then -1 when the command failed, and always -1 for the two that
    // get no reply). The tag names the call site in the server's log. A
    // local open's later failure goes to `lateFailure` (see ShellRequest).
    int32_t FindWindow2(std::string_view klasse, std::optional<std::string_view> titel, std::string_view tag);
    int64_t SendMessage2(int32_t handle, uint32_t msg, int32_t wparam, int32_t lparam, std::string_view tag);
    int Shellexecute2(int32_t parent, std::optional<std::string_view> operation, std::optional<std::string_view> file,
                      std::optional<std::string_view> parameters, std::optional<std::string_view> directory,
                      int showcmd, std::string_view tag, std::function<void(int)> lateFailure = {});
    // Sends one command (the fields after the sender name); with `wait` the
    // reply's field 1, else -1. The reply's fields stay in ipcom->daten.
    int doipcom(const std::string& befehl, bool wait);

    // ---- shared text and file helpers (pure; safe on any thread)
    static std::string strupper1(std::string_view s);
    static bool Beinhaltet(std::string_view s, std::string_view part);
    static bool Beinhaltet6(std::string_view s, std::string_view w1, std::string_view w2, std::string_view w3,
                            std::string_view w4, std::string_view w5, std::string_view w6);
    static bool Gleich(std::string_view a, std::string_view b);
    static std::string norm(std::string_view s, bool keepcrlf);
    static std::string specialtrim(std::string_view s);
    static std::string Name(std::string_view path);
    static std::string FilePath2path(std::string_view path);
    static std::string FilePath2file(std::string_view path);
    static bool Fileexists2(std::string_view name);
    static int32_t fileage2(std::string_view name);
    static std::string getfield(std::string_view s, int n);
    static std::string int2Hex(int value, int digits);

    // ---- index creation
    // Title, artist, album, year, genre, comment and track of one file from
    // its ID3v2 tag when that names a title, artist or album, else from its
    // ID3v1 tag; counts the tag used in id3v1anzahl/id3v2anzahl.
    void ReadHeaderall(const std::string& filename, std::string& title, std::string& artist, std::string& album,
                       std::string& year, std::string& genre, std::string& comment, std::string& track);

    // ---- controls of this window that start and stop use
    std::unique_ptr<ui::TLabel> Titellabel;
    std::unique_ptr<ui::TComboBox> Suchbegriffeingabe;
    std::unique_ptr<ui::TComboBox> mp3indexwahl;
    std::unique_ptr<ui::TCheckBox> check_alle;
    std::unique_ptr<ui::TPanel> bittewarten;
    std::unique_ptr<ui::TLabel> bittewartenlabel;
    std::unique_ptr<ui::TImage> I_Kaffeetasse_1;
    std::unique_ptr<ui::TImage> I_Kaffeetasse_2;
    std::unique_ptr<ui::TImage> i_volume_hintergrund;
    std::unique_ptr<ui::TImage> i_volume_fader;
    std::unique_ptr<ui::TStringGrid> Stringgrid1;
    std::unique_ptr<ui::TStringGrid> StringGrid2;
    std::unique_ptr<ui::TStringGrid> backupgrid;

    // The pictures of the skin's buttons and check boxes.
    static constexpr int kSkinPictures = 36;
    std::unique_ptr<ui::TImage> skinbilder[kSkinPictures];
    ui::TImage* checkboxbild_1 = nullptr;
    ui::TImage* checkboxbild_2 = nullptr;

    // ---- the skin and the borderless window (skin.cpp)
    void Farbenzuweisen();
    void zeigeeingabesplash(bool zeigen);
    void FormResize() override;
    // A docked album explorer follows every move (albenexplorer_unit.cpp).
    void FormMove() override;
    // The window's own title bar, borders and backgrounds.
    std::unique_ptr<ui::TImage> I_Eingabetextfarbe, I_LabelTextfarbe, I_Hintergrundfarbe_eingabe, I_Titeltextfarbe;
    std::unique_ptr<ui::TImage> I_Hintergrund, I_Hintergrund_Optionen, I_hintergrund_Player, I_Titelbalken;
    std::unique_ptr<ui::TImage> I_Rand_links, I_Rand_rechts, I_Rand_oben, I_Rand_unten, I_Unterkante_Titelbalken;
    std::unique_ptr<ui::TImage> I_groesseveraendern;
    // Picture buttons.
    std::unique_ptr<ui::TImage> I_B_M, I_B_X, I_B_laden, I_B_erst, I_B_spezial, I_B_Prev, I_B_Datei, I_B_next;
    std::unique_ptr<ui::TImage> I_B_info, I_B_einstellungen, I_B_alben, I_b_sort, I_b_zusatz, I_B_Size;
    // The player panel's images (the mixer drives them).
    std::unique_ptr<ui::TImage> I_Fader_hintergrund, I_Fader, I_check_Player1, I_check_Player2, i_b_autofade;
    std::unique_ptr<ui::TImage> I_fernsteuerung_P1, I_fernsteuerung_P2;
    std::unique_ptr<ui::TImage> laeuft; // busy mark of the background reader
    // The input picture over the empty result list.
    std::unique_ptr<ui::TPanel> Eingabesplash;
    std::unique_ptr<ui::TImage> i_eingabesplash;
    // Labels in the skin's label colour (3 to 9 are the search options' captions).
    std::unique_ptr<ui::TLabel> Label_text1, Label_text2, Label_text10, Label_text11, label_text12;

    ui::TTimer starttimer{1};
    ui::TTimer Starttimer_einfuehrung{1};
    ui::TTimer Starttimer_debug{1};
    ui::TTimer Starttimer_feedback{1};
    ui::TTimer Mainformenabledtimer{100};
    ui::TTimer sofortBeendentimer{100};

    void skinladen();

    // ---- information, help and memory windows (app/info.cpp)
    void B_InfoClick();
    void HilfeExecute();   // F1
    void MeminfoExecute(); // Ctrl+M

    // ---- used by the album explorer
    // Resets the busy pictures' clock and state before a long loop.
    void Kaffeeanimationstart();
    // The close button's normal or pressed picture of the picture store.
    ui::TImage& schliessbild(bool gedrueckt);

    // ---- sorting, marking and play length (app/sortieren.cpp)
    std::unique_ptr<ui::TPanel> sortwahlmenue;
    std::unique_ptr<ui::TListBox> sortwahlbox;
    std::unique_ptr<ui::TRadioButton> aufsteigend, absteigend;
    ui::TTimer sortwahlclosetimer{3000};
    void sortieren(int key, bool aufsteigend);
    void I_b_sortMouseUp(int x, int y);
    void sortwahlboxClick();
    void sortwahlboxMouseMove();
    void sortwahlclosetimerTimer();
    void sortwahlmenueKeyPress(char& key);
    void sortmenuezu();
    void Stringgrid1Click();
    void Markieren1Click();
    void allemarkieren1Click();
    void Spiellngeausrechnen1Click();
    // The sum of the play lengths of the listed rows; empty when refused.
    void gesamtlaenge(std::string& s);

    // ---- the current entry's folder in the file manager, and deleting the
    // current entry's file through the deletion dialog (ergebnisbefehle.cpp)
    void Verzeichnis1Click();
    void MP3lschen1Click();

private:
    // Wires the player panel's images to the mixer (mixer.cpp).
    void mixerelementeanlegen();
    // The help and memory shortcuts (app/info.cpp).
    void infoelementeanlegen();
    void mixerauffrischen();
    void mixerlautstaerken();
    void fernsteuerungMouseUp(int player, int x, int y);
    // The main window was closed while one of the mixer's loops ran.
    bool mixerbeendet(bool warsichtbar) const;
    bool faderzug_ = false, volumezug_ = false;
    int faderzugX_ = 0, volumezugY_ = 0, faderspurX_ = 0, volumespurY_ = 0;
    bool spielerstartlaeuft_ = false;
    // Places the search's controls and wires their handlers.
    void suchelementeanlegen();
    // Makes the skin's images and wires the picture buttons (skin.cpp).
    void skinelementeanlegen();
    // Places everything by the window's size.
    void skinlayout();
    bool verschieben_ = false, groesseaendern_ = false;
    int druckX_ = 0, druckY_ = 0;
    enum class Suchanlass { Enter, Timer };
    void suchsequenz(Suchanlass anlass);
    // Searches for `text` as the settings ask: with search-while-typing the
    // change handling arms the delay, otherwise Enter searches at once;
    // `sofort` searches at once either way. The album explorer and the
    // terminal hand their choice over through it.
    void suchenach(const std::string& text, bool sofort = false);
    friend class TAlbenExplorer;
    friend class Tremoteunit;
    // The pop-up menu's play entries, the double click and the play keys.
    void abspielelementeanlegen();

    void sortierelementeanlegen();
    void ergebnisbefehleanlegen();
    void zeileabspielen();
    void eintragentfernen(const std::string& indexfile, const std::string& mp3);
    bool allegezeigtenanfordern_ = false;
    std::unordered_set<std::string> gruppenschluessel_; // folded mp3gruppenliste
    int kaffeezustand_ = 1;
    int64_t kaffeezeit_ = 0;
    int64_t splashstart_ = 0;
    // The stop has run: a later close (a signal while the program ends)
    // neither saves nor stops again.
    bool gestoppt_ = false;
};

extern TMainform* Mainform;

// The path with the prefix `from` replaced by `to` (both trimmed, ASCII
// letters compared without case); unchanged unless all three are given and
// the path is longer than the prefix.
std::string pathconvert(std::string_view path, std::string_view from, std::string_view to);
