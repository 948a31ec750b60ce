/*
 * Builds and runs the special-functions window: a six-page tab control for duplicate search, size
 * comparison, two sorts and two tag and name fill-ins, beside the shared folder list StringGrid1
 * and the configuration buttons. The constructor lays out every control, sets start values and
 * calls zuruecksetzen, and only then attaches the click and change handlers. Start handlers go
 * through startvorbereiten, which saves the configuration, checks the input, asks for confirmation
 * and closes the window. They then go through durchlauf, which hands each path of StringGrid2 to a
 * per-file callback under the status frame. fertig or abbrechen ends a run.
 */
#include "maintenance/spezialfunktionen_unit.h"

#include "app/albenexplorer_unit.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "mp3info/getlength.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

// The single window instance. B_SpezialClick returns early while it is null.
Tspezialfunktionen* spezialfunktionen = nullptr;
// 1-based position in the findings from which the review continues. pruefungstarten sets it back
// to 1 together with forward paging.
int pruefposition = 1;
bool zurueckblaettern = false;

namespace {
// Fill colours for edits: grey for disabled, white for enabled, applied by faerben.
constexpr int kGrau = 0xC0C0C0;
constexpr int kWeiss = 0xFFFFFF;

// A double-click on a control that has no handler for it.
class Doppelklick : public QObject {
public:
    Doppelklick(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    // Returns false, so the double-click still reaches the control after the callback has run.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick && f_) f_();
        return false;
    }
private:
    std::function<void()> f_;
};

// Enables or disables a control and sets its fill to match, so an inactive edit also looks
// inactive.
void faerben(ui::TControl& c, bool an) {
    c.setEnabled(an);
    c.setFillColor(an ? kWeiss : kGrau);
}
} // namespace

// ---------------------------------------------------------------- the pager

TSpezialPager::TSpezialPager(QWidget* parent) : ui::TControl(new QTabWidget(parent)) {
    // w_ was created as a QTabWidget just above, which makes the static cast valid.
    t_ = static_cast<QTabWidget*>(w_);
    // Tabs show their captions whole; the window is made wide enough for them.
    t_->setElideMode(Qt::ElideNone);
}
QWidget* TSpezialPager::addPage(std::string_view objectName, std::string_view caption) {
    auto* p = new QWidget();
    p->setObjectName(ui::qs(objectName));
    t_->addTab(p, ui::qs(caption));
    return p;
}
int TSpezialPager::pageCount() const { return t_->count(); }
QWidget* TSpezialPager::page(int i) const { return t_->widget(i); }
std::string TSpezialPager::pageCaption(int i) const { return ui::cps(t_->tabText(i)); }
int TSpezialPager::activePageIndex() const { return t_->currentIndex(); }
void TSpezialPager::setActivePageIndex(int i) { t_->setCurrentIndex(i); }
// The tab bar's preferred width plus 4 pixels of margin. The constructor uses it to widen pager
// and window so that all six captions fit.
int TSpezialPager::tabsWidth() const { return t_->tabBar()->sizeHint().width() + 4; }
QWidget* TSpezialPager::activePage() const { return t_->currentWidget(); }

// ---------------------------------------------------------------- the window

const std::string Tspezialfunktionen::kFrageLang =
    "Achtung: Diese Funktion ben\xF6tigt sehr viel Zeit, wollen Sie jetzt beginnen ?";
const std::string Tspezialfunktionen::kFrageKurz = "Wollen Sie jetzt wirklich beginnen?";

Tspezialfunktionen::Tspezialfunktionen() : ui::TForm("spezialfunktionen", "Sonbrix's Spezialfunktionen") {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(664, 560);
    setCentredOnMainWindow(true);

    // Labels are owned by beschriftungen and live as long as the window. The lambda hands back the
    // raw pointer.
    auto text = [this](QWidget* parent, std::string_view t, int x, int y, int w) {
        beschriftungen.push_back(std::make_unique<ui::TLabel>(parent, t));
        beschriftungen.back()->setBounds(x, y, w, 18);
        return beschriftungen.back().get();
    };
    auto knopf = [](std::unique_ptr<ui::TButton>& b, QWidget* parent, std::string_view caption, int x, int y,
                    int w, std::function<void()> handler) {
        b = std::make_unique<ui::TButton>(parent, caption);
        b->setBounds(x, y, w, 26);
        b->OnClick = std::move(handler);
    };
    // maxlen 0 keeps the edit's default length. The separator and minimum edits pass 1.
    auto feld = [](std::unique_ptr<ui::TEdit>& e, QWidget* parent, int x, int y, int w, int maxlen = 0) {
        e = std::make_unique<ui::TEdit>(parent);
        e->setBounds(x, y, w, 22);
        if (maxlen > 0) e->setMaxLength(maxlen);
    };
    auto kasten = [](std::unique_ptr<ui::TCheckBox>& c, QWidget* parent, std::string_view caption, int x, int y,
                     int w) {
        c = std::make_unique<ui::TCheckBox>(parent, caption);
        c->setBounds(x, y, w, 20);
    };
    auto liste = [](std::unique_ptr<ui::TComboBox>& c, QWidget* parent, std::vector<std::string> eintraege, int x,
                    int y, int w) {
        c = std::make_unique<ui::TComboBox>(parent, false);
        c->setBounds(x, y, w, 22);
        for (const auto& e : eintraege) c->addItem(e);
        // Each list starts on its first entry until zuruecksetzen sets the real defaults.
        c->setItemIndex(0);
    };
    const std::vector<std::string> felder = {"Titel", "Artist", "Album", "Kommentar", "TrackNr"};
    // The blank entries differ in length, so two lists left blank never
    // read as the same choice.
    auto mitLeer = [&felder](int blanks) {
        // mitLeer(9) yields a nine-space entry followed by the five fields. Index 0 is therefore
        // blank and field i sits at i+1, unlike wahl1 and n_wahl1, where Titel is index 0.
        std::vector<std::string> v{std::string(static_cast<size_t>(blanks), ' ')};
        v.insert(v.end(), felder.begin(), felder.end());
        return v;
    };

    Spezialfunktionenpager = std::make_unique<TSpezialPager>(this);
    Spezialfunktionenpager->setBounds(8, 8, 648, 352);
    auto& P = *Spezialfunktionenpager;
    doppelte_suchen = P.addPage("doppelte_suchen", "Doppelte finden");
    // The literal is split after \xDF so that the hex escape does not swallow the following letter
    // e.
    gleiche_Dateigroessen = P.addPage("gleiche_Dateigroessen", "Dateigr\xF6\xDF" "en vergleichen");
    sortieren_ID3 = P.addPage("sortieren_ID3", "MP3s sortieren (ID3-Tags)");
    sortieren_Dateiname = P.addPage("sortieren_Dateiname", "MP3s sortieren (Dateinamen)");
    Eintragen_id3 = P.addPage("Eintragen_id3", "ID3 Nachtragen");
    TabSheet1 = P.addPage("TabSheet1", "Dateinamen Nachtragen");
    // Wide enough for all six tabs in one row; the folder list grows with
    // the window, and the group on its right moves with the right edge.
    const int pagerBreite = std::max(648, P.tabsWidth());
    const int mehr = pagerBreite - 648;
    resize(664 + mehr, 560);
    P.setBounds(8, 8, pagerBreite, 352);

    // ---- "Doppelte finden"
    QWidget* s = doppelte_suchen;
    kasten(Automatik, s, "doppelte MP3s automatisch zu \".MP3(d)\" umbenennen !", 8, 8, 480);
    kasten(loeschlaufw, s, "Bevorzugt auf folgenden Laufwerk(en) / Verzeichniss(en) l\xF6schen:", 24, 32, 460);
    loeschlaufwerke = std::make_unique<ui::TMemo>(s);
    loeschlaufwerke->setBounds(24, 56, 380, 90);
    // Read-only, so the list changes only through the add button, the clear button and the
    // double-click handler.
    loeschlaufwerke->setReadOnly(true);
    loeschlaufwerke->setWordWrap(false);
    knopf(verz_hinzufuegen, s, "hinzuf\xFCgen", 412, 56, 100, [this] { verz_hinzufuegenClick(); });
    knopf(memo_clear, s, "l\xF6schen", 412, 88, 100, [this] { memo_clearClick(); });
    verz_hinzufuegen->setHint("Hinzuf\xFCgen eines bevorzugten L\xF6schverzeichnisses");
    loeschlaufwerke->setHint("bevorzuge L\xF6schverzeichnisse - klicken zum Hinzuf\xFCgen");
    // Split after \xF6 because the following c is a hex digit and would otherwise join the escape.
    label_lp = std::make_unique<ui::TLabel>(s, "(1. Eintrag = h\xF6" "chste L\xF6schpriorit\xE4t)");
    label_lp->setBounds(24, 150, 380, 18);
    knopf(optionen1, s, "Einstellungen", 8, 180, 120, [this] { optionen1Click(); });
    knopf(einschraenkungen, s, "Einschr\xE4nkungen", 136, 180, 120, [this] { einschraenkungenClick(); });
    einschraenkungen->setHint("Bestimmte MP3s ignorieren");
    text(s, "letztes Erg.", 8, 220, 200);
    knopf(undolast, s, "R\xFC" "ckg\xE4ngig", 8, 242, 100, [this] { undolastClick(); });
    knopf(Betrachten, s, "Betrachten", 116, 242, 100, [this] { BetrachtenClick(); });
    knopf(delete_d, s, "L\xF6schen", 224, 242, 100, [this] { delete_dClick(); });
    knopf(doppeltefinden_start, s, "Beginnen =>", 520, 290, 110, [this] { doppeltefinden_startClick(); });

    // ---- "Dateigrößen vergleichen"
    s = gleiche_Dateigroessen;
    text(s, "Suche gleichen Dateigr\xF6\xDF" "e", 8, 8, 400);
    text(s, "Diese Funktion zeigt alle Dateien, die exakt die selbe Dateigr\xF6\xDF" "e haben.", 8, 32, 620);
    text(s, "(keine automatische L\xF6schung, gefundene Dateien werden immer im Dialog angezeigt !)", 8, 52, 620);
    text(s, "WICHTIG: Diese Funktion findet nur versehendliche Kopien identischer Dateien !", 8, 72, 620);
    kasten(inhaltpruefen, s,
           "Dateien nur als doppelt ausgeben wenn die Inhalte der MP3s vollkommen identisch sind", 8, 104, 620);
    text(s, " (d.h. wenn es wirklich die selben Dateien sind)", 24, 126, 600);
    knopf(dateigroessenvergleichen_start, s, "Beginnen =>", 520, 290, 110,
          [this] { dateigroessenvergleichen_startClick(); });
    dateigroessenvergleichen_start->setHint("Starte mit dem Suchen nach Dateien gleicher gr\xF6\xDF" "e");

    // ---- "MP3s sortieren (ID3-Tags)"
    s = sortieren_ID3;
    text(s, "Diese Funktion liest das gew\xE4hlte Feld aus den ID3 Tags der MP3s aus und pr\xFC" "ft auf "
            "\xDC" "bereinstimmungen.", 8, 8, 630);
    text(s, "Sind mehrere MP3s mit dem selben TAG vorhanden wird ein Unterverzeichnis mit diesem Namen erstellt.",
         8, 28, 630);
    text(s, "Die entsprechenden MP3s werden dann automatisch in dieses Verzeichnis verschoben.", 8, 48, 630);
    text(s, "Sortieren nach:", 8, 82, 110);
    // This entry order is what the pointer table in nachalbensortieren_startClick relies on.
    liste(ID3_sort, s, {"Album", "Artist", "Titel", "Kommentar", "Genre", "Year"}, 120, 80, 160);
    text(s, "Zielverzeichnisse erzeugen in:", 8, 120, 300);
    kasten(usequell_check1, s, "Quellverzeichnis des MP3s", 8, 142, 300);
    text(s, "Anderes:", 8, 170, 70);
    feld(zielverzeingabe_1, s, 80, 168, 400);
    knopf(nachalbensortieren_start, s, "Beginnen =>", 520, 290, 110, [this] { nachalbensortieren_startClick(); });

    // ---- "MP3s sortieren (Dateinamen)"
    s = sortieren_Dateiname;
    text(s, "Diese Funktion versucht die MP3s aus dem Dateinamen heraus in Gruppen aufzuteilen.", 8, 8, 630);
    text(s, "Existieren mehrere MP3s einer Gruppe so wird ein Unterverzeichnis mit dessen Namen", 8, 28, 630);
    text(s, "erzeugt und die entsprechenden Dateien hineinverschoben.", 8, 48, 630);
    text(s, "Trennzeichen: ", 8, 82, 100);
    // Each separator edit takes a single character, matching namensgruppe, which ignores longer
    // entries.
    feld(trennzeichen1, s, 110, 80, 28, 1);
    feld(trennzeichen2, s, 142, 80, 28, 1);
    feld(trennzeichen3, s, 174, 80, 28, 1);
    feld(trennzeichen4, s, 206, 80, 28, 1);
    text(s, "Mindestens ", 8, 112, 80);
    // The minimum count is limited to one character, so it can be at most 9.
    feld(mindestanzzeichen, s, 90, 110, 28, 1);
    text(s, "Zeichen vor dem Trennzeichen n\xF6tig.", 124, 112, 300);
    text(s, "Zielverzeichnisse erzeugen in:", 8, 146, 300);
    kasten(usequell_check2, s, "Quellverzeichnis des MP3s", 8, 168, 300);
    text(s, "Anderes:", 8, 196, 70);
    feld(zielverzeingabe_2, s, 80, 194, 400);
    knopf(nachdateinamenvergleichen_start, s, "Beginnen =>", 520, 290, 110,
          [this] { nachdateinamenvergleichen_startClick(); });

    // ---- "ID3 Nachtragen"
    s = Eintragen_id3;
    text(s, "Eintragen von ID3-Tags", 8, 8, 400);
    // wahl1 has no blank entry, because the first part of the pattern is always required.
    liste(wahl1, s, felder, 8, 40, 100);
    feld(Separator1, s, 112, 40, 24, 1);
    // The blank entries are 9, 13 and 12 spaces long, so the three optional lists never show the
    // same blank text.
    liste(wahl2, s, mitLeer(9), 140, 40, 100);
    feld(separator2, s, 244, 40, 24, 1);
    liste(wahl3, s, mitLeer(13), 272, 40, 100);
    feld(separator3, s, 376, 40, 24, 1);
    liste(wahl4, s, mitLeer(12), 404, 40, 100);
    text(s, "Wenn \xFC" "berhaupt kein Separator gefunden werden kann, Ergebniss in ", 8, 78, 420);
    liste(wahlsonst, s, {"Titel", "Artist", "Album", "Kommentar"}, 430, 76, 100);
    text(s, "speichern.", 536, 78, 90);
    kasten(ueberschreiben, s, "ggf. vorhandene ID3-Tags \xFC" "berschreiben", 8, 112, 400);
    kasten(id3v2erstellen, s, "zus\xE4tzlich ID3v2 Tag erzeugen", 8, 136, 400);
    kasten(id3v2loeschen, s, "ggf. vorhandene ID3v2-Tags entfernen", 8, 160, 400);
    knopf(id3nachtragen_start, s, "Beginnen =>", 520, 290, 110, [this] { id3nachtragen_startClick(); });

    // ---- "Dateinamen Nachtragen"
    s = TabSheet1;
    text(s, "\xC4ndern von Dateinamen (Erstellen aus ID3-Tags)", 8, 8, 400);
    text(s, "Diese Funktion stellt den Dateinamen aus den Informationen die im MP3 gespeichert", 8, 28, 630);
    text(s, "sind wieder her, sofern das MP3 einen ID3-Tag beinhaltet.", 8, 48, 630);
    text(s, "Aufbau des neuen Dateinamens:", 8, 76, 300);
    feld(n_pretext, s, 8, 98, 60);
    liste(n_wahl1, s, felder, 72, 98, 96);
    feld(n_separator1, s, 172, 98, 24, 1);
    liste(n_wahl2, s, mitLeer(9), 200, 98, 96);
    feld(n_separator2, s, 300, 98, 24, 1);
    liste(n_wahl3, s, mitLeer(13), 328, 98, 96);
    feld(n_separator3, s, 428, 98, 24, 1);
    liste(n_wahl4, s, mitLeer(12), 456, 98, 96);
    kasten(auch_wenn_nicht_alle, s,
           "Datei auch dann umbenennen, wenn nicht alle gew\xE4hlten Informationen im MP3 vorhanden sind", 8, 134,
           630);
    kasten(nur_dateinamensrep, s, "Funktion nur ausf\xFChren wenn folgendes Zeichen im Dateinamen existiert:", 8,
           158, 520);
    feld(nur_dateinamensrep_zeichen, s, 532, 156, 28, 1);
    text(s, "(ist keiner der oben gew\xE4hlten Eintr\xE4ge vorhanden, wird die Datei \xFC" "bersprungen)", 8, 186, 630);
    knopf(dateinamennachtragen_start, s, "Beginnen =>", 520, 290, 110, [this] { dateinamennachtragen_startClick(); });

    // ---- beside the pages
    text(this, "Allgemeine Einstellung: Zu bearbeitende Verzeichnisse / Laufwerke", 8, 368, 460);
    // StringGrid1 must already exist here; only its view is created and placed in this window.
    StringGrid1->createView(this);
    StringGrid1->setBounds(8, 390, 460 + mehr, 130);
    // The single column stays 20 pixels narrower than the grid and grows with it by mehr.
    StringGrid1->setColWidth(0, 440 + mehr);
    StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
    if (StringGrid1->view()) StringGrid1->view()->setToolTip(ui::qs("verwendete Verzeichnisse"));
    knopf(hinzufuegen, this, "Hinzuf\xFCgen", 8, 526, 100, [this] { hinzufuegenClick(); });
    Dateicountlabel = std::make_unique<ui::TLabel>(this, "=> 0 Datei(n)");
    Dateicountlabel->setBounds(116, 530, 352 + mehr, 18);
    // Kept for the reset; the count stands in Dateicountlabel.
    Label7 = std::make_unique<ui::TLabel>(this, "0 Datei(n)");
    Label7->hide();
    text(this, "Einstellungen", 480 + mehr, 368, 170);
    knopf(Speichern, this, "Speichern", 480 + mehr, 390, 80, [this] { SpeichernClick(); });
    knopf(Laden, this, "Laden", 568 + mehr, 390, 80, [this] { LadenClick(); });
    text(this, "Momentan geladen:", 480 + mehr, 424, 170);
    geladenekonfig = std::make_unique<ui::TLabel>(this, "- -");
    geladenekonfig->setBounds(480 + mehr, 446, 170, 18);

    // Start values of the program run; the reset sets most of them again.
    usequell_check1->setChecked(true);
    usequell_check2->setChecked(true);
    id3v2erstellen->setChecked(true);
    // Runs before any handler is attached, so the values it sets trigger none of the rules below.
    zuruecksetzen();

    // The rules run from here on, on clicks and on states set by code.
    Automatik->OnClick = [this] { AutomatikClick(); };
    loeschlaufw->OnClick = [this] { loeschlaufwClick(); };
    inhaltpruefen->OnClick = [this] { inhaltpruefenClick(); };
    usequell_check1->OnClick = [this] { usequell_check1Click(); };
    usequell_check2->OnClick = [this] { usequell_check2Click(); };
    id3v2erstellen->OnClick = [this] { id3v2erstellenClick(); };
    id3v2loeschen->OnClick = [this] { id3v2loeschenClick(); };
    wahl2->OnChange = [this] { wahl2Change(); };
    wahl3->OnChange = [this] { wahl3Change(); };
    wahl4->OnChange = [this] { wahl4Change(); };
    n_wahl2->OnChange = [this] { n_wahl2Change(); };
    n_wahl3->OnChange = [this] { n_wahl3Change(); };
    n_wahl4->OnChange = [this] { n_wahl4Change(); };
    QWidget* memo = loeschlaufwerke->widget();
    // Mouse events of a scrolling memo arrive at its viewport, so the filter goes there. The
    // filter is parented to that widget and is deleted with it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(memo)) memo = area->viewport();
    memo->installEventFilter(new Doppelklick(memo, [this] { loeschlaufwerkeDblClick(); }));
}

// Returns every page to its start state and empties the folder and file lists. Without a main form
// the grids are cleared directly, and StringGrid2 is replaced by a new two-column, one-row grid.
void Tspezialfunktionen::zuruecksetzen() {
    Dateicountlabel->setCaption("=> 0 Datei(n)");
    Spezialfunktionenpager->setActivePageIndex(0);
    if (Mainform) {
        Mainform->clearstringgrid(StringGrid1);
        Mainform->clearstringgrid(StringGrid2);
        if (mp3indexerstellen) {
            Mainform->clearstringgrid(mp3indexerstellen->StringGrid1);
            Mainform->clearstringgrid(mp3indexerstellen->StringGrid2);
            // The indexer's skipped folders are cleared with its grids, so the next run does not
            // report them again.
            mp3indexerstellen->uebergangen.clear();
        }
    } else {
        StringGrid1->clearCells();
        StringGrid1->setRowCount(1);
        StringGrid2 = std::make_unique<ui::TStringGrid>(2, 1);
    }
    uebergangen.clear();
    Label7->setCaption("0 Datei(n)");
    loeschlaufwerke->clear();
    Automatik->setChecked(false);
    // With Automatik off, the whole preferred-delete group is disabled together, the memo being
    // greyed by faerben.
    loeschlaufw->setEnabled(false);
    loeschlaufw->setChecked(false);
    verz_hinzufuegen->setEnabled(false);
    memo_clear->setEnabled(false);
    faerben(*loeschlaufwerke, false);
    label_lp->setEnabled(false);
    // Both target edits start greyed and empty. This matches checked source-folder boxes only if
    // the user has not unchecked them.
    for (ui::TEdit* e : {zielverzeingabe_1.get(), zielverzeingabe_2.get()}) {
        faerben(*e, false);
        e->setText("");
    }
    geladenekonfig->setCaption("- -");
    trennzeichen1->setText("-");
    trennzeichen2->setText("_");
    trennzeichen3->setText("");
    trennzeichen4->setText("");
    mindestanzzeichen->setText("3");
    // wahl1 index 1 is Artist, and wahl2 index 1 is Titel because of its blank first entry, so the
    // default pattern reads Artist - Titel.
    wahl1->setItemIndex(1);
    wahl2->setItemIndex(1);
    // The third and fourth parts start blank, which is why separator2 and separator3 are greyed
    // below.
    wahl3->setItemIndex(0);
    wahl4->setItemIndex(0);
    wahlsonst->setItemIndex(0);
    Separator1->setText("-");
    faerben(*Separator1, true);
    for (ui::TEdit* e : {separator2.get(), separator3.get()}) {
        e->setText("");
        faerben(*e, false);
    }
    n_wahl1->setItemIndex(1);
    n_wahl2->setItemIndex(1);
    n_wahl3->setItemIndex(0);
    n_wahl4->setItemIndex(0);
    n_pretext->setText("");
    n_separator1->setText("-");
    faerben(*n_separator1, true);
    for (ui::TEdit* e : {n_separator2.get(), n_separator3.get()}) {
        e->setText("");
        faerben(*e, false);
    }
    auch_wenn_nicht_alle->setChecked(true);
    nur_dateinamensrep->setChecked(false);
    nur_dateinamensrep_zeichen->setText("~");
    Spezialfunktionenpager->setActivePageIndex(0);
    ID3_sort->setItemIndex(0);
    inhaltpruefen->setChecked(true);
}

// Frees the main form's results before the window opens, shows the input splash and empties the
// folder dialog's backup list. The window is then reset and shown modally, unless it is already
// visible.
void TMainform::B_SpezialClick() {
    Debug("Thread 01:11 stoppen");
    // The reader writes into the result lists; it ends before they go.
    if (getlengththread) getlengththread->anhalten();
    loescheliste();
    clearstringgrid(Stringgrid1);
    clearstringgrid(StringGrid2);
    if (AlbenExplorer) clearstringgrid(AlbenExplorer->ergebnissgrid);
    zeigeeingabesplash(true);
    if (verzeichniswahl) verzeichniswahl->seldirbackup->clearItems();
    // Everything above is cleared even when the window does not exist.
    if (!spezialfunktionen) return;
    spezialfunktionen->zuruecksetzen();
    if (!spezialfunktionen->isVisible()) spezialfunktionen->ShowModal();
}

// spezialverzeichniswahl tells the shared folder dialog that it is choosing folders for this
// window.
void Tspezialfunktionen::hinzufuegenClick() {
    spezialverzeichniswahl = true;
    verzeichniswahl->alle->setEnabled(true);
    verzeichniswahl->FileListBox1->update();
    verzeichniswahl->ShowModal();
}

// Double-clicking the folder list does the same as the add button.
void Tspezialfunktionen::StringGrid1DblClick() { hinzufuegenClick(); }

// ---------------------------------------------------------------- the frame

bool Tspezialfunktionen::startvorbereiten(const std::string& frage, const std::function<bool()>& pruefen,
                                          const std::function<void()>& nachBestaetigung) {
    // The configuration is saved before any check, so even a refused or cancelled start writes it.
    dosavekonfig(programmverzeichnis + "\\" + debug2name);
    // A first cell shorter than two characters counts as no folder chosen, for example an empty
    // grid.
    if (StringGrid1->cell(0, 0).size() < 2) {
        ui::messageDlg("Es mu\xDF mindestens ein zu bearbeitendes Laufwerk angegeben werden!",
                       ui::MsgType::Information, ui::mbOK);
        return false;
    }
    // A null check function means no extra checks.
    if (pruefen && !pruefen()) return false;
    if (ui::messageDlg(frage, ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return false;
    // Runs only after the user said yes and while the window is still open.
    if (nachBestaetigung) nachBestaetigung();
    Hide();
    Close();
    return true;
}

bool Tspezialfunktionen::durchlauf(std::string_view caption, std::string_view aktion, bool expmode,
                                   const std::function<bool(int row, const std::string& path)>& jedeDatei) {
    statusframe->setCaption(caption);
    statusframe->setaktion(aktion);
    statusframe->Show();
    // The count is fixed at the start, and the loop also stops if the grid shrinks. Rows appended
    // during the run are never visited, and a shrinking list is never read past its end.
    const int anzahl = StringGrid2->rowCount();
    bool ganz = true;
    for (int r = 0; r < anzahl && r < StringGrid2->rowCount(); ++r) {
        // A copy: the tool may change the list while it works on the row.
        const std::string pfad = StringGrid2->cell(0, r);
        // false from pos means the user aborted. Memory is freed, and the false return makes
        // callers skip their completion step.
        if (!statusframe->pos(r, anzahl, pfad, expmode)) {
            abbrechen();
            return false;
        }
        // The first step begins the log afresh: each run names them.
        if (r == 0) verzeichnislauf::uebergangeneProtokollieren(*statusframe, uebergangen);
        // A callback returning false stops the run early. The frame is then closed instead of
        // marked complete, yet true is still returned.
        if (!jedeDatei(r, pfad)) {
            ganz = false;
            break;
        }
    }
    if (ganz) statusframe->abgeschlossen();
    else statusframe->closeframe();
    return true;
}

// Only the presence of '?' is tested, and any '?' in the path counts.
bool Tspezialfunktionen::nameNichtLesbar(std::string_view path) { return path.find('?') != std::string_view::npos; }

void Tspezialfunktionen::abbrechen() {
    // Frees the main form's memory when a run is aborted; no message is shown.
    if (Mainform) Mainform->speicherfreigeben();
}

void Tspezialfunktionen::fertig() {
    // The note on skipped folders is built before memory is freed and then appended to the
    // completion message.
    const std::string ohneName = verzeichnislauf::uebergangeneMeldung(uebergangen);
    if (Mainform) Mainform->speicherfreigeben();
    ui::messageDlg("          Fertig !             " + ohneName, ui::MsgType::Information, ui::mbOK);
}

// Starts the review at the first finding in forward direction, provided the review window exists.
void Tspezialfunktionen::pruefungstarten() {
    pruefposition = 1;
    zurueckblaettern = false;
    if (zukleinesmp3) zukleinesmp3->weiterClick();
}

// ---------------------------------------------------------------- rules of the other pages

void Tspezialfunktionen::inhaltpruefenClick() {
    // Unchecking only warns; the box stays unchecked.
    if (!inhaltpruefen->checked())
        ui::messageDlg("Es wird nicht empfohlen diese Funktion abzuschalten!", ui::MsgType::Warning, ui::mbOK);
}

// The target edit is usable exactly when the source-folder option is off.
void Tspezialfunktionen::usequell_check1Click() { faerben(*zielverzeingabe_1, !usequell_check1->checked()); }
void Tspezialfunktionen::usequell_check2Click() { faerben(*zielverzeingabe_2, !usequell_check2->checked()); }

// k is the 1-based number of the list that changed, from 2 to 4. listen[k-1] is that list,
// listen[k-2] the one before it, and trenner[k-2] the separator between them. Example with k 3:
// choosing Album in list 3 enables separator2 and presets "-". Blanking list 3 resets list 4 and
// greys separator2 and separator3.
void Tspezialfunktionen::wahlregel(int k, ui::TComboBox* const (&listen)[4], ui::TEdit* const (&trenner)[3]) {
    namespace txt = plat::text;
    ui::TComboBox& liste = *listen[k - 1];
    // A list may only be set while the one before it is not blank. Otherwise it is forced back to
    // blank and falls into the clearing branch.
    if (txt::blankOnly(listen[k - 2]->text())) liste.setItemIndex(0);
    if (!txt::blankOnly(liste.text())) {
        faerben(*trenner[k - 2], true);
        // Choosing a field always resets this separator to "-", overwriting any earlier entry.
        trenner[k - 2]->setText("-");
        return;
    }
    // Later lists are blanked, so the pattern never has a gap between used parts.
    for (int j = k; j < 4; ++j) listen[j]->setItemIndex(0);
    for (int j = k - 2; j < 3; ++j) faerben(*trenner[j], false);
}

void Tspezialfunktionen::wahl2Change() {
    wahlregel(2, {wahl1.get(), wahl2.get(), wahl3.get(), wahl4.get()},
              {Separator1.get(), separator2.get(), separator3.get()});
}
void Tspezialfunktionen::wahl3Change() {
    wahlregel(3, {wahl1.get(), wahl2.get(), wahl3.get(), wahl4.get()},
              {Separator1.get(), separator2.get(), separator3.get()});
}
void Tspezialfunktionen::wahl4Change() {
    wahlregel(4, {wahl1.get(), wahl2.get(), wahl3.get(), wahl4.get()},
              {Separator1.get(), separator2.get(), separator3.get()});
}
void Tspezialfunktionen::n_wahl2Change() {
    wahlregel(2, {n_wahl1.get(), n_wahl2.get(), n_wahl3.get(), n_wahl4.get()},
              {n_separator1.get(), n_separator2.get(), n_separator3.get()});
}
void Tspezialfunktionen::n_wahl3Change() {
    wahlregel(3, {n_wahl1.get(), n_wahl2.get(), n_wahl3.get(), n_wahl4.get()},
              {n_separator1.get(), n_separator2.get(), n_separator3.get()});
}
void Tspezialfunktionen::n_wahl4Change() {
    wahlregel(4, {n_wahl1.get(), n_wahl2.get(), n_wahl3.get(), n_wahl4.get()},
              {n_separator1.get(), n_separator2.get(), n_separator3.get()});
}

// Creating a v2 tag and removing v2 tags exclude each other: checking create unchecks remove, and
// unchecking create checks remove.
void Tspezialfunktionen::id3v2erstellenClick() { id3v2loeschen->setChecked(!id3v2erstellen->checked()); }
void Tspezialfunktionen::id3v2loeschenClick() {
    // Remove can only stay checked while create is off.
    if (id3v2erstellen->checked()) id3v2loeschen->setChecked(false);
}
