// The skin of the borderless main window.
#include "app/mainunit.h"

void TMainform::skinladen() {
    // Skins are not part of this build yet: the window keeps its plain look.
}
