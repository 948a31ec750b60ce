/*
 * A fixed-size wait dialog, centred on the desktop and kept above other windows, shown while the
 * players start. Its only button calls Close, which passes through FormCloseQuery; that sets
 * abgebrochen and always lets the window close.
 */
#include "app/autoclosedialog_unit.h"

#include "ui/hooks.h"

TAutoclosedialog* Autoclosedialog = nullptr;

TAutoclosedialog::TAutoclosedialog() : ui::TForm("Autoclosedialog", "MP3Player Start") {
    // Above the players' windows, which come up where this one stands.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(440, 150);
    auto label = [this](std::unique_ptr<ui::TLabel>& l, const char* text, int y) {
        l = std::make_unique<ui::TLabel>(this, text);
        l->setBounds(16, y, 408, 18);
    };
    label(Label1, "Bitte warten Sie w\xE4hrend die Player gestartet werden!", 12);
    label(Label2, "(Dialog schlie\xDFt automatisch)", 32);
    label(Label3, "(Player werden automatisch \xFC" "ber das Windows Messaging System verbunden)", 52);
    label(Label4, "ACHTUNG: Die beiden Playler liegen meist \xFC" "bereinander!", 76);
    Label4->setFontColor(0xFF, 0, 0);
    closebutton = std::make_unique<ui::TButton>(this, "abbruch");
    closebutton->setBounds(170, 108, 100, 28);
    closebutton->OnClick = [this] { closebuttonClick(); };
    // Centred only after the fixed size is set, so the centring uses the final size.
    ui::centerOnDesktop(*this);
}

void TAutoclosedialog::closebuttonClick() { Close(); }

bool TAutoclosedialog::FormCloseQuery() {
    // Set on every close that reaches this query, so the flag does not tell the button apart from
    // any other close.
    abgebrochen = true;
    return true;
}
