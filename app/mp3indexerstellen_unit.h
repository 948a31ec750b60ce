#pragma once
// Index creation: turns the MP3 files that the directory chooser listed into
// an index pair in the "\Playlists" folder, with display names from the file
// names or the tags, and with or without the complete information record.
// The web variant writes addresses under a web server's root instead of
// paths.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>
#include <string>
#include <vector>

// Files whose display data came from an ID3v1 tag (or from none) and from
// an ID3v2 tag; zeroed at the start of each creation.
extern int id3v1anzahl;
extern int id3v2anzahl;

class Tmp3indexerstellen : public ui::TForm {
public:
    Tmp3indexerstellen();

    // Proposes the name, empties the lists and shows the window.
    void anzeigen(bool modal);
    // How a creation ended: the new pair complete and in place; run to its
    // end with no file to enter (nothing written, the message says so); or
    // refused, aborted or failed (the old pair then stays).
    enum class Ende { Geschrieben, OhneEintrag, Abgebrochen };
    // Writes the index from the lists and options; `interactive` false asks
    // no overwrite question (the automatic update).
    Ende doerstellen(bool interactive);

    void hinzufuegenClick();
    void erstellenClick();
    void EinstellungenClick();
    void web_mp3indexClick();
    void alles_eintragenClick();
    void FormClose() override;

    std::unique_ptr<ui::TLabel> indexnamelabel;
    std::unique_ptr<ui::TEdit> indexname;
    std::unique_ptr<ui::TPanel> namensbox, artbox;
    std::unique_ptr<ui::TRadioButton> use_datei_check, use_id3_check;
    std::unique_ptr<ui::TCheckBox> alles_eintragen;
    std::unique_ptr<ui::TRadioButton> Norm_mp3index, web_mp3index;
    std::unique_ptr<ui::TButton> Einstellungen;
    // The folders read (shown) and, below the "#EXTM3U" header row, one
    // file path per row (hidden); the directory chooser fills both.
    std::unique_ptr<ui::TStringGrid> StringGrid1 = std::make_unique<ui::TStringGrid>(1, 1);
    std::unique_ptr<ui::TStringGrid> StringGrid2 = std::make_unique<ui::TStringGrid>(1, 1);
    // What the chooser's walks passed over (names without a Windows form),
    // for the status log and the end message.
    std::vector<std::string> uebergangen;
    std::unique_ptr<ui::TLabel> Dateicountlabel;
    std::unique_ptr<ui::TButton> hinzufuegen, erstellen;

private:
    // The web checks of a creation; false ends it.
    bool webpruefen();
};

extern Tmp3indexerstellen* mp3indexerstellen;

namespace indexerstellung {
// Seconds of a length text "m:ss": the digits before the first colon are
// the minutes, those after it the seconds; other characters are ignored.
int sekunden(std::string_view laenge);
// The leading number of a trimmed track text ("7/12" gives 7), 0 without.
int fuehrendezahl(std::string_view s);
// The web address of a file path: `adresse` + the path behind as many
// characters as `webroot` has, backslashes turned into slashes; with
// `platzhalter` the scheme is followed by the access-data placeholders.
std::string webadresse(std::string_view pfad, std::string_view webroot, std::string_view adresse, bool platzhalter);
} // namespace indexerstellung
