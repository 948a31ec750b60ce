#include "app/autoclosedialog_unit.h"

TAutoclosedialog* Autoclosedialog = nullptr;

TAutoclosedialog::TAutoclosedialog() : ui::TForm("Autoclosedialog", "MP3Player Start") {}
