#pragma once
// Places of the pictures in the main window's picture store `skinbilder`:
// the two check box pictures, then per two-state button its normal picture
// followed by its pressed one, the three remote-control pictures and the
// column-width button's picture. The skin loads them; the buttons' handlers
// show them.
#include "app/mainunit.h"

namespace skinbild {

enum Bild : int {
    bCheckbox_1 = 0, bCheckbox_2,
    bM = 2, bX = 4, bLaden = 6, bErstellen = 8, bAlle = 10, bSpezial = 12, bVorheriges = 14, bDatei = 16,
    bNaechstes = 18, bInfo = 20, bEinstellungen = 22, bAlben = 24, bAutofade = 26, bSort = 28, bZusatz = 30,
    bFernsteuerung = 32, bSize = 35,
};
static_assert(bSize + 1 == TMainform::kSkinPictures);

} // namespace skinbild
