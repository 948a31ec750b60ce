#pragma once
// The tag editor: shows and edits the ID3v1 and ID3v2 tags, the rating and
// the group of one MP3 of the result list, shows its frame header and file
// date, renames the file, and after a save updates the result row and the
// index pair. Unshown, it is the reader of all information of one file:
// loeschen, laden, then read the controls.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"
#include "ui/trackbar.h"

// The editor's module declares the process-wide tag objects id3tag and id3v2tag.
#include "mp3info/tagobjects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TFrameheaderinfo;

namespace Tageditor_unit {
// The full path of the file shown; a rename changes it.
extern std::string editordatei;
// Anything in the window was changed since the last load.
extern bool geaendert;
} // namespace Tageditor_unit

// The choices of both genre boxes: an empty entry, then the 126 names of the
// ID3v1 genre table and 22 names of Winamp's extended list, in alphabetical
// order without regard to case.
const std::vector<std::string>& tageditorgenres();

class TTageditor : public ui::TForm {
public:
    TTageditor();
    ~TTageditor() override;

    // ---- ID3v1
    std::unique_ptr<ui::TPanel> ID3v1box;
    std::unique_ptr<ui::TEdit> id3v1titel, id3v1artist, id3v1album, id3v1jahr, id3v1track, id3v1kommentar;
    std::unique_ptr<ui::TComboBox> ID3v1typ;

    // ---- ID3v2
    std::unique_ptr<ui::TPanel> ID3v2box;
    std::unique_ptr<ui::TEdit> id3v2titel, id3v2artist, id3v2album, id3v2jahr, id3v2track;
    std::unique_ptr<ui::TComboBox> id3v2typ;
    std::unique_ptr<ui::TMemo> id3v2kommentar;
    std::unique_ptr<ui::TEdit> Id3v2composer, ID3v2origartist, ID3v2copyright, id3v2url, id3v2encodedvon;

    // ---- rating and group; the cover over the track bar marks an unrated file
    std::unique_ptr<ui::TPanel> Wertungbox;
    std::unique_ptr<ui::TTrackBar> mp3wertung;
    std::unique_ptr<ui::TGauge> dummy_mp3wertung;
    std::unique_ptr<ui::TComboBox> mp3gruppe;

    // ---- the "MP3 Infobox" group
    std::unique_ptr<ui::TPanel> MP3Infobox;
    std::unique_ptr<ui::TLabel> framesync, MPEGAudioversion, Layer, CRC, Bitrate, samplingrate, padded, privat,
        mode, extension, copyright, original, emphasis, Laenge, headerposition;
    std::unique_ptr<ui::TLabel> Dateidatum;

    // ---- the file
    std::unique_ptr<ui::TPanel> Dateibox;
    std::unique_ptr<ui::TLabel> name;        // the path, scrolled when long
    std::unique_ptr<ui::TLabel> fortschritt; // "12/345"

    // ---- the save panel
    std::unique_ptr<ui::TPanel> speichermsg;
    std::unique_ptr<ui::TLabel> savemessage;

    // ---- buttons
    std::unique_ptr<ui::TButton> Ok, Abbruch, loescheID3v1, loescheID3v2, ID3v1ID3v2, ID3v2ID3v1, dateinameid3v1,
        aendern, tauschen, SpeedButton1, prev, next;

    ui::TTimer scrolltimer{250};
    ui::TTimer Inforestarttimer{25};

    // Fills the window for the file and shows it modally.
    void anzeigen(const std::string& path, int index, int count);
    // Reads header, tags, rating and group into the controls.
    void laden(const std::string& path, bool showerrors);
    // Writes the controls to the file's tags.
    bool speichern(const std::string& path);
    // Clears the ID3v1 controls, the ID3v2 controls with rating and group,
    // the header labels with the file date; always hides the save panel.
    void loeschen(bool clearv1, bool clearv2, bool clearinfo);

    // Locates and decodes the first frame header of `path` into the labels;
    // false only when the file cannot be examined.
    bool getframeheader(const std::string& path);
    // Copies decoded texts into the labels.
    void zeigeframeheader(const TFrameheaderinfo& info);

    // Artist before the first "-", title after it without further "-".
    static void name2titelartist(std::string_view s, std::string& artist, std::string& title);
    void showsavemessage(std::string_view text);
    // The file counts as rated: the cover over the track bar is hidden.
    bool bewertet() const { return !dummy_mp3wertung->visible(); }
    // The display name a save gives the result row and the index entry.
    std::string anzeigename() const;
    // The group text as the rating frame stores it.
    std::string gruppe() const;

    // ---- event handlers
    void OkClick();
    void AbbruchClick();
    void loescheID3v1Click();
    void loescheID3v2Click();
    void ID3v1ID3v2Click();
    void ID3v2ID3v1Click();
    void dateinameid3v1Click();
    void aendernClick();
    void tauschenClick();
    void SpeedButton1Click();
    void prevClick();
    void nextClick();
    void scrolltimerTimer();
    void InforestarttimerTimer();
    void globchange();
    void mp3wertungChange();
    void mp3gruppeChange();

private:
    // What the last load showed of the ID3v2 tag: a save writes anew only
    // the fields whose controls differ from it, and hands the others to the
    // writer as they were read, so their frames stay as they were.
    struct Geladen {
        bool gueltig = false;
        TID3v2Tag tag;
        std::string texte[13]; // the controls' texts, in the order of the tag's fields
        bool bewertet = false;
        int wertung = 1;
        std::string gruppe;
    } geladen_;
    // The ID3v2 controls' texts in the order of TID3v2Tag's fields (the
    // memo's lines joined by CR LF; the rating frame's place empty).
    void v2texte(std::string (&texte)[13]) const;
    // The fixed captions of the boxes and of the header rows.
    std::vector<std::unique_ptr<ui::TLabel>> beschriftungen_;
    ui::TLabel* beschriftung(QWidget* parent, const char* text, int x, int y, int w = 80);
    // OK's work; false when the save failed and the window stays open.
    bool okausfuehren();
    void blaettern(int schritt);
    void zeigepfad(const std::string& path);
};

// Reports a header reading that failed on an I/O error: into the status
// window's log while it is shown, else in a warning.
void meldeheaderfehler(const std::string& path, const std::string& fehler);

extern TTageditor* Tageditor;
