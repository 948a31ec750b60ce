#include "app/pfadkonvertierung_unit.h"

Tpfadkonvertierung* pfadkonvertierung = nullptr;

Tpfadkonvertierung::Tpfadkonvertierung() : ui::TForm("pfadkonvertierung", "Pfadkonvertierungen f\xFCr den SonbrixSoundserver") {}
