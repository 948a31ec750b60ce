// The search of the main window: the search box, the source and method
// switches, the matching over the loaded index and the two result lists.
#include "app/index/indexfile.h"
#include "app/mainunit.h"

#include "mp3info/getlength.h"
#include "mp3info/zusatzinformationenlesen_unit.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

#include <charconv>
#include <cmath>

namespace {

namespace txt = plat::text;

int roundHalfEvenSuche(double v) { return static_cast<int>(std::nearbyint(v)); }

// Characters that go into the search text from the result list and the
// type-ahead: 32 to 127 and the German umlauts and sharp s.
bool suchzeichen(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u <= 127) return true;
    switch (u) {
    case 0xE4: case 0xF6: case 0xFC: case 0xC4: case 0xD6: case 0xDC: case 0xDF: return true;
    default: return false;
    }
}

constexpr char kReturnSuche = 13;
constexpr char kBackspaceSuche = 8;

} // namespace

// ------------------------------------------------------------ the controls

void TMainform::suchelementeanlegen() {
    // The hidden switch behind the skin image I_Check_alle.
    check_alle->hide();

    struct Option {
        std::unique_ptr<ui::TImage>* image;
        const char* caption;
        int left;
        int captionWidth;
        void (TMainform::*click)();
    };
    const Option options[] = {
        {&I_check_titel_artist, "Titel/Artist", 8, 66, &TMainform::I_check_titel_artistClick},
        {&I_check_alben, "Album", 94, 40, &TMainform::I_check_albenClick},
        {&i_check_spez, "Zus.", 150, 32, &TMainform::i_check_spezClick},
        {&I_Check_genau, "genau", 200, 40, &TMainform::I_Check_genauClick},
        {&I_Check_und, "und", 258, 28, &TMainform::I_Check_undClick},
        {&I_Check_oder, "oder", 304, 32, &TMainform::I_Check_oderClick},
        {&I_Check_alle, "in allen Listen s. ", 354, 100, &TMainform::I_Check_alleClick},
    };
    for (const Option& o : options) {
        *o.image = std::make_unique<ui::TImage>(this);
        (*o.image)->setBounds(o.left, 315, 13, 13);
        auto click = o.click;
        (*o.image)->OnClick = [this, click] { (this->*click)(); };
        suchoptionstexte.push_back(std::make_unique<ui::TLabel>(this, o.caption));
        suchoptionstexte.back()->setBounds(o.left + 16, 313, o.captionWidth, 17);
    }

    I_B_alle = std::make_unique<ui::TImage>(this);
    I_B_alle->setBounds(470, 330, 57, 17);
    I_B_alle->setHint("alle MP3s anzeigen");
    I_B_alle->OnClick = [this] {
        Debug("B_Alle_Mouseup");
        I_B_alle->repaint();
        B_AlleClick();
    };

    count_label = std::make_unique<ui::TLabel>(this);
    count_label->setBounds(8, 331, 200, 17);

    // Takes the focus after a search, outside the visible client area.
    Dummybutton = std::make_unique<ui::TButton>(this);
    Dummybutton->setBounds(-20, -20, 1, 1);
    ui::setOnKeyPress(*Dummybutton, [this](char& key) { DummybuttonKeyPress(key); });

    Suchbegriffeingabe->OnChange = [this] { SuchbegriffeingabeChange(); };
    Suchbegriffeingabe->OnKeyPress = [this](char& key) { SuchbegriffeingabeKeyPress(key); };
    Stringgrid1->OnKeyPress = [this](char& key) { Stringgrid1KeyPress(key); };
    Stringgrid1->OnKeyDown = [this](int& key, bool shift, bool ctrl) { Stringgrid1KeyDown(key, shift, ctrl); };
    mp3indexwahl->OnChange = [this] { mp3indexwahlChange(); };
    Suchtimer.OnTimer = [this] { SuchtimerTimer(); };
    Restoretimer.OnTimer = [this] { RestoretimerTimer(); };
}

// -------------------------------------------------------------- the search

void TMainform::SucheMP3() {
    const std::string index = mp3indexwahl->text();
    if (!index.empty()) {
        if (!Fileexists2(index)) {
            ui::messageDlg("Der MP3-Index '" + index + "' konnte nicht gefunden werden!", ui::MsgType::Warning,
                           ui::mbOK);
            return;
        }
        clearstringgrid(*Stringgrid1);
        clearstringgrid(StringGrid2);
        bool geladen = true;
        if (indexleer() && !ladeliste(check_alle->checked())) {
            // A half-loaded index must not stay.
            loescheliste();
            geladen = false;
        }
        if (geladen && !Suchbegriffeingabe->text().empty()) DurchsucheListe();
    }

    if (isEnabled()) Stringgrid1->setFocus();
    const bool treffer = Stringgrid1->rowCount() > 1 || !txt::trimView(Stringgrid1->cell(0, 0)).empty();
    count_label->setCaption(treffer ? "=> " + std::to_string(Stringgrid1->rowCount()) + " MP3s" : "=> 0 MP3s");
}

void TMainform::zeilezerlegen(std::string_view line, std::string (&words)[kSuchwoerter]) {
    suchkern::zerlegen(line, words);
}

void TMainform::addsearchhit(int r) {
    const int row = Stringgrid1->rowCount() - 1;
    if (StringGrid2->rowCount() != row + 1) StringGrid2->setRowCount(row + 1);
    const std::vector<std::string>& entry = backupgrid->rowRef(r);
    std::vector<std::string>& shown = Stringgrid1->rowRef(row);
    // Built in place: a row kept from an earlier result already has room.
    char nummer[16];
    const size_t laenge = static_cast<size_t>(std::to_chars(nummer, nummer + sizeof nummer, r + 1).ptr - nummer);
    shown[0].assign("  ", 2).append(nummer, laenge).append(". ", 2).append(entry[0]);
    // The reader leaves the list with one column when its text is appended.
    if (shown.size() > 1) shown[1].clear();
    std::vector<std::string>& hidden = StringGrid2->rowRef(row);
    hidden[0] = entry[1];
    hidden[1] = entry[2];
    hidden[2] = entry[3];
    // The next hit goes into a fresh empty row.
    Stringgrid1->setRowCount(row + 2);
    StringGrid2->setRowCount(row + 2);
}

void TMainform::DurchsucheListe() {
    kaffeezustand_ = 1;
    kaffeezeit_ = plat::monotonicMs();

    const suchkern::Anfrage anfrage(Suchbegriffeingabe->text(), einstellungen.Suchquelle,
                                    einstellungen.Suchverfahren);
    const suchkern::Feld feld = anfrage.feld();
    const int satzfeld = suchkern::satzfeld(feld);

    std::string candidate;
    candidate.reserve(512);
    Stringgrid1->beginUpdate();
    // The empty index is one row without an entry: nothing to walk.
    const int rows = indexleer() ? 0 : backupgrid->rowCount();
    // Each row's cells and texts lie apart on the heap; fetching them a few
    // rows ahead keeps the pass from waiting on memory at every row.
    const size_t spalte = feld == suchkern::Feld::titel ? 0 : 3;
    constexpr int kVoraus = 16;
    for (int r = 0; r < rows; ++r) {
        if (r + 2 * kVoraus < rows) __builtin_prefetch(backupgrid->rowRef(r + 2 * kVoraus).data());
        if (r + kVoraus < rows) __builtin_prefetch(backupgrid->rowRef(r + kVoraus)[spalte].data());
        // A clock read costs more than matching a row, so the busy pictures'
        // clock is looked at every 256 rows: still thousands of times a
        // second, so the pictures swap on time.
        if ((r & 255) == 0) Kaffeeanimation();
        if (anfrage.jede()) {
            addsearchhit(r);
            continue;
        }
        const std::vector<std::string>& entry = backupgrid->rowRef(r);
        const std::string_view text =
            satzfeld == 0 ? std::string_view(entry[0]) : mp3index::recordField(entry[3], satzfeld);
        if (anfrage.trifft(text, candidate)) addsearchhit(r);
    }
    // The spare row after the last hit; an empty result stays one empty row.
    if (Stringgrid1->rowCount() > 1) {
        Stringgrid1->setRowCount(Stringgrid1->rowCount() - 1);
        StringGrid2->setRowCount(Stringgrid1->rowCount());
    }
    Stringgrid1->endUpdate();
    zeigeeingabesplash(false);
}

// ------------------------------------------------- what starts a search

void TMainform::suchsequenz(Suchanlass anlass) {
    Suchtimer.setEnabled(false);
    letztersuchbegriff = Suchbegriffeingabe->text();
    Debug(anlass == Suchanlass::Enter ? "Thread 01:8 stoppen" : "Thread 01:9 stoppen");

    // The reader writes into the result lists; they are rebuilt now.
    if (getlengththread) getlengththread->anhalten();

    bittewarten->setLeft(roundHalfEvenSuche(width() / 2.0 - bittewarten->width() / 2.0));
    bittewarten->setTop(roundHalfEvenSuche(height() / 2.0 - bittewarten->height() / 2.0 + 25));
    if (!letztersuchbegriff.empty()) {
        bittewarten->show();
        bittewarten->bringToFront();
        bittewarten->repaint();
    }

    if (anlass == Suchanlass::Timer) Stringgrid1->setFocus();
    SucheMP3();
    if (anlass == Suchanlass::Enter && einstellungen.SOFORTSUCHEEINGABELOESCHEN) Suchbegriffeingabe->setText("");

    bittewarten->hide();
    getdateilaenge();
    // Keys typed meanwhile wait in the queue and reach the dummy button.
    Dummybutton->setFocus();
    Restoretimer.setEnabled(true);
}

void TMainform::SuchbegriffeingabeChange() {
    const std::string text = Suchbegriffeingabe->text();
    if (txt::trimView(text).empty()) return;
    // Without search-while-typing the delay has nothing to start, so it
    // stays off.
    if (!aenderungunterdruecken && einstellungen.SOFORTSUCHE) {
        Suchtimer.setEnabled(false);
        Suchtimer.setInterval(einstellungen.SUCHDELAY);
        Suchtimer.setEnabled(true);
    }
    aenderungunterdruecken = false;
    if (Suchbegriffeingabe->style() == ui::TComboBox::csDropDownList && !einstellungen.SOFORTSUCHE)
        sucheextstarten();
}

void TMainform::SuchbegriffeingabeKeyPress(char& key) {
    if (key != kReturnSuche) return;
    key = 0;
    if (Suchbegriffeingabe->text().empty()) return;
    suchsequenz(Suchanlass::Enter);
}

void TMainform::SuchtimerTimer() {
    if (!einstellungen.SOFORTSUCHE) return;
    Suchtimer.setEnabled(false);
    if (Suchbegriffeingabe->text().empty()) return;
    suchsequenz(Suchanlass::Timer);
}

void TMainform::suchenach(const std::string& text, bool sofort) {
    Suchbegriffeingabe->setText(text);
    // The search holds the thread; the box shows what it searches first.
    Suchbegriffeingabe->repaint();
    if (sofort) {
        // The search runs below at once; the delayed one must not follow.
        if (einstellungen.SOFORTSUCHE) aenderungunterdruecken = true;
        SuchbegriffeingabeChange();
    } else if (einstellungen.SOFORTSUCHE) {
        SuchbegriffeingabeChange();
        return;
    }
    char key = kReturnSuche;
    SuchbegriffeingabeKeyPress(key);
}

void TMainform::sucheextstarten() { suchenach(Suchbegriffeingabe->text()); }

void TMainform::B_AlleClick() {
    suchenach("*");
    Stringgrid1->setFocus();
}

// ----------------------------------------------- source and method switches

void TMainform::I_check_titel_artistClick() {
    Debug("B_check_titel_artist_Mouseup");
    einstellungen.Suchquelle = 't';
    suchverfahrenanzeige();
    sucheextstarten();
}

void TMainform::I_check_albenClick() {
    Debug("B_check_album_Mouseup");
    einstellungen.Suchquelle = 'a';
    suchverfahrenanzeige();
    sucheextstarten();
}

void TMainform::i_check_spezClick() {
    Debug("B_check_spezial_Mouseup");
    einstellungen.Suchquelle = 'g';
    suchverfahrenanzeige();
    sucheextstarten();
}

void TMainform::I_Check_genauClick() {
    Debug("B_check_g_Mouseup");
    einstellungen.Suchverfahren = 'g';
    suchverfahrenanzeige();
    sucheextstarten();
}

void TMainform::I_Check_undClick() {
    Debug("B_check_u_Mouseup");
    einstellungen.Suchverfahren = 'u';
    suchverfahrenanzeige();
    sucheextstarten();
}

void TMainform::I_Check_oderClick() {
    Debug("B_check_o_Mouseup");
    einstellungen.Suchverfahren = 'o';
    suchverfahrenanzeige();
    sucheextstarten();
}

void TMainform::I_Check_alleClick() {
    Debug("B_Check_Mouseup");
    check_alle->setChecked(!check_alle->checked());
    ui::TImage* bild = check_alle->checked() ? checkboxbild_2 : checkboxbild_1;
    if (bild) I_Check_alle->assign(*bild);
    loescheliste();
    // The change handling runs with either setting: in the rating and group
    // list it searches by itself.
    if (!einstellungen.SOFORTSUCHE) SuchbegriffeingabeChange();
    suchenach(Suchbegriffeingabe->text());
    if (isVisible()) Stringgrid1->setFocus();
}

void TMainform::suchverfahrenanzeige() {
    TEinstellungen& e = einstellungen;
    if (e.Suchverfahren != 'g' && e.Suchverfahren != 'u' && e.Suchverfahren != 'o') e.Suchverfahren = 'g';
    if (e.Suchquelle != 't' && e.Suchquelle != 'a' && e.Suchquelle != 'g') e.Suchquelle = 't';

    auto zeige = [this](ui::TImage& image, bool gewaehlt) {
        ui::TImage* bild = gewaehlt ? checkboxbild_2 : checkboxbild_1;
        if (bild) image.assign(*bild);
    };
    zeige(*I_Check_genau, e.Suchverfahren == 'g');
    zeige(*I_Check_und, e.Suchverfahren == 'u');
    zeige(*I_Check_oder, e.Suchverfahren == 'o');

    Suchbegriffeingabe->clearItems();
    if (e.Suchquelle == 't' || e.Suchquelle == 'a') {
        Suchbegriffeingabe->setStyle(ui::TComboBox::csSimple);
        // A rating or group entry is no search text.
        if (Suchbegriffeingabe->text().rfind("\xBB", 0) == 0) Suchbegriffeingabe->setText("");
    } else {
        Suchbegriffeingabe->setText("");
        Suchbegriffeingabe->setStyle(ui::TComboBox::csDropDownList);
        suchbegriffboxfuellen();
    }
    zeige(*I_check_titel_artist, e.Suchquelle == 't');
    zeige(*I_check_alben, e.Suchquelle == 'a');
    zeige(*i_check_spez, e.Suchquelle == 'g');

    for (ui::TImage* image : {I_check_titel_artist.get(), I_check_alben.get(), i_check_spez.get(),
                              I_Check_genau.get(), I_Check_und.get(), I_Check_oder.get()})
        image->repaint();
}

void TMainform::suchbegriffboxfuellen() {
    Suchbegriffeingabe->clearItems();
    for (int n = 1; n <= 5; ++n) Suchbegriffeingabe->addItem("\xBB Wertung mind. : " + std::to_string(n));
    for (const std::string& gruppe : mp3gruppenliste) Suchbegriffeingabe->addItem("\xBB Gruppe : " + gruppe);
}

// ------------------------------------------------ keys and the type-ahead

void TMainform::Stringgrid1KeyPress(char& key) {
    // Enter, "#", "<" and "+" on an entry are the result commands (play,
    // enqueue, pre-listen, mark); they do not reach the search text.
    const char k = key;
    const bool eintrag = !txt::trimView(Stringgrid1->cell(0, Stringgrid1->row())).empty();
    if (k == kReturnSuche || k == '#' || k == '<' || (k == '+' && eintrag)) {
        if (k == kReturnSuche) Abspielen1Click();
        else if (k == '#') zuPlaylist1Click();
        else if (k == '<') MP3vorhren1Click();
        else Markieren1Click();
        key = 0;
        return;
    }

    if (suchzeichen(key)) {
        Suchbegriffeingabe->setText(Suchbegriffeingabe->text() + key);
        SuchbegriffeingabeChange();
    } else if (key == kBackspaceSuche) {
        std::string text = Suchbegriffeingabe->text();
        if (!text.empty()) text.pop_back();
        Suchbegriffeingabe->setText(text);
        SuchbegriffeingabeChange();
    }
    key = 0;
    if (!einstellungen.SOFORTSUCHE) {
        Suchbegriffeingabe->setFocus();
        Suchbegriffeingabe->setSelStart(static_cast<int>(Suchbegriffeingabe->text().size()));
    }
}

void TMainform::Stringgrid1KeyDown(int& key, bool shift, bool ctrl) {
    // After a search the list takes the keys that the user goes on typing
    // into the search text; the text's editing keys (select all, paste,
    // undo...) act on it as in the box itself, so the box takes them.
    if (Suchbegriffeingabe->editKey(key, shift, ctrl)) key = 0;
}

void TMainform::DummybuttonKeyPress(char& key) {
    if (suchzeichen(key)) eingabepuffer += key;
    else if (key == kBackspaceSuche && !eingabepuffer.empty()) eingabepuffer.pop_back();
    key = 0;
}

void TMainform::RestoretimerTimer() {
    Restoretimer.setEnabled(false);
    Suchbegriffeingabe->setText(Suchbegriffeingabe->text() + eingabepuffer);
    eingabepuffer.clear();
    Stringgrid1->setFocus();
}

void TMainform::getdateilaenge() {
    if (!einstellungen.Zusatzinfosladen) return;
    Debug("Thread 01:10 stoppen");
    if (getlengththread) getlengththread->verwerfen();
    if (getlengththread && getlengththread->threadlaeuft) {
        getlengththread->stopthread = true;
        const int64_t start = plat::monotonicMs();
        while (!getlengththread->threadbeendet && plat::monotonicMs() - start < 864) {
        }
    }
    // Freeing a reader that still runs waits for its end.
    delete getlengththread;
    getlengththread = new Getlength();
    zusatzinfoleser(*getlengththread);
    getlengththread->Resume();
}
