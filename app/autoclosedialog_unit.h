#pragma once
// The wait dialog while the mixer starts its two players. Every close (its
// button, the window's close, or the mixer once both players are there)
// sets the cancel flag that ends the mixer's wait.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class TAutoclosedialog : public ui::TForm {
public:
    TAutoclosedialog();

    void closebuttonClick();
    bool FormCloseQuery() override;

    // The wait for the players is to end.
    bool abgebrochen = false;

    std::unique_ptr<ui::TLabel> Label1, Label2, Label3, Label4;
    std::unique_ptr<ui::TButton> closebutton;
};

extern TAutoclosedialog* Autoclosedialog;
