#include "app/meldeform_unit.h"

Tmeldeform* meldeform = nullptr;

Tmeldeform::Tmeldeform() : ui::TForm("meldeform", "Bitte nehmen Sie sich einen Moment Zeit") {}

void Tmeldeform::anzeigen() { Show(); }
