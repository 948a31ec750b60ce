#pragma once
#include "ui/form.h"

class Tmeldeform : public ui::TForm {
public:
    Tmeldeform();
    void anzeigen();
};

extern Tmeldeform* meldeform;
