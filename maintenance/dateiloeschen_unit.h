#pragma once
// The one confirmation through which files leave the collection: for the
// review of the special functions, and for the main window's result list.
// With the duplicate search's Automatik the file is not deleted but marked
// (renamed to its path + "(d)") and recorded in the undo journal.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

// The request comes from the main window's result list (one request).
extern bool hauptlisteloeschen;

class Tdateiloeschen : public ui::TForm {
public:
    Tdateiloeschen();

    std::unique_ptr<ui::TLabel> Label1, Label2;
    std::unique_ptr<ui::TButton> buttonja, Buttonein;

    // Carries out the request for the path in Label2.
    void buttonjaClick();
    void ButtoneinClick();

private:
    void hauptlisteaktualisieren();
};

extern Tdateiloeschen* dateiloeschen;
