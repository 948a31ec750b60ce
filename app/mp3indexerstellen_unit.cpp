#include "app/mp3indexerstellen_unit.h"

Tmp3indexerstellen* mp3indexerstellen = nullptr;

Tmp3indexerstellen::Tmp3indexerstellen() : ui::TForm("mp3indexerstellen", "Generiere eines MP3-Index (MP3 CD oder Festplatte)") {}
