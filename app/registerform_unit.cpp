#include "app/registerform_unit.h"

Tregisterform* registerform = nullptr;

Tregisterform::Tregisterform() : ui::TForm("registerform", "automatische Useranzahl-Ermittlung") {}
