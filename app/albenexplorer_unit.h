#pragma once
// The album explorer: a small borderless window docked to the right edge of
// the main window. It lists the albums of the loaded index whose names hold
// a search text, with their entry counts, and hands a chosen album to the
// main window's album search.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/popupmenu.h"
#include "ui/timer.h"

#include <memory>
#include <string>

class TAlbenExplorer : public ui::TForm {
public:
    TAlbenExplorer();
    ~TAlbenExplorer() override;

    static constexpr int kOffenbreite = 245;
    static constexpr int kMindestbreite = 245;
    static constexpr int kMindesthoehe = 150;
    static constexpr int kFangweite = 15;

    // Takes the skin, docks, slides the window open and focuses the search text.
    void anzeigen();
    // Copies pictures and colours from the main window's skin.
    void setskin();
    // Moves to the docking position; with `dock` also the open width and the
    // main window's height.
    void setposition(bool dock);
    // Fits grid, search text and column 0 to the window width.
    void setgrid();
    void albumsuchen();
    void sortieren(bool aufsteigend);
    // Runs the main window's exact album search for `album`.
    void albumwaehlen(const std::string& album);

    void suchbegriffeingabeChange();
    void SuchtimerTimer();
    void suchbegriffeingabeKeyPress(char& key);
    void ergebnissgridDblClick();
    void ergebnissgridKeyPress(char& key);
    void MP3sZeigen1Click();
    void I_TitelbalkenMouseDown(int x, int y);
    void I_TitelbalkenMouseMove(int x, int y);
    void I_TitelbalkenMouseUp(int x, int y);
    void I_groesseveraendernMouseDown(int x, int y);
    void I_groesseveraendernMouseMove(int x, int y);
    void I_groesseveraendernMouseUp(int x, int y);
    void I_B_XMouseDown(int x, int y);
    void I_B_XMouseUp(int x, int y);
    bool FormCloseQuery() override;
    void FormResize() override;

    // The window sits at the docking position and follows the main window.
    bool angedockt() const { return angedockt_; }

    std::unique_ptr<ui::TImage> I_hintergrund, I_Rand_oben, I_rand_unten, I_rand_links, I_Rand_rechts;
    std::unique_ptr<ui::TImage> I_Titelbalken, I_Unterkante_Titelbalken, Logo, I_B_X, I_groesseveraendern;
    std::unique_ptr<ui::TLabel> Titellabel, Label_text1, count_label;
    std::unique_ptr<ui::TEdit> suchbegriffeingabe;
    std::unique_ptr<ui::TStringGrid> ergebnissgrid;
    std::unique_ptr<ui::TPopupMenu> Albenmenue;
    int MP3sZeigen1 = 0; // the menu item's position in Albenmenue
    ui::TTimer Suchtimer{500};

private:
    // Places what hangs on the window's edges.
    void layout();
    void schieben(int breite);
    bool angedockt_ = false;
    bool verschieben_ = false, groesseaendern_ = false;
    int greifX_ = 0, greifY_ = 0;
};

extern TAlbenExplorer* AlbenExplorer;
