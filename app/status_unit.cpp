#include "app/status_unit.h"

TStatus* Status = nullptr;

TStatus::TStatus() : ui::TForm("Status", "Status") {}
