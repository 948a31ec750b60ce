#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

// The user-count window: shown only while its anonymous mail goes out.
class Tregisterform : public ui::TForm {
public:
    Tregisterform();
    std::unique_ptr<ui::TLabel> Label1, Label2, Label3, Label4, Label5;
    void anzeigen();
    // Sends the user-count mail, with the retry question when it failed.
    bool FormCloseQuery() override;
};

extern Tregisterform* registerform;
