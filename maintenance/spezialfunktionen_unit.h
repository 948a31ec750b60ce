#pragma once
// The special-functions window: the maintenance tools of the collection on
// six pages, the folders they work on, the hidden working lists they share,
// and the frame every tool's start button follows.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTabWidget;
namespace sortierung {
class Vormerkliste;
struct Sortierart;
} // namespace sortierung

// The position of the next finding the review shows, and whether it steps
// back; set by the searches, read and moved by the review.
extern int pruefposition;
extern bool zurueckblaettern;

// The window's page control: pages by position, the first one is 0.
class TSpezialPager : public ui::TControl {
public:
    explicit TSpezialPager(QWidget* parent);
    QWidget* addPage(std::string_view objectName, std::string_view caption);
    int pageCount() const;
    QWidget* page(int i) const;
    std::string pageCaption(int i) const;
    int activePageIndex() const;
    void setActivePageIndex(int i);
    QWidget* activePage() const;
    // The width that shows every tab in one row.
    int tabsWidth() const;

private:
    QTabWidget* t_;
};

class Tspezialfunktionen : public ui::TForm {
public:
    Tspezialfunktionen();

    // ---- the lists
    // The folders to process (shown); the working set, one MP3 per row with
    // its path in column 0 and column 1 free for the running tool (hidden);
    // the findings of the two searches (hidden).
    std::unique_ptr<ui::TStringGrid> StringGrid1 = std::make_unique<ui::TStringGrid>(1, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid2 = std::make_unique<ui::TStringGrid>(2, 1);
    // What the chooser's walks passed over (names without a Windows form),
    // named in each run's status log and in the end message.
    std::vector<std::string> uebergangen;
    std::unique_ptr<ui::TStringGrid> StringGrid3 = std::make_unique<ui::TStringGrid>(6, 1);
    // The sorts' pending moves: group folder, waiting file, its destination
    // (hidden).
    std::unique_ptr<ui::TStringGrid> Memorylist = std::make_unique<ui::TStringGrid>(3, 1);

    // ---- beside the pages
    std::unique_ptr<ui::TButton> hinzufuegen;
    std::unique_ptr<ui::TLabel> Dateicountlabel;
    std::unique_ptr<ui::TLabel> Label7;
    std::unique_ptr<ui::TButton> Speichern, Laden;
    std::unique_ptr<ui::TLabel> geladenekonfig;

    // Group captions and the pages' explanatory lines.
    std::vector<std::unique_ptr<ui::TLabel>> beschriftungen;

    // ---- the pages, in this order
    std::unique_ptr<TSpezialPager> Spezialfunktionenpager;
    QWidget* doppelte_suchen = nullptr;
    QWidget* gleiche_Dateigroessen = nullptr;
    QWidget* sortieren_ID3 = nullptr;
    QWidget* sortieren_Dateiname = nullptr;
    QWidget* Eintragen_id3 = nullptr;
    QWidget* TabSheet1 = nullptr;

    // "Doppelte finden"
    std::unique_ptr<ui::TCheckBox> Automatik, loeschlaufw;
    std::unique_ptr<ui::TMemo> loeschlaufwerke;
    std::unique_ptr<ui::TButton> verz_hinzufuegen, memo_clear;
    std::unique_ptr<ui::TLabel> label_lp;
    std::unique_ptr<ui::TButton> optionen1, einschraenkungen;
    std::unique_ptr<ui::TButton> undolast, Betrachten, delete_d;
    std::unique_ptr<ui::TButton> doppeltefinden_start;

    // "Dateigrößen vergleichen"
    std::unique_ptr<ui::TCheckBox> inhaltpruefen;
    std::unique_ptr<ui::TButton> dateigroessenvergleichen_start;

    // "MP3s sortieren (ID3-Tags)"
    std::unique_ptr<ui::TComboBox> ID3_sort;
    std::unique_ptr<ui::TCheckBox> usequell_check1;
    std::unique_ptr<ui::TEdit> zielverzeingabe_1;
    std::unique_ptr<ui::TButton> nachalbensortieren_start;

    // "MP3s sortieren (Dateinamen)"
    std::unique_ptr<ui::TEdit> trennzeichen1, trennzeichen2, trennzeichen3, trennzeichen4;
    std::unique_ptr<ui::TEdit> mindestanzzeichen;
    std::unique_ptr<ui::TCheckBox> usequell_check2;
    std::unique_ptr<ui::TEdit> zielverzeingabe_2;
    std::unique_ptr<ui::TButton> nachdateinamenvergleichen_start;

    // "ID3 Nachtragen"
    std::unique_ptr<ui::TComboBox> wahl1, wahl2, wahl3, wahl4, wahlsonst;
    std::unique_ptr<ui::TEdit> Separator1, separator2, separator3;
    std::unique_ptr<ui::TCheckBox> ueberschreiben, id3v2erstellen, id3v2loeschen;
    std::unique_ptr<ui::TButton> id3nachtragen_start;

    // "Dateinamen Nachtragen"
    std::unique_ptr<ui::TEdit> n_pretext;
    std::unique_ptr<ui::TComboBox> n_wahl1, n_wahl2, n_wahl3, n_wahl4;
    std::unique_ptr<ui::TEdit> n_separator1, n_separator2, n_separator3;
    std::unique_ptr<ui::TCheckBox> auch_wenn_nicht_alle, nur_dateinamensrep;
    std::unique_ptr<ui::TEdit> nur_dateinamensrep_zeichen;
    std::unique_ptr<ui::TButton> dateinamennachtragen_start;

    // ---- the window (spezialfunktionen_unit.cpp)
    void hinzufuegenClick();
    void StringGrid1DblClick();
    // The reset of the controls that opening the window performs.
    void zuruecksetzen();

    // ---- the frame of every start handler (spezialfunktionen_unit.cpp)
    // The confirmations of the tools.
    static const std::string kFrageLang;  // duplicate and equal-size search, both sorts
    static const std::string kFrageKurz;  // tags from names, names from tags
    // Steps 1 to 4: the snapshot, the folder check, the tool's own checks
    // (`pruefen` answers false after its own message), the confirmation
    // `frage`, what the tool asks after it (`nachBestaetigung`), and
    // closing this window. False: the tool ends here.
    bool startvorbereiten(const std::string& frage, const std::function<bool()>& pruefen = {},
                          const std::function<void()>& nachBestaetigung = {});
    // Step 5, one pass under the status window: caption and action text,
    // then `jedeDatei` once per row of StringGrid2 after `pos` (row, count,
    // path, expmode) let it through; `closeframe` at the end of the pass.
    // A `jedeDatei` that answers false ends the pass early; what follows is
    // the tool's to decide. False when the user closed the status window:
    // the lists are freed and the tool ends at once, silently.
    bool durchlauf(std::string_view caption, std::string_view aktion, bool expmode,
                   const std::function<bool(int row, const std::string& path)>& jedeDatei);
    // A working-set file whose host name has no Windows form: the listing
    // shows a "?" for what it lacks, and no call of the platform finds it.
    // The tools take it for a file they could not read, not a vanished one.
    static bool nameNichtLesbar(std::string_view path);
    // The abort: every working list emptied.
    void abbrechen();
    // Step 6 of the sort and tag tools: lists freed, "Fertig !".
    void fertig();
    // Step 6 of the two searches: the review starts at the first finding.
    void pruefungstarten();

    // ---- option files (optionsdateien.cpp)
    void dosavekonfig(const std::string& filename);
    void SpeichernClick();
    void LadenClick();
    // Applies one option file, after the window's reset.
    void konfigladen(const std::string& filename);
    // The option set as the file holds it.
    std::string konfigtext() const;

    // ---- duplicate search (doppeltesuche.cpp)
    void doppeltefinden_startClick();
    static double vergl1(std::string_view s1, std::string_view s2, bool ordered);
    static bool Plausibel1(std::string_view s1, std::string_view s2);
    static bool Plausibel2(std::string_view s1, std::string_view s2);
    void optionen1Click();
    void einschraenkungenClick();
    void AutomatikClick();
    void loeschlaufwClick();

    // ---- rules of the other pages' controls (spezialfunktionen_unit.cpp)
    void inhaltpruefenClick();
    void usequell_check1Click();
    void usequell_check2Click();
    void wahl2Change();
    void wahl3Change();
    void wahl4Change();
    void n_wahl2Change();
    void n_wahl3Change();
    void n_wahl4Change();
    void id3v2erstellenClick();
    void id3v2loeschenClick();

    // ---- the tools of the other pages, each in the tool's own file
    // Equal-size search (gleichegroessen.cpp).
    void dateigroessenvergleichen_startClick();
    // Sorting into folders (sortierenspezial.cpp).
    void nachalbensortieren_startClick();
    void nachdateinamenvergleichen_startClick();
    void liste_loeschen();
    void liste_merken(const std::string& key, const std::string& source, const std::string& destination);
    bool liste_pruefen(const std::string& key);
    void liste_verschieben(const std::string& key);
    static std::string str2verzeichnis(std::string_view s);
    // Tags from file names (id3nachtragen.cpp).
    void id3nachtragen_startClick();
    void dateinamezerlegen(const std::string& name, std::string& artist, std::string& titel, std::string& album,
                           std::string& kommentar, std::string& tracknr);
    // File names from tags (dateinamennachtragen.cpp).
    void dateinamennachtragen_startClick();
    // The preferred-deletion list and the last run's journal (loeschlisteaufrufe.cpp).
    void verz_hinzufuegenClick();
    void memo_clearClick();
    void loeschlaufwerkeDblClick();
    void undolastClick();
    void delete_dClick();
    void BetrachtenClick();

private:
    // The pending-move list over Memorylist, with its index of keys.
    std::shared_ptr<sortierung::Vormerkliste> vormerkliste_;
    sortierung::Vormerkliste& vormerkliste();
    // The loop of both sorts over the working set: `schluessel` gives a
    // file's cleaned key; the run ends with "Fertig !" unless aborted.
    void sortierlauf(const std::string& crumb, const std::string& aktion, bool quelle, const std::string& ziel,
                     const sortierung::Sortierart& art,
                     const std::function<std::string(const std::string&)>& schluessel);
    // Writes the option file; `ersetzfehler` is the warning when the old
    // file cannot be replaced (it then stays as it was). A file that cannot
    // be written raises an error that ends the calling handler.
    void konfigschreiben(const std::string& filename, const std::string& ersetzfehler);
    // The choice rule of list k (2 to 4) of one row of lists and separators.
    static void wahlregel(int k, ui::TComboBox* const (&listen)[4], ui::TEdit* const (&trenner)[3]);
};

extern Tspezialfunktionen* spezialfunktionen;

// Used by the duplicate search's second plausibility test.
std::string endmarkenentfernen(std::string_view t);
