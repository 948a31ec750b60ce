/*
 * Builds the duplicate search's options dialog. It holds two edits, for the name match in percent
 * (90) and a size limit in KB (10), and three radio pairs for name order and the two plausibility
 * tests, each pair on its own panel. The ok button closes the dialog. The dialog filters focus
 * events on four controls: the percentage edit and, in each pair, the button that weakens the
 * search. Whenever the focus moves into one of them, a warning box appears.
 */
#include "maintenance/zusatzoptionen_unit.h"

#include "ui/dialogs.h"

#include <QEvent>
#include <QFocusEvent>

TZusatzoptionen* Zusatzoptionen = nullptr;

TZusatzoptionen::TZusatzoptionen() : ui::TForm("Zusatzoptionen", "Doppelte Suchen - Konfig") {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(420, 330);
    setCentredOnMainWindow(true);
    // Each label is owned by beschriftungen, so it lives as long as the form; every label is 18
    // pixels high.
    auto text = [this](QWidget* parent, std::string_view t, int x, int y, int w) {
        beschriftungen.push_back(std::make_unique<ui::TLabel>(parent, t));
        beschriftungen.back()->setBounds(x, y, w, 18);
    };
    text(this, "\xDC" "bereinstimmung >=", 8, 12, 130);
    prozein = std::make_unique<ui::TEdit>(this);
    prozein->setBounds(140, 10, 50, 22);
    prozein->setText("90");
    prozein->setHint("\xDC" "bereinstimmung der Namen in Prozent (Vorgabe: 90)");
    text(this, "Prozent", 196, 12, 80);
    text(this, "Dateigr\xF6\xDF" "e < =", 8, 42, 130);
    mingroeein = std::make_unique<ui::TEdit>(this);
    mingroeein->setBounds(140, 40, 50, 22);
    mingroeein->setText("10");
    text(this, "KB", 196, 42, 40);

    // One panel per pair, so that each pair is a radio group of its own.
    auto gruppe = [this](std::unique_ptr<ui::TPanel>& p, int y) {
        // Stores the new panel in the given member and returns its widget, which becomes the
        // parent of the pair's labels and buttons.
        p = std::make_unique<ui::TPanel>(this);
        p->setBounds(8, y, 404, 64);
        return p->widget();
    };
    // Every radio button is 70 by 20 pixels, placed inside its pair's panel.
    auto knopf = [](std::unique_ptr<ui::TRadioButton>& r, QWidget* parent, std::string_view caption, int x, int y) {
        r = std::make_unique<ui::TRadioButton>(parent, caption);
        r->setBounds(x, y, 70, 20);
    };
    const std::string plausibelhinweis = "Diese Funktion \xFC" "berpr\xFC" "ft nocheinmal ob die MP3s wirklich identisch sind";

    // The panels start at 72, 142 and 212 and are each 64 high, so they stack with 6 pixels
    // between them and end above the ok button at 290.
    QWidget* g = gruppe(reihenfolgegruppe, 72);
    text(g, "Reihenfolge beachten:", 6, 4, 200);
    text(g, "(\"Artist-Titel\" / \"Titel-Artist\")", 6, 22, 250);
    knopf(reihenfolgenein, g, "Nein", 260, 4);
    knopf(reihenfolgeja, g, "Ja", 260, 30);
    // The defaults are "Nein" for order and "Ja" for both plausibility tests, so on opening no
    // warned-about control is checked.
    reihenfolgenein->setChecked(true);
    reihenfolgenein->setHint("\"ABBA - Waterloo\" und \"Waterloo - ABBA\" werden als doppelt erkannt");
    reihenfolgeja->setHint("\"ABBA - Waterloo\" und \"Waterloo - ABBA\" werden nicht als doppelt erkannt");

    g = gruppe(plausibelgruppe, 142);
    text(g, "Plausibilit\xE4tspr\xFC" "fung::", 6, 4, 200);
    text(g, "(Irrt\xFCmer der Vergleichsfunktion ausschlie\xDF" "en)", 6, 22, 250);
    knopf(plausibilitaetspruefungja, g, "Ja ", 260, 4);
    knopf(plausibilitaetspruefungnein, g, "Nein", 260, 30);
    plausibilitaetspruefungja->setChecked(true);
    plausibilitaetspruefungja->setHint(plausibelhinweis);
    plausibilitaetspruefungnein->setHint(plausibelhinweis);

    g = gruppe(plausibel2gruppe, 212);
    text(g, "Plausibilit\xE4tspr\xFC" "fung 2:", 6, 4, 200);
    text(g, "(\"xxx 1\" und \"xxx 2\" sind nicht doppelt)", 6, 22, 250);
    knopf(plausibilitaetspruefung2ja, g, "Ja ", 260, 4);
    knopf(plausibilitaetspruefung2nein, g, "Nein", 260, 30);
    plausibilitaetspruefung2ja->setChecked(true);
    plausibilitaetspruefung2ja->setHint(plausibelhinweis);
    plausibilitaetspruefung2nein->setHint(plausibelhinweis);

    Button1 = std::make_unique<ui::TButton>(this, "ok");
    Button1->setBounds(165, 290, 90, 28);
    Button1->OnClick = [this] { Button1Click(); };

    // Only these four controls get the filter; mingroeein and the default buttons never raise a
    // warning.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{prozein.get(), reihenfolgeja.get(),
                                                                plausibilitaetspruefungnein.get(),
                                                                plausibilitaetspruefung2nein.get()})
        c->widget()->installEventFilter(this);
}

bool TZusatzoptionen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Only a move of the focus within the dialog counts, not the return
        // of the window's focus after the warning's own box has closed.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason) {
            if (o == prozein->widget()) prozeinEnter();
            else if (o == reihenfolgeja->widget()) reihenfolgejaEnter();
            else if (o == plausibilitaetspruefungnein->widget()) plausibilitaetspruefungneinEnter();
            else if (o == plausibilitaetspruefung2nein->widget()) plausibilitaetspruefung2neinEnter();
        }
    }
    // Every event, including the handled FocusIn, is passed on to the base filter and its answer
    // returned, so nothing is swallowed here.
    return ui::TForm::eventFilter(o, e);
}

// The dialog closes without checking the edits' text.
void TZusatzoptionen::Button1Click() { Close(); }

// This only warns; the typed value is neither reset nor checked.
void TZusatzoptionen::prozeinEnter() {
    ui::messageDlg("Dieser Wert sollte eigendlich nicht ver\xE4ndert werden! \n\r"
                   "Durch die Ver\xE4nderung dieses Wertes kann Sonbrix u.u. nicht mehr richtig arbeiten!",
                   ui::MsgType::Warning, ui::mbOK);
}

void TZusatzoptionen::reihenfolgejaEnter() {
    ui::messageDlg("Durch Ihre Auswahl k\xF6nnen nun MP3s bei denen Titel und Artist vertauscht ist \n\r"
                   "nicht mehr als doppelt erkannt werden!",
                   ui::MsgType::Warning, ui::mbOK);
    // Focus arriving by keyboard does not by itself check a radio button, so the choice that the
    // warning announces is made here.
    reihenfolgeja->setChecked(true);
}

void TZusatzoptionen::plausibilitaetspruefungneinEnter() {
    ui::messageDlg("Die Plausibilit\xE4tspr\xFC" "fung, die Sie grade abgeschaltet haben, \n\r"
                   "verhindert das versehendlich nicht doppelte MP3s gel\xF6scht werden!",
                   ui::MsgType::Warning, ui::mbOK);
    // As with the order pair, the button is checked after the warning so that the focus alone
    // selects it.
    plausibilitaetspruefungnein->setChecked(true);
}

void TZusatzoptionen::plausibilitaetspruefung2neinEnter() {
    ui::messageDlg("Die Plausibilit\xE4tspr\xFC" "fung 2, die Sie grade abgeschaltet haben, \n\r"
                   "verhindert das MP3s (CD-Tracks) ohne Titel gel\xF6scht werden!",
                   ui::MsgType::Warning, ui::mbOK);
    plausibilitaetspruefung2nein->setChecked(true);
}
