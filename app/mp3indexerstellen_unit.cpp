#include "app/mp3indexerstellen_unit.h"

#include <QTableView>

Tmp3indexerstellen* mp3indexerstellen = nullptr;

Tmp3indexerstellen::Tmp3indexerstellen() : ui::TForm("mp3indexerstellen", "Generiere eines MP3-Index (MP3 CD oder Festplatte)") {
    StringGrid1->createView(this);
    StringGrid1->setBounds(8, 8, 420, 160);
    StringGrid1->setColWidth(0, 400);
    Dateicountlabel = std::make_unique<ui::TLabel>(this);
    Dateicountlabel->setBounds(8, 174, 420, 18);
}
