// The tag editor window: its controls, clearing, loading and saving. The
// handlers of its buttons are in tageditor_befehle_window.cpp.
#include "mp3info/tageditor_unit.h"

#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "mp3info/frameheader.h"
#include "mp3info/mp3read.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

#include <algorithm>

// Starts null; nothing in this file sets it.
TTageditor* Tageditor = nullptr;

namespace Tageditor_unit {
// anzeigen sets it before clearing and loading. The tag removal in speichern and the fallback name
// in anzeigename read it rather than a parameter, so both refer to the file last shown.
std::string editordatei;
// anzeigen sets it to false only after laden has filled the controls, so anything the filling
// itself does to it is discarded.
bool geaendert = false;
} // namespace Tageditor_unit

using namespace Tageditor_unit;

namespace {

namespace txt = plat::text;

// A cleared edit holds one blank.
constexpr std::string_view kLeer = " ";

// speichern uses it to decide whether the ID3v1 controls hold anything; a cleared edit's single
// blank has to count as empty here.
bool leer(std::string_view s) { return txt::blankOnly(s); }

// Without a status window the progress texts go nowhere, and loading still works.
void setaktion(const std::string& text) {
    if (statusframe) statusframe->setaktion(text);
}

// Chooses between a line in the status window's log and a warning dialog for errors.
bool statusSichtbar() { return statusframe && statusframe->isVisible(); }

using ui::warnung;

// Every edit is 22 high; the limits passed in cap typing: 30 for ID3v1 texts, 4 for a year, 2 for
// a track, 250 for ID3v2 texts.
std::unique_ptr<ui::TEdit> feld(QWidget* parent, int x, int y, int w, int limit) {
    auto e = std::make_unique<ui::TEdit>(parent);
    e->setBounds(x, y, w, 22);
    e->setMaxLength(limit);
    return e;
}

} // namespace

// Built on the first call by the static initialiser and shared from then on; both genre boxes and
// the genre matching in laden use this same vector.
const std::vector<std::string>& tageditorgenres() {
    static const std::vector<std::string> genres = [] {
        // The +1 treats id3maxgenre as an inclusive last index.
        std::vector<std::string> v(id3genres, id3genres + id3maxgenre + 1);
        // Winamp's genres 126 to 147, which the ID3v1 table does not know;
        // its genre 133 bears a name unfit to show and is "Afro-Punk" here.
        for (const char* g : {"Goa", "Drum & Base", "Club-House", "Hardcore", "Terror", "Indie", "BritPop",
                              "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta", "Heavy Metal", "Black Metal",
                              "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
                              "Thrash Metal", "Anime", "JPop", "Synthpop"})
            v.emplace_back(g);
        // The comparison uses ASCII capitals, so "Beat" and "BritPop" sort as "BEAT" < "BRITPOP";
        // being stable, it keeps names that differ only in case in the order they were added.
        std::stable_sort(v.begin(), v.end(),
                         [](const std::string& a, const std::string& b) {
                             return txt::upperAscii(a) < txt::upperAscii(b);
                         });
        // The empty entry is inserted after sorting so that it stays at index 0. loeschen selects
        // that index for ID3v1, and laden falls back to it when no genre matches.
        v.insert(v.begin(), std::string());
        return v;
    }();
    return genres;
}

// The label is owned by beschriftungen_ for the form's lifetime; the returned pointer is only
// borrowed. The +3 sets the caption level with the text of a 22-high edit at the same y.
ui::TLabel* TTageditor::beschriftung(QWidget* parent, const char* text, int x, int y, int w) {
    auto& l = beschriftungen_.emplace_back(std::make_unique<ui::TLabel>(parent, text));
    l->setBounds(x, y + 3, w, 18);
    return l.get();
}

TTageditor::TTageditor() : ui::TForm("Tageditor", "MP3 Info - ID3v1-, ID3v2-TAG-Editor") {
    resize(972, 532);
    // Its controls stand at fixed places: the window keeps its size, and the
    // window manager offers neither maximising nor resizing.
    ui::setFixedSingleBorder(*this);
    // No place of its own: it opens over the main window.
    setCentredOnMainWindow(true);

    // ---- ID3v1
    ID3v1box = std::make_unique<ui::TPanel>(this, "");
    ID3v1box->setBounds(8, 8, 312, 262);
    {
        QWidget* b = ID3v1box->widget();
        beschriftung(b, "ID3v1-TAG", 8, 2, 200);
        beschriftung(b, "Titel:", 8, 26);
        id3v1titel = feld(b, 90, 26, 212, 30);
        beschriftung(b, "Artist:", 8, 52);
        id3v1artist = feld(b, 90, 52, 212, 30);
        beschriftung(b, "Album:", 8, 78);
        id3v1album = feld(b, 90, 78, 212, 30);
        beschriftung(b, "Jahr:", 8, 104);
        id3v1jahr = feld(b, 90, 104, 50, 4);
        beschriftung(b, "Track:", 160, 104, 50);
        id3v1track = feld(b, 212, 104, 36, 2);
        beschriftung(b, "Genre:", 8, 130);
        ID3v1typ = std::make_unique<ui::TComboBox>(b, false);
        ID3v1typ->setBounds(90, 130, 212, 22);
        beschriftung(b, "Kommentar:", 8, 156);
        id3v1kommentar = feld(b, 90, 156, 212, 30);
        tauschen = std::make_unique<ui::TButton>(b, "Titel <-> Artist");
        tauschen->setBounds(8, 190, 140, 26);
        dateinameid3v1 = std::make_unique<ui::TButton>(b, "Dateiname => ID3");
        dateinameid3v1->setBounds(156, 190, 146, 26);
        loescheID3v1 = std::make_unique<ui::TButton>(b, "ID3v1-TAG l\xF6schen");
        loescheID3v1->setBounds(8, 224, 294, 26);
    }

    // ---- copying between the tags
    ID3v1ID3v2 = std::make_unique<ui::TButton>(this, "ID3v1 => ID3v2");
    ID3v1ID3v2->setBounds(8, 278, 150, 26);
    ID3v2ID3v1 = std::make_unique<ui::TButton>(this, "ID3v1 <= ID3v2");
    ID3v2ID3v1->setBounds(170, 278, 150, 26);

    // ---- rating and group
    Wertungbox = std::make_unique<ui::TPanel>(this, "");
    Wertungbox->setBounds(8, 312, 312, 118);
    {
        QWidget* b = Wertungbox->widget();
        beschriftung(b, "Wertung:", 8, 4);
        mp3wertung = std::make_unique<ui::TTrackBar>(b, 1, 5, 1);
        mp3wertung->setBounds(90, 4, 160, 30);
        // The cover says that the file is unrated and lets the mouse
        // through: a click on it puts the track bar below at the rating
        // under the pointer, and the file counts as rated from then on,
        // also when that rating is the bar's 1.
        dummy_mp3wertung = std::make_unique<ui::TGauge>(b, false);
        dummy_mp3wertung->setBounds(90, 4, 160, 30);
        dummy_mp3wertung->setText("unbew.");
        dummy_mp3wertung->setMouseTransparent(true);
        // The cover is created after the track bar, so it has to be raised to be drawn over it.
        dummy_mp3wertung->bringToFront();
        // Besides OnChange (wired below), a press on the bar runs the same handler. A click that
        // leaves the position where it was therefore still reaches it.
        mp3wertung->OnMouseDown = [this] { mp3wertungChange(); };
        beschriftung(b, "1", 92, 36, 12);
        beschriftung(b, "5", 240, 36, 12);
        beschriftung(b, "(1=schlecht, 5=gut)", 110, 36, 130);
        beschriftung(b, "Gruppe:", 8, 82);
        mp3gruppe = std::make_unique<ui::TComboBox>(b, true);
        mp3gruppe->setBounds(90, 82, 212, 22);
    }

    // ---- ID3v2
    ID3v2box = std::make_unique<ui::TPanel>(this, "");
    ID3v2box->setBounds(328, 8, 328, 422);
    {
        QWidget* b = ID3v2box->widget();
        beschriftung(b, "ID3v2-TAG", 8, 2, 200);
        beschriftung(b, "Titel:", 8, 26);
        id3v2titel = feld(b, 96, 26, 222, 250);
        beschriftung(b, "Artist:", 8, 52);
        id3v2artist = feld(b, 96, 52, 222, 250);
        beschriftung(b, "Album:", 8, 78);
        id3v2album = feld(b, 96, 78, 222, 250);
        beschriftung(b, "Jahr:", 8, 104);
        id3v2jahr = feld(b, 96, 104, 50, 4);
        beschriftung(b, "Track:", 166, 104, 50);
        id3v2track = feld(b, 218, 104, 36, 2);
        beschriftung(b, "Genre:", 8, 130);
        id3v2typ = std::make_unique<ui::TComboBox>(b, true);
        id3v2typ->setBounds(96, 130, 222, 22);
        // Free text in the editable ID3v2 genre box is capped at 25 characters.
        id3v2typ->setMaxLength(25);
        beschriftung(b, "Kommentar:", 8, 156);
        id3v2kommentar = std::make_unique<ui::TMemo>(b);
        id3v2kommentar->setBounds(96, 156, 222, 60);
        beschriftung(b, "Komponist:", 8, 222);
        Id3v2composer = feld(b, 96, 222, 222, 250);
        beschriftung(b, "Orig. Artist:", 8, 248);
        ID3v2origartist = feld(b, 96, 248, 222, 250);
        beschriftung(b, "Copyright:", 8, 274);
        ID3v2copyright = feld(b, 96, 274, 222, 250);
        beschriftung(b, "URL:", 8, 300);
        id3v2url = feld(b, 96, 300, 222, 250);
        beschriftung(b, "Encoded by:", 8, 326);
        id3v2encodedvon = feld(b, 96, 326, 222, 250);
        SpeedButton1 = std::make_unique<ui::TButton>(b, "Titel <-> Artist");
        SpeedButton1->setBounds(8, 356, 150, 26);
        loescheID3v2 = std::make_unique<ui::TButton>(b, "ID3v2-TAG l\xF6schen");
        loescheID3v2->setBounds(166, 356, 152, 26);
    }

    // Both boxes get the same list in the same order, so an index into tageditorgenres is an index
    // into either box; laden relies on this when it matches by index.
    for (ui::TComboBox* box : {ID3v1typ.get(), id3v2typ.get()})
        for (const std::string& g : tageditorgenres()) box->addItem(g);

    // ---- the "MP3 Infobox"
    MP3Infobox = std::make_unique<ui::TPanel>(this, "");
    MP3Infobox->setBounds(664, 8, 300, 360);
    {
        // Each row pairs a member with its caption. Holding a pointer to the unique_ptr lets the
        // loop assign the member itself.
        struct Row {
            std::unique_ptr<ui::TLabel>* label;
            const char* caption;
        } rows[] = {
            {&framesync, "Framesync:"},   {&MPEGAudioversion, "Version:"}, {&Layer, "Layer:"},
            {&CRC, "CRC:"},               {&Bitrate, "Bitrate:"},          {&samplingrate, "Samplingrate:"},
            {&padded, "Padded:"},         {&privat, "Privat:"},            {&mode, "Mode:"},
            {&extension, "Extension:"},   {&copyright, "Copyright:"},      {&original, "Original:"},
            {&emphasis, "Emphasis:"},     {&Laenge, "L\xE4nge:"},          {&headerposition, "Header:"},
            {&Dateidatum, "Dateidatum:"},
        };
        QWidget* box = MP3Infobox->widget();
        beschriftung(box, "MP3 Infobox", 8, 2, 200);
        // The rows start below the box title, 20 apart; the 16th row lands at 26+15*20 = 326,
        // inside the 360-high box.
        int y = 26;
        for (Row& r : rows) {
            // Added directly rather than through beschriftung, because that helper adds 3 to y;
            // here caption and value have to share the same y.
            beschriftungen_.push_back(std::make_unique<ui::TLabel>(box, r.caption));
            beschriftungen_.back()->setBounds(8, y, 100, 18);
            *r.label = std::make_unique<ui::TLabel>(box, "--");
            (*r.label)->setBounds(110, y, 185, 18);
            y += 20;
        }
        // Unlike the other values, which start as "--", the date shows a pattern; loeschen
        // restores the same pattern.
        Dateidatum->setCaption("xx.xx.xxxx");
    }

    // ---- the file
    Dateibox = std::make_unique<ui::TPanel>(this, "");
    Dateibox->setBounds(8, 438, 956, 44);
    {
        QWidget* b = Dateibox->widget();
        name = std::make_unique<ui::TLabel>(b, "");
        name->setBounds(8, 12, 550, 18);
        aendern = std::make_unique<ui::TButton>(b, "\xE4ndern");
        aendern->setBounds(566, 8, 80, 26);
        fortschritt = std::make_unique<ui::TLabel>(b, "");
        fortschritt->setBounds(660, 12, 100, 18);
        // Stays hidden unless anzeigen gets both a positive index and a positive count.
        fortschritt->hide();
    }

    // ---- buttons
    prev = std::make_unique<ui::TButton>(this, "<<");
    prev->setBounds(664, 376, 60, 26);
    next = std::make_unique<ui::TButton>(this, ">>");
    next->setBounds(732, 376, 60, 26);
    Ok = std::make_unique<ui::TButton>(this, "OK");
    Ok->setBounds(772, 492, 90, 30);
    Abbruch = std::make_unique<ui::TButton>(this, "Abbruch");
    Abbruch->setBounds(874, 492, 90, 30);

    // ---- the save panel
    speichermsg = std::make_unique<ui::TPanel>(this, "- Daten werden gespeichert - ");
    speichermsg->setBounds(286, 196, 400, 80);
    savemessage = std::make_unique<ui::TLabel>(speichermsg->widget(), "");
    savemessage->setBounds(0, 56, 400, 18);
    // Hidden until showsavemessage; loeschen hides it again on every clear.
    speichermsg->hide();

    // ---- wiring
    Ok->OnClick = [this] { OkClick(); };
    Abbruch->OnClick = [this] { AbbruchClick(); };
    loescheID3v1->OnClick = [this] { loescheID3v1Click(); };
    loescheID3v2->OnClick = [this] { loescheID3v2Click(); };
    ID3v1ID3v2->OnClick = [this] { ID3v1ID3v2Click(); };
    ID3v2ID3v1->OnClick = [this] { ID3v2ID3v1Click(); };
    dateinameid3v1->OnClick = [this] { dateinameid3v1Click(); };
    aendern->OnClick = [this] { aendernClick(); };
    tauschen->OnClick = [this] { tauschenClick(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    prev->OnClick = [this] { prevClick(); };
    next->OnClick = [this] { nextClick(); };
    // All sixteen edits report to globchange; the two genre boxes and the memo are wired just
    // below. The rating and the group have handlers of their own.
    for (ui::TEdit* e : {id3v1titel.get(), id3v1artist.get(), id3v1album.get(), id3v1jahr.get(), id3v1track.get(),
                         id3v1kommentar.get(), id3v2titel.get(), id3v2artist.get(), id3v2album.get(),
                         id3v2jahr.get(), id3v2track.get(), Id3v2composer.get(), ID3v2origartist.get(),
                         ID3v2copyright.get(), id3v2url.get(), id3v2encodedvon.get()})
        e->OnChange = [this] { globchange(); };
    ID3v1typ->OnChange = [this] { globchange(); };
    id3v2typ->OnChange = [this] { globchange(); };
    id3v2kommentar->OnChange = [this] { globchange(); };
    mp3wertung->OnChange = [this] { mp3wertungChange(); };
    mp3gruppe->OnChange = [this] { mp3gruppeChange(); };
    scrolltimer.OnTimer = [this] { scrolltimerTimer(); };
    Inforestarttimer.OnTimer = [this] { InforestarttimerTimer(); };
    // Runs from construction on at the 250 ms the header sets; the restart timer is not enabled
    // here.
    scrolltimer.setEnabled(true);

    // The controls start in the same cleared state that every anzeigen starts from.
    loeschen(true, true, true);
}

// Members are released in reverse order of declaration, so the caption labels in beschriftungen_
// go before the panels whose widgets hold them.
TTageditor::~TTageditor() = default;

// ------------------------------------------------------------ the header

void TTageditor::zeigeframeheader(const TFrameheaderinfo& i) {
    // All fifteen header fields are copied; the file date is not among them and is set apart.
    framesync->setCaption(i.framesync);
    MPEGAudioversion->setCaption(i.MPEGAudioversion);
    Layer->setCaption(i.Layer);
    CRC->setCaption(i.CRC);
    Bitrate->setCaption(i.Bitrate);
    samplingrate->setCaption(i.samplingrate);
    padded->setCaption(i.padded);
    privat->setCaption(i.privat);
    mode->setCaption(i.mode);
    extension->setCaption(i.extension);
    copyright->setCaption(i.copyright);
    original->setCaption(i.original);
    emphasis->setCaption(i.emphasis);
    Laenge->setCaption(i.Laenge);
    headerposition->setCaption(i.headerposition);
}

namespace {
// Decoding keeps some captions from the previous file, as the labels do.
TFrameheaderinfo bisherigerkopf(const TTageditor& t) {
    // Used by getframeheader and laden as the decoder's starting values; right after a clear of
    // the header, these are the captions of a default TFrameheaderinfo.
    TFrameheaderinfo info;
    info.framesync = t.framesync->caption();
    info.MPEGAudioversion = t.MPEGAudioversion->caption();
    info.Layer = t.Layer->caption();
    info.CRC = t.CRC->caption();
    info.Bitrate = t.Bitrate->caption();
    info.samplingrate = t.samplingrate->caption();
    info.padded = t.padded->caption();
    info.privat = t.privat->caption();
    info.mode = t.mode->caption();
    info.extension = t.extension->caption();
    info.copyright = t.copyright->caption();
    info.original = t.original->caption();
    info.emphasis = t.emphasis->caption();
    info.Laenge = t.Laenge->caption();
    info.headerposition = t.headerposition->caption();
    return info;
}
} // namespace

// The labels are updated even when the read fails, showing whatever the decoder left in the seeded
// values.
bool TTageditor::getframeheader(const std::string& path) {
    TFrameheaderinfo info = bisherigerkopf(*this);
    std::string exception;
    // The decoder reports its progress through setaktion and fills exception only on an I/O error.
    bool ok = ::getframeheader(path, info, [](const std::string& a) { setaktion(a); }, &exception);
    zeigeframeheader(info);
    // A failure without an exception text is not reported.
    if (!ok && !exception.empty()) meldeheaderfehler(path, exception);
    return ok;
}

void meldeheaderfehler(const std::string& path, const std::string& fehler) {
    if (statusSichtbar()) {
        statusframe->addlog(path, "Get-Header-Exception: " + fehler);
    } else {
        // The text is the same in both places; only the log entry carries the path separately.
        warnung("Fehler bei " + path + "\n\rGet-Header-Exception: " + fehler);
    }
}

// ------------------------------------------------------ clear, load, save

void TTageditor::loeschen(bool clearv1, bool clearv2, bool clearinfo) {
    if (clearv1) {
        for (ui::TEdit* e : {id3v1titel.get(), id3v1artist.get(), id3v1album.get(), id3v1jahr.get(),
                             id3v1track.get(), id3v1kommentar.get()})
            e->setText(kLeer);
        // Index 0 is the empty entry of the genre list.
        ID3v1typ->setItemIndex(0);
    }
    if (clearv2) {
        for (ui::TEdit* e : {id3v2titel.get(), id3v2artist.get(), id3v2album.get(), id3v2jahr.get(),
                             id3v2track.get(), Id3v2composer.get(), ID3v2origartist.get(), ID3v2copyright.get(),
                             id3v2url.get(), id3v2encodedvon.get()})
            e->setText(kLeer);
        // The ID3v2 box takes free text, so the selection is dropped and the text set to the same
        // single blank the edits hold.
        id3v2typ->setItemIndex(-1);
        id3v2typ->setText(kLeer);
        // The memo is emptied fully, not set to a blank, so v2texte then yields an empty comment.
        id3v2kommentar->clear();
        // Position 1 with the cover shown means unrated; the group becomes empty rather than a
        // blank, so gruppe() returns "".
        mp3wertung->setPosition(1);
        mp3gruppe->setText("");
        dummy_mp3wertung->show();
    }
    if (clearinfo) {
        // A default TFrameheaderinfo gives the labels their cleared captions.
        zeigeframeheader(TFrameheaderinfo());
        Dateidatum->setCaption("xx.xx.xxxx");
    }
    speichermsg->hide();
}

void TTageditor::v2texte(std::string (&texte)[13]) const {
    // The memo's lines as one text with CR LF between them.
    std::string kommentar;
    // The lines "a" and "b" become "a\r\nb", with no trailing CR LF; an empty memo gives "".
    const std::vector<std::string> zeilen = id3v2kommentar->lines();
    for (size_t i = 0; i < zeilen.size(); ++i) {
        if (i) kommentar += "\r\n";
        kommentar += zeilen[i];
    }
    // The order matches the frame ids in speichern: TRCK, TIT2, TPE1, TALB, TYER, TCON, COMM,
    // TOPE, TCOM, WXXX, TCOP, TENC; the last, empty slot stands for PRIV, which speichern handles
    // apart.
    const std::string t[13] = {id3v2track->text(),      id3v2titel->text(),   id3v2artist->text(),
                               id3v2album->text(),      id3v2jahr->text(),    id3v2typ->text(),
                               kommentar,               ID3v2origartist->text(), Id3v2composer->text(),
                               id3v2url->text(),        ID3v2copyright->text(), id3v2encodedvon->text(),
                               std::string()};
    for (int i = 0; i < 13; ++i) texte[i] = t[i];
}

void TTageditor::laden(const std::string& path, bool showerrors) {
    setaktion("Daten verarbeiten (0)");
    // Cleared first, so any early return below leaves speichern writing every control as it
    // stands, with nothing kept from a read.
    geladen_.gueltig = false;
    newtagobjects();
    // Header and both tags with one open of the file.
    TFrameheaderinfo kopf = bisherigerkopf(*this);
    std::string kopffehler;
    // A single read fills both tag objects and the header; the seeded header keeps captions the
    // decoder leaves alone.
    const Mp3fileread gelesen = readmp3file(path, *id3tag, *id3v2tag, kopf, &kopffehler,
                                            [](const std::string& a) { setaktion(a); });
    zeigeframeheader(kopf);
    // Header errors are reported even when showerrors is false.
    if (!gelesen.header && !kopffehler.empty()) meldeheaderfehler(path, kopffehler);
    setaktion("Daten verarbeiten (1)");

    // Tag errors, unlike header errors, are shown only when showerrors asks for them.
    auto fehler = [&](const char* tag, const std::string& error) {
        if (!showerrors) return;
        const std::string text = std::string("Es ist ein Fehler beim Laden des ") + tag + " Tags aufgetreten:";
        if (statusSichtbar()) statusframe->addlog(path, text + " ( " + error + ")");
        else warnung(text + "\n\r( " + error + ")");
    };

    setaktion("ID3v1 laden");
    // A failed read returns before any control is filled, so the controls keep their previous
    // contents and the snapshot stays invalid.
    if (!gelesen.id3v1) {
        fehler("ID3v1", id3tag->error);
        setaktion("--");
        return;
    }
    setaktion("ID3v2 laden");
    if (!gelesen.id3v2) {
        fehler("ID3v2", id3v2tag->error);
        setaktion("--");
        return;
    }

    setaktion("Daten verarbeiten (2)");
    const TID3Tag& v1 = *id3tag;
    // Single-line normalisation for edits; the memo below uses the multi-line form.
    const auto n = [](const std::string& s) { return TMainform::norm(s, false); };
    id3v1track->setText(n(v1.track));
    id3v1titel->setText(n(v1.title));
    id3v1artist->setText(n(v1.artist));
    id3v1album->setText(n(v1.album));
    id3v1jahr->setText(n(v1.year));
    // The box holds the genre list; its capitals are made once, not per file.
    static const std::vector<std::string> genresgross = [] {
        std::vector<std::string> v;
        for (const std::string& g : tageditorgenres()) v.push_back(txt::upperAscii(txt::trim(g)));
        return v;
    }();
    // Trimmed and in capitals, so " rock" matches the entry "Rock".
    const std::string genre = txt::upperAscii(txt::trim(v1.genre));
    int genreindex = 0; // the last match, as the list is searched
    // The loop is bounded by both the box and the list, so it cannot index past either.
    for (int i = 0; i < ID3v1typ->count() && i < static_cast<int>(genresgross.size()); ++i)
        if (genresgross[static_cast<size_t>(i)] == genre) genreindex = i;
    // With no match, the index stays 0, the empty entry.
    ID3v1typ->setItemIndex(genreindex);
    id3v1kommentar->setText(n(v1.comment));

    const TID3v2Tag& v2 = *id3v2tag;
    id3v2track->setText(n(v2.TRCK));
    id3v2titel->setText(n(v2.TIT2));
    id3v2artist->setText(n(v2.TPE1));
    id3v2album->setText(n(v2.TALB));
    id3v2jahr->setText(n(v2.TYER));
    // The ID3v2 genre goes in as text, without matching it against the list.
    id3v2typ->setText(n(v2.TCON));
    id3v2kommentar->setText(TMainform::norm(v2.COMM, true));
    ID3v2origartist->setText(n(v2.TOPE));
    Id3v2composer->setText(n(v2.TCOM));
    id3v2url->setText(n(v2.WXXX));
    ID3v2copyright->setText(n(v2.TCOP));
    id3v2encodedvon->setText(n(v2.TENC));

    setaktion("Daten verarbeiten (3)");
    // Reset before parsing, so a file without a valid rating frame shows as unrated even when no
    // clear came first.
    mp3wertung->setPosition(1);
    mp3gruppe->setText("");
    dummy_mp3wertung->show();
    const std::string priv = txt::trim(v2.PRIV);
    int wertung = 1;
    std::string gruppe;
    // An empty or unreadable rating frame leaves the unrated defaults in place.
    if (!priv.empty() && readwertunggruppe(priv, wertung, gruppe)) {
        mp3wertung->setPosition(wertung);
        dummy_mp3wertung->hide();
        mp3gruppe->setText(gruppe);
    }
    // The snapshot copies the tag and reads back the controls after filling, so speichern compares
    // control texts with control texts, not with raw frame values.
    geladen_.tag = v2;
    v2texte(geladen_.texte);
    geladen_.bewertet = bewertet();
    geladen_.wertung = mp3wertung->position();
    geladen_.gruppe = this->gruppe();
    // Marked valid only once every part of the snapshot is set.
    geladen_.gueltig = true;
    setaktion("--");
}

bool TTageditor::speichern(const std::string& path) {
    // Makes sure tag objects exist for the removal below.
    if (!id3tag || !id3v2tag) newtagobjects();
    // When all seven ID3v1 controls are blank, the ID3v1 tag is removed instead of written.
    const bool v1schreiben =
        !(leer(id3v1track->text()) && leer(id3v1titel->text()) && leer(id3v1artist->text()) &&
          leer(id3v1album->text()) && leer(id3v1jahr->text()) && leer(ID3v1typ->text()) &&
          leer(id3v1kommentar->text()));
    // Failed removals are not reported: the writes below report what matters.
    if (!v1schreiben) id3tag->deletetag(editordatei);

    // The fields are rebuilt from the controls and the snapshot; geladen_.tag is a copy, so it
    // survives this.
    newtagobjects();
    if (v1schreiben) {
        TID3Tag& t = *id3tag;
        t.track = id3v1track->text();
        t.title = id3v1titel->text();
        t.artist = id3v1artist->text();
        t.album = id3v1album->text();
        t.year = id3v1jahr->text();
        t.genre = ID3v1typ->text();
        t.comment = id3v1kommentar->text();
    }
    // The ID3v2 tag is always handed to the writer: it changes the frames
    // of the changed fields only, and removes the tag only when no frame is
    // left, so all fields emptied on an unrated file remove a tag that holds
    // nothing else. A field whose control shows what the load put there goes
    // as it was read: the memo ends its lines in CR LF and the controls drop
    // control codes, so its text may differ from the value without a change.
    TID3v2Tag& t = *id3v2tag;
    std::string texte[13];
    v2texte(texte);
    static const char* const ids[13] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM",
                                        "TOPE", "TCOM", "WXXX", "TCOP", "TENC", "PRIV"};
    // Only the twelve text frames; the rating frame is decided below. A title that still shows
    // "Song" as at load writes back the frame value exactly as it was read.
    for (int i = 0; i < 12; ++i)
        *t.field(ids[i]) = geladen_.gueltig && texte[i] == geladen_.texte[i] ? *geladen_.tag.field(ids[i])
                                                                             : texte[i];
    // The frame read is kept when the rated state is unchanged and the file is either unrated or
    // has the same rating and group; a rated file with any difference gets a new frame.
    if (geladen_.gueltig && bewertet() == geladen_.bewertet &&
        (!bewertet() || (mp3wertung->position() == geladen_.wertung && gruppe() == geladen_.gruppe)))
        t.PRIV = geladen_.tag.PRIV;
    else if (bewertet())
        t.PRIV = wertunggruppe(mp3wertung->position(), gruppe());

    // A tag that the writer would refuse (an ID3v2.2 frame without an
    // ID3v2.3 form) is found before the ID3v1 block changes: the file stays
    // as it was.
    const auto fehlerv2 = [&] {
        warnung("Es ist ein Fehler beim Speichern des ID3v2 Tags aufgetreten:\n\r(" + id3v2tag->error + ")");
        return false;
    };
    // The file's own tag decides, not what the load saw of it.
    if (!t.umschreibbar(path)) return fehlerv2();
    // ID3v1 is written before ID3v2; an ID3v1 failure returns before the ID3v2 write.
    if (v1schreiben && !id3tag->writetag(path)) {
        warnung("Es ist ein Fehler beim Speichern des ID3v1 Tags aufgetreten:\n\r(" + id3tag->error + ")");
        return false;
    }
    if (!t.writetag(path)) return fehlerv2();
    return true;
}

// ------------------------------------------------------------ showing

void TTageditor::zeigepfad(const std::string& path) {
    // A long path scrolls; the gap marks where it begins again.
    name->setCaption(path.size() > 75 ? path + "     ***     " : path);
}

void TTageditor::anzeigen(const std::string& path, int index, int count) {
    // Set first, so everything that runs while the window is shown refers to this file.
    editordatei = path;
    if (Mainform) Mainform->Debug("MP3 im Tageditor anzeigen: Preset");
    // Restores the width the constructor gave the name label.
    name->setWidth(550);
    name->setHint(path);
    Dateibox->setHint(path);
    loeschen(true, true, true);

    // The group choices are refilled from the main form on every show, with none selected.
    mp3gruppe->clearItems();
    if (Mainform)
        for (const std::string& g : Mainform->mp3gruppenliste) mp3gruppe->addItem(g);
    mp3gruppe->setItemIndex(-1);
    mp3gruppe->setText("");

    zeigepfad(path);
    fortschritt->setCaption(std::to_string(index) + "/" + std::to_string(count));
    // "12/345" shows only when both numbers are at least 1.
    fortschritt->setVisible(index >= 1 && count >= 1);
    // The file age, cast to 32 bits, is decoded as a DOS date-time into dd.mm.yyyy.
    Dateidatum->setCaption(plat::dosToDdMmYyyy(static_cast<uint32_t>(TMainform::fileage2(path))));

    // The load shows its errors; geaendert is reset only afterwards.
    laden(path, true);
    geaendert = false;
    // Modal: the call returns when the window closes.
    ShowModal();
}

void TTageditor::showsavemessage(std::string_view text) {
    savemessage->setCaption(text);
    // The label is sized to its text first, then centred: a 120-wide text in the 400-wide panel
    // gets left 140.
    savemessage->setAutoSize(true);
    savemessage->setLeft((speichermsg->width() - savemessage->width()) / 2);
    speichermsg->show();
    speichermsg->bringToFront();
    // Repainted at once rather than at the next pass of the event loop.
    speichermsg->repaint();
    savemessage->repaint();
}

std::string TTageditor::gruppe() const {
    // 0xA1 separates the parts of the rating frame and the fields of the
    // index record, so a group cannot hold it.
    std::string g = mp3gruppe->text();
    // Every 0xA1 is removed, not only the first.
    std::erase(g, '\xA1');
    return g;
}

std::string TTageditor::anzeigename() const {
    // A field of one character (a cleared edit holds a blank) names nothing.
    auto aus = [](const std::string& artist, const std::string& titel) {
        std::string s;
        // A blank or single character is dropped: artist "ABBA" with title " " gives "ABBA", and
        // both present give "ABBA - Title".
        if (artist.size() > 1) s = artist;
        if (artist.size() > 1 && titel.size() > 1) s += " - ";
        if (titel.size() > 1) s += titel;
        return s;
    };
    std::string n;
    const std::string t2 = id3v2titel->text(), a2 = id3v2artist->text();
    const std::string t1 = id3v1titel->text(), a1 = id3v1artist->text();
    // The ID3v2 pair wins as soon as either of its fields holds more than one character; otherwise
    // the ID3v1 pair is used.
    if (t2.size() > 1 || a2.size() > 1) n = aus(a2, t2);
    else if (t1.size() > 1 || a1.size() > 1) n = aus(a1, t1);
    if (n.size() <= 1) {
        // The file name after the last backslash, minus its last four characters:
        // "C:\Musik\Lied.mp3" gives "Lied"; a name of four characters or fewer gives "".
        const size_t cut = editordatei.rfind('\\');
        std::string datei = cut == std::string::npos ? editordatei : editordatei.substr(cut + 1);
        n = datei.size() > 4 ? datei.substr(0, datei.size() - 4) : std::string();
    }
    return n;
}
