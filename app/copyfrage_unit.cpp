#include "app/copyfrage_unit.h"

TCopyFrage* CopyFrage = nullptr;

TCopyFrage::TCopyFrage() : ui::TForm("CopyFrage", "Frage") {}
