/*
 * Builds the ignore-word dialog: a box, checked at start, and six word edits, the first three
 * prefilled and the rest empty. Its ok button only closes it, and the option files read and set
 * the edits' texts.
 */
#include "maintenance/ignorieren_unit.h"

Tignorieren* ignorieren = nullptr;

Tignorieren::Tignorieren() : ui::TForm("ignorieren", "MP3's ignorieren") {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(330, 250);
    setCentredOnMainWindow(true);
    CheckBox1 = std::make_unique<ui::TCheckBox>(this, "MP3's ignorieren, die folgende Worte beinhalten:");
    CheckBox1->setBounds(8, 8, 314, 20);
    CheckBox1->setChecked(true);
    const char* start[6] = {"Various", "Audiotrack", "Track", "", "", ""};
    std::unique_ptr<ui::TEdit>* felder[6] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    // The edits fill two columns and three rows: i = 3 lands at x 174, y 66.
    for (int i = 0; i < 6; ++i) {
        *felder[i] = std::make_unique<ui::TEdit>(this);
        (*felder[i])->setBounds(24 + (i % 2) * 150, 36 + (i / 2) * 30, 140, 22);
        (*felder[i])->setText(start[i]);
    }
    ok = std::make_unique<ui::TButton>(this, "ok");
    ok->setBounds(120, 210, 90, 28);
    ok->OnClick = [this] { okClick(); };
}

void Tignorieren::okClick() { Close(); }
