#pragma once
// The question before a copy or move, and the copy/move run itself: every
// file is copied without overwriting anything, a move deletes its source
// only once the copy is complete, and each file gets one line in the
// copy-status window `Status`.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>

class TCopyFrage : public ui::TForm {
public:
    TCopyFrage();

    std::unique_ptr<ui::TLabel> Label1, Label2, Label3;
    std::unique_ptr<ui::TButton> Ja, Nein;

    void JaClick();
    void NeinClick();
    // One file; true when it was copied (and, for a move, its source deleted).
    bool KopierenVerschieben(const std::string& source, const std::string& target, bool move);
    // The index entry of result row `row` now names `newpath`.
    void Playlistemanipulieren(int row, const std::string& newpath);

    // One result row as the run found it when it began.
    struct Zeile {
        int r = 0;
        std::string pfad;  // as the index holds it
        std::string index; // its index file
        std::string titel; // the entry's display title
    };
    static Zeile zeilevon(int row);

private:
    void indexanpassen(const Zeile& z, const std::string& newpath);
    void logzeile(const std::string& text);
};

extern TCopyFrage* CopyFrage;
