// Sorting the result list by one of ten keys through the sliding sort menu,
// marking rows with "\xD7", and the sum of the listed play lengths.
#include "app/mainunit.h"

#include "links/comunit.h"
#include "mp3info/getlength.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

namespace txt = plat::text;

// The mark is the first character of a marked cell in column 0; Markieren1Click and
// allemarkieren1Click test only that first character.
constexpr char kMarkeSortieren = '\xD7';
const char* const kKeinErgebnisSortieren = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";
const char* const kLeserLaeuft = "Es wurden noch nicht alle Dateien eingelesen, bitte versuchen Sie es sp\xE4ter noch "
                                 "einmal !\n\r(wenn der rote Punkt links unten verschwunden ist)";

// True only while the length reader thread exists and reports itself running; sortieren and
// gesamtlaenge refuse to work while it is true.
bool leserLaeuft() { return getlengththread && getlengththread->threadlaeuft; }

// Pads with leading zeros so that numbers compare as text in numeric order: "128" and "32" become
// "0000000128" and "0000000032", and 32 then sorts first. Strings already at the width are left as
// they are.
std::string links0(std::string s, size_t breite) {
    if (s.size() < breite) s.insert(0, breite - s.size(), '0');
    return s;
}

// Digits up to the first other character; none reads as 0.
int64_t ziffern(std::string_view s) {
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // Once the value reaches INT64_MAX / 100, further digits are ignored instead of
        // overflowing. Examples: "07" gives 7, "4a" gives 4, "" gives 0.
        if (v < INT64_MAX / 100) v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

// Builds the hidden sort menu: ten entries whose index + 1 is the key that sortieren takes, plus
// an ascending/descending choice with ascending preset, and wires the list, the close timer and
// the grid click.
void TMainform::sortierelementeanlegen() {
    sortwahlmenue = std::make_unique<ui::TPanel>(this);
    sortwahlmenue->setBounds(408, 120, 120, 181);
    sortwahlbox = std::make_unique<ui::TListBox>(sortwahlmenue->widget());
    sortwahlbox->setBounds(4, 4, 112, 130);
    for (const char* e : {"nach Name", "nach Albenname", "nach L\xE4nge", "nach Samplingrate", "nach Bitrate",
                          "nach Verzeichnis", "nach Wertung", "nach Gruppe", "nach Datum", "nach Track Nr."})
        sortwahlbox->addItem(e);
    aufsteigend = std::make_unique<ui::TRadioButton>(sortwahlmenue->widget(), "aufsteigend");
    aufsteigend->setBounds(4, 138, 112, 18);
    aufsteigend->setChecked(true);
    absteigend = std::make_unique<ui::TRadioButton>(sortwahlmenue->widget(), "absteigend");
    absteigend->setBounds(4, 158, 112, 18);
    sortwahlmenue->hide();

    sortwahlbox->OnClick = [this] { sortwahlboxClick(); };
    sortwahlbox->OnMouseMove = [this](int, int) { sortwahlboxMouseMove(); };
    sortwahlbox->OnKeyPress = [this](char& key) { sortwahlmenueKeyPress(key); };
    sortwahlclosetimer.OnTimer = [this] { sortwahlclosetimerTimer(); };
    Stringgrid1->OnClick = [this] { Stringgrid1Click(); };
}

// ----------------------------------------------------------- the sort menu

void TMainform::I_b_sortMouseUp(int, int) {
    I_b_sort->repaint();
    sortwahlbox->setItemIndex(-1);
    // Starts the menu one pixel high and grows it by 60 three times, with 5 ms pauses, to 181, the
    // height it was built with, so it slides open.
    sortwahlmenue->setBounds(408, 120, sortwahlmenue->width(), 1);
    sortwahlmenue->show();
    sortwahlmenue->bringToFront();
    for (int i = 0; i < 3; ++i) {
        sortwahlmenue->setHeight(sortwahlmenue->height() + 60);
        sortwahlmenue->repaint();
        comport->delay(5);
    }
    // Disabling and then enabling restarts the close timer's interval. Mouse movement over the
    // list does the same, so the menu closes only after the mouse has rested for a full interval.
    sortwahlclosetimer.setEnabled(false);
    sortwahlclosetimer.setEnabled(true);
}

void TMainform::sortmenuezu() {
    if (!sortwahlmenue->visible()) return;
    for (int i = 0; i < 3; ++i) {
        // The height shrinks from 181 to 121, 61 and 1; the max keeps it at 1 or more before the
        // panel is hidden.
        sortwahlmenue->setHeight(std::max(1, sortwahlmenue->height() - 60));
        sortwahlmenue->repaint();
        comport->delay(5);
    }
    sortwahlmenue->hide();
}

// When the menu is already hidden, by Escape or by a choice, the timer switches itself off;
// otherwise it slides the menu shut and switches off on the next tick.
void TMainform::sortwahlclosetimerTimer() {
    if (!sortwahlmenue->visible()) {
        sortwahlclosetimer.setEnabled(false);
        return;
    }
    sortmenuezu();
}

void TMainform::sortwahlboxMouseMove() {
    sortwahlclosetimer.setEnabled(false);
    sortwahlclosetimer.setEnabled(true);
}

void TMainform::sortwahlmenueKeyPress(char& key) {
    // 27 is Escape: the menu is hidden at once, without the slide.
    if (key == 27) sortwahlmenue->hide();
}

void TMainform::Stringgrid1Click() { sortmenuezu(); }

void TMainform::sortwahlboxClick() {
    // The index is read before the menu closes. With nothing selected it is -1, giving key 0,
    // which sortieren rejects after its debug line.
    const int key = sortwahlbox->itemIndex() + 1;
    sortmenuezu();
    sortieren(key, aufsteigend->checked());
}

// ------------------------------------------------------------- sorting

void TMainform::sortieren(int key, bool aufwaerts) {
    if (leserLaeuft()) {
        ui::messageDlg(kLeserLaeuft, ui::MsgType::Warning, ui::mbOK);
        return;
    }
    Debug("Eintr\xE4ge in Suchergebnis sortieren\n\r" + count_label->caption() + " -> Sortiere nach:" +
          std::to_string(key));
    // Keys outside 1..10 return before the wait panel appears.
    if (key < 1 || key > 10) return;

    // Centres the wait panel, 25 px below the middle, and repaints so that it shows before the
    // sort blocks the window.
    bittewarten->setLeft(static_cast<int>(std::nearbyint(width() / 2.0 - bittewarten->width() / 2.0)));
    bittewarten->setTop(static_cast<int>(std::nearbyint(height() / 2.0 - bittewarten->height() / 2.0 + 25)));
    bittewarten->show();
    bittewarten->bringToFront();
    repaint();

    // Builds the comparison key of row r. Key 1 is the visible name after the first '.', passed
    // through specialtrim. Keys 2, 3 and 7 to 10 are fields of the row's record in StringGrid2
    // column 2. Keys 4 and 5 are zero-padded to 10. Key 6 is the path taken from StringGrid2
    // column 0.
    auto schluessel = [&](int r) {
        std::string k;
        const std::string& satz = StringGrid2->cell(2, r);
        switch (key) {
        case 1: {
            const std::string& zelle = Stringgrid1->cell(0, r);
            const size_t p = zelle.find('.');
            k = std::string(TMainform::specialtrim(p == std::string::npos ? std::string_view(zelle)
                                                             : std::string_view(zelle).substr(p + 1)));
            break;
        }
        case 2: k = getfield(satz, 1); break;
        case 3: k = getfield(satz, 2); break;
        case 4: k = links0(getfield(satz, 6), 10); break;
        case 5: k = links0(getfield(satz, 7), 10); break;
        case 6: k = FilePath2path(StringGrid2->cell(0, r)); break;
        case 7: k = getfield(satz, 9); break;
        case 8: k = getfield(satz, 10); break;
        case 9: k = getfield(satz, 11); break;
        case 10: k = getfield(satz, 12); break;
        }
        // Lowercasing makes letter case irrelevant to the order.
        for (char& c : k) c = txt::lowerAscii(c);
        return k;
    };
    // The keys are the same at every comparison, as the rows carry them
    // along; computed once, they make a long list sort without a pause.
    const int n = Stringgrid1->rowCount();
    std::vector<std::string> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) keys[static_cast<size_t>(r)] = schluessel(r);
    // string_view::compare compares bytes as unsigned char, so bytes above 0x7F sort after ASCII,
    // and "ab" sorts after "a".
    auto kleiner = [&](const std::string& a, const std::string& b) {
        // Byte by byte by character code; a beginning sorts first.
        return std::string_view(a).compare(b) < 0;
    };
    // Swaps a key together with the first two cells of Stringgrid1 and the first three of
    // StringGrid2, so the keys and both grids stay aligned row for row; other columns stay where
    // they are.
    auto tausche = [&](int a, int b) {
        std::swap(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
        std::vector<std::string>& ra = Stringgrid1->rowRef(a);
        std::vector<std::string>& rb = Stringgrid1->rowRef(b);
        for (size_t c = 0; c < 2 && c < ra.size(); ++c) std::swap(ra[c], rb[c]);
        std::vector<std::string>& ha = StringGrid2->rowRef(a);
        std::vector<std::string>& hb = StringGrid2->rowRef(b);
        for (size_t c = 0; c < 3 && c < ha.size(); ++c) std::swap(ha[c], hb[c]);
    };
    // Hoare's scheme with the middle row as pivot; equal keys end up in the
    // order this scheme leaves them.
    std::vector<std::pair<int, int>> stapel;
    // With zero or one row the stack stays empty and nothing is swapped.
    if (n > 1) stapel.emplace_back(0, n - 1);
    Stringgrid1->beginUpdate();
    StringGrid2->beginUpdate();
    while (!stapel.empty()) {
        const auto [lo, hi] = stapel.back();
        stapel.pop_back();
        // The pivot is copied because the swaps move keys; a reference into keys would change
        // while in use.
        const std::string p = keys[static_cast<size_t>((lo + hi) / 2)];
        // Trace of ascending b, a, c: the pivot is "a". i stops at 0 and j at 1; the swap gives a,
        // b, c with i = 1 and j = 0. Only (1, 2) is pushed, and sorting it changes nothing.
        int i = lo, j = hi;
        do {
            // Descending mirrors both comparisons. In either direction the pivot value itself
            // stops both scans, so i and j stay inside lo..hi.
            if (aufwaerts) {
                while (kleiner(keys[static_cast<size_t>(i)], p)) ++i;
                while (kleiner(p, keys[static_cast<size_t>(j)])) --j;
            } else {
                while (kleiner(p, keys[static_cast<size_t>(i)])) ++i;
                while (kleiner(keys[static_cast<size_t>(j)], p)) --j;
            }
            if (i <= j) {
                tausche(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        // The right part is pushed first, so the left one is sorted first, as
        // the recursion does; the order of the parts does not change the result.
        if (i < hi) stapel.emplace_back(i, hi);
        if (lo < j) stapel.emplace_back(lo, j);
    }
    StringGrid2->endUpdate();
    Stringgrid1->endUpdate();
    bittewarten->hide();
}

// ------------------------------------------------------------- marking

void TMainform::Markieren1Click() {
    // Toggles the mark on the current row. Unmarking turns the mark into a space, trims and
    // prefixes two spaces; marking puts the mark before the trimmed text. So "  Titel" alternates
    // between the marked form and "  Titel".
    const int r = Stringgrid1->row();
    const std::string zelle = Stringgrid1->cell(0, r);
    // An empty current cell is taken to mean there is no search result yet.
    if (TMainform::specialtrim(zelle).empty()) {
        ui::messageDlg(kKeinErgebnisSortieren, ui::MsgType::Information, ui::mbOK);
        return;
    }
    if (zelle[0] == kMarkeSortieren) {
        std::string ohne = zelle;
        ohne[0] = ' ';
        Stringgrid1->setCell(0, r, "  " + std::string(TMainform::specialtrim(ohne)));
    } else {
        Stringgrid1->setCell(0, r, kMarkeSortieren + std::string(TMainform::specialtrim(zelle)));
    }
}

// Only the current row is checked for emptiness; then every row not already starting with the mark
// gets it, empty cells included.
void TMainform::allemarkieren1Click() {
    if (TMainform::specialtrim(Stringgrid1->cell(0, Stringgrid1->row())).empty()) {
        ui::messageDlg(kKeinErgebnisSortieren, ui::MsgType::Information, ui::mbOK);
        return;
    }
    Stringgrid1->beginUpdate();
    for (int r = 0; r < Stringgrid1->rowCount(); ++r) {
        const std::string& zelle = Stringgrid1->cell(0, r);
        if (zelle.empty() || zelle[0] != kMarkeSortieren) Stringgrid1->setCell(0, r, kMarkeSortieren + std::string(TMainform::specialtrim(zelle)));
    }
    Stringgrid1->endUpdate();
}

// --------------------------------------------------------- play length

void TMainform::gesamtlaenge(std::string& s) {
    // s is cleared first, so on refusal the caller receives an empty string;
    // Spiellngeausrechnen1Click returns on that.
    s.clear();
    if (leserLaeuft()) {
        ui::messageDlg(kLeserLaeuft, ui::MsgType::Warning, ui::mbOK);
        return;
    }
    // This is only a warning: the sum is still computed from whatever lengths are present.
    if (!einstellungen.Zusatzinfosladen)
        ui::messageDlg("Das einlesen der Zusatzinformationen wurde in der Konfiguration deaktiviert!",
                       ui::MsgType::Warning, ui::mbOK);
    int64_t total = 0;
    for (int r = 0; r < Stringgrid1->rowCount(); ++r) {
        const std::string f = getfield(StringGrid2->cell(2, r), 2);
        // Minutes come before the first colon and seconds up to the next colon, so "3:25" adds
        // 205. A field without a colon is read as whole minutes.
        if (f == "??" || f.size() <= 2) continue;
        const size_t c = f.find(':');
        const std::string_view minuten = std::string_view(f).substr(0, c == std::string::npos ? f.size() : c);
        std::string_view sekunden;
        if (c != std::string::npos) {
            sekunden = std::string_view(f).substr(c + 1);
            sekunden = sekunden.substr(0, sekunden.find(':'));
        }
        total += ziffern(minuten) * 60 + ziffern(sekunden);
    }
    // Splits the total, for example 3725 s into 1 hour, 2 minutes and 5 seconds.
    const int64_t stunden = total / 3600;
    const int64_t minuten = (total - stunden * 3600) / 60;
    const int64_t sekunden = total - stunden * 3600 - minuten * 60;
    s = std::to_string(stunden) + " Stunden, " + std::to_string(minuten) + " Minuten und " +
        std::to_string(sekunden) + " Sekunden";
}

void TMainform::Spiellngeausrechnen1Click() {
    if (TMainform::specialtrim(Stringgrid1->cell(0, Stringgrid1->row())).empty()) {
        ui::messageDlg(kKeinErgebnisSortieren, ui::MsgType::Information, ui::mbOK);
        return;
    }
    std::string s;
    gesamtlaenge(s);
    if (s.empty()) return;
    // The title count is the full row count, including rows whose length was skipped.
    ui::messageDlg("Die Spieldauer betr\xE4gt \n\r" + s + "\n\r\n\r(" + std::to_string(Stringgrid1->rowCount()) +
                       " Titel verarbeitet)",
                   ui::MsgType::Information, ui::mbOK);
}
