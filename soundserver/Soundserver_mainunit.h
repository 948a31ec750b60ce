#pragma once
// Soundserver_mainunit: the sound server's one window. It listens on the
// port of its port field and, tick by tick, carries out the main program's
// requests on this computer: find a window, send it a message, open a file.
#include "platform/heldfiles.h"
#include "ui/form.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TButton;
class TEdit;
class TImage;
class TLabel;
class TListBox;
class TMemo;
class TSpinEdit;
class TStatusBar;
class TTimer;
} // namespace ui

namespace soundserver {

inline const std::string version = "1.00";
inline const std::string designCaption = "Sonbrix Soundserver";
constexpr int compactHeight = 155;
constexpr int fullHeight = 380;
// The hidden key sequence on the "Debug" button that toggles the verbose log.
inline const std::string verboseKeys = "VERBO";

// The name that ShellExecute's results of 32 or less are logged with.
std::string shellexecuteFehlername(int result);
// A field read as a signed 32-bit decimal number. `valid` false: not one;
// the reading is then the number its leading digits give (0 when they give
// none or do not fit 32 bits).
int32_t feldAlsZahl(const std::string& field, bool& valid);

} // namespace soundserver

class TMainform : public ui::TForm {
public:
    TMainform();
    ~TMainform() override;

    std::unique_ptr<ui::TImage> Image3;
    std::unique_ptr<ui::TLabel> plabel;
    std::unique_ptr<ui::TLabel> Label3;
    std::unique_ptr<ui::TSpinEdit> port;
    std::unique_ptr<ui::TLabel> clientlabel;
    std::unique_ptr<ui::TButton> Hilfe;
    std::unique_ptr<ui::TButton> debug;
    std::unique_ptr<ui::TMemo> hilfe_Memo;
    std::unique_ptr<ui::TListBox> debug_liste;
    // The access view: the players that open requests may start, and the
    // connections and commands that were turned away.
    std::unique_ptr<ui::TButton> Zugriff;
    std::unique_ptr<ui::TLabel> playerlabel;
    std::unique_ptr<ui::TListBox> player_liste;
    std::unique_ptr<ui::TEdit> player_edit;
    std::unique_ptr<ui::TButton> player_hinzu;
    std::unique_ptr<ui::TButton> player_entfernen;
    std::unique_ptr<ui::TLabel> abgelehntlabel;
    std::unique_ptr<ui::TListBox> abgelehnt_liste;
    std::unique_ptr<ui::TStatusBar> StatusBar1;
    std::unique_ptr<ui::TTimer> Starttimer;
    std::unique_ptr<ui::TTimer> arbeitstimer;

    void FormCreate();
    void StarttimerTimer();
    void arbeitstimerTimer();
    void portChange();
    void HilfeClick();
    void debugClick();
    void debugKeyPress(char& key);
    void StatusBar1MouseMove();
    void debug_listeClick();
    void ZugriffClick();
    void player_hinzuClick();
    void player_entfernenClick();

    void startup();
    void RUNSERVER();
    // Date of the program file, 1980-01-01 when it cannot be read.
    std::string Fileage2(const std::string& path);
    void log(const std::string& message);
    // Logged, and kept with its time in the list of refusals, which no view
    // change empties.
    void abweisen(const std::string& message);

    // The settings file with the list of players (in the server's folder).
    std::string einstellungsdatei;
    // Reads the list of players from the settings file into the window.
    void playerlisteLaden();
    const std::vector<std::string>& player() const { return player_; }

    // Refusals kept; older ones give way.
    static constexpr int kAbgelehntMax = 500;

    bool verbose() const { return verbose_; }

private:
    void toggleHeight();
    void placeStatusBar();
    void command(int n);
    void zugriffZeigen(bool on);
    void playerlisteSpeichern(std::vector<std::string> neu);

    std::vector<std::string> player_;
    // The music files handed to the desktop's opener, held open for it.
    plat::HeldFiles gehalten_;

    int aktivitaet_ = 0;
    bool verbose_ = false;
    int tastenposition_ = 0;
};

extern TMainform* Mainform;
