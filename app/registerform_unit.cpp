/*
 * Holds the user-count window. anzeigen shows it, paints it at once and closes it, and the close
 * query is where the anonymous registration mail goes out through the main window's mail settings.
 * The window stays on top and centred on the desktop, so it remains in view while the send blocks.
 */
#include "app/registerform_unit.h"

#include "app/mainunit.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

Tregisterform* registerform = nullptr;

Tregisterform::Tregisterform() : ui::TForm("registerform", "automatische Useranzahl-Ermittlung") {
    resize(400, 132);
    auto zeile = [this](std::unique_ptr<ui::TLabel>& l, const char* text, int y) {
        l = std::make_unique<ui::TLabel>(this, text);
        l->setBounds(12, y, 376, 16);
    };
    zeile(Label1, "- Sende autom. R\xFC" "ckmeldung -", 10);
    zeile(Label2, "Bitte stellen Sie sofern m\xF6glich eine Internetverbindung her !", 32);
    zeile(Label3, "!!! Diese Funktion \xFC" "bertr\xE4gt keine per\xF6nlichen Daten !!!", 54);
    zeile(Label4, "Es wird nur eine anonyme Mail gesendet damit ich feststellen kann", 84);
    zeile(Label5, "wie viele User Sonbrix \xFC" "berhaupt benutzen ;o)", 100);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui::centerOnDesktop(*this);
}

void Tregisterform::anzeigen() {
    Show();
    // Drawn before the mail blocks the program, so that the user sees it.
    paintNow();
    // FormCloseQuery runs the mail send and its retry question before the window can go.
    Close();
}

bool Tregisterform::FormCloseQuery() {
    // Without the main window there are no mail settings, so the close goes ahead with nothing
    // sent.
    if (!Mainform) return true;
    const std::string empfaenger = Mainform->einstellungen.MAILEMPFAENGER_ZAEHLUNG;
    const std::string text = "\n\r1 User hat sich anonym registiert!\n\rProgrammversion: " + programmversion +
                             "\n\rID: " + Mainform->einstellungen.userid + "\n\r";
    // The loop ends only through a return: a successful send, settings that cannot carry mail, or
    // any answer other than Yes. Every one of these returns true, so the window always closes in
    // the end.
    for (;;) {
        if (Mainform->mailsenden(empfaenger, "Registrierung", text)) return true;
        // Settings that can carry no mail: no retry can succeed, and the
        // question would blame the Internet connection.
        if (!Mainform->mailmoeglich(empfaenger)) return true;
        if (ui::messageDlg("Es konnte keine Meldung versendet werden - \n\r"
                           "bitte stellen Sie sicher das Sie eine Verbindung zum Internet besitzen !\n\r\n\r"
                           "Wollen Sie es nocheinmal versuchen?",
                           ui::MsgType::Warning, ui::mbYesNo) != ui::mrYes)
            return true;
    }
}
