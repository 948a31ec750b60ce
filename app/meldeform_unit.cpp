/*
 * A feedback window that asks for a name, a mail address and a text, and mails them to the
 * configured recipient through the main window. The constructor lays out every control at fixed
 * pixel positions in an unsized, always-on-top window centred on the desktop. Sending checks the
 * three fields, builds one mail body and hands it to Mainform->mailsenden. Closing the window
 * shows the registration window when one exists.
 */
#include "app/meldeform_unit.h"

#include "app/mainunit.h"
#include "app/registerform_unit.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

Tmeldeform* meldeform = nullptr;

Tmeldeform::Tmeldeform() : ui::TForm("meldeform", "Bitte nehmen Sie sich einen Moment Zeit") {
    resize(400, 382);
    // A group frame with its title at the top left, as group boxes have it.
    GroupBox1 = std::make_unique<ui::TPanel>(this);
    GroupBox1->setBounds(8, 8, 384, 326);
    QWidget* g = GroupBox1->widget();
    GroupTitel1 = std::make_unique<ui::TLabel>(g, "User-Feedback:");
    GroupTitel1->setBounds(8, 3, 200, 16);
    Label1 = std::make_unique<ui::TLabel>(g, "Haben Sie Schwierigkeiten oder eine Idee wie ich diese");
    Label1->setBounds(12, 24, 360, 16);
    Label2 = std::make_unique<ui::TLabel>(g, "Software sinnvoll verbessern kann?");
    Label2->setBounds(12, 40, 360, 16);
    Label3 = std::make_unique<ui::TLabel>(g, "Nur zu, mailen Sie mir ! ");
    Label3->setBounds(12, 56, 360, 16);
    Label4 = std::make_unique<ui::TLabel>(g, "Ihr Name:");
    Label4->setBounds(12, 84, 130, 16);
    feedback_name = std::make_unique<ui::TEdit>(g);
    feedback_name->setBounds(146, 81, 226, 22);
    Label5 = std::make_unique<ui::TLabel>(g, "Ihre E-Mail-Adresse:");
    Label5->setBounds(12, 112, 130, 16);
    feedback_mail = std::make_unique<ui::TEdit>(g);
    feedback_mail->setBounds(146, 109, 226, 22);
    feedback_Text = std::make_unique<ui::TMemo>(g);
    feedback_Text->setBounds(12, 140, 360, 142);
    mail_senden = std::make_unique<ui::TButton>(g, "Senden");
    mail_senden->setBounds(272, 290, 100, 26);
    mail_senden->OnClick = [this] { mail_sendenClick(); };
    // Parented to the window itself: the frame ends at y 334 (8 + 326), so the button sits just
    // below it.
    schliessen = std::make_unique<ui::TButton>(this, "- Fenster auf nimmer Wiedersehen schlie\xDF" "en -");
    schliessen->setBounds(8, 344, 384, 28);
    schliessen->OnClick = [this] { schliessenClick(); };
    ui::setFixedSingleBorder(*this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui::centerOnDesktop(*this);
}

void Tmeldeform::anzeigen() {
    // Shown without a modal loop, so the call returns at once.
    ui::beep();
    Show();
}

void Tmeldeform::mail_sendenClick() {
    const char* fehlt = nullptr;
    // Checked in order name, mail, text; the first blank field gives its warning and nothing is
    // sent.
    if (plat::text::blankOnly(feedback_name->text())) fehlt = "Bitte geben Sie Ihren Namen ein!";
    else if (plat::text::blankOnly(feedback_mail->text())) fehlt = "Bitte geben Sie Ihre Mail-Adresse ein! (f\xFCr R\xFC" "ckfragen)";
    else if (plat::text::blankOnly(feedback_Text->text())) fehlt = "Bitte geben Sie einen Text ein!";
    if (fehlt) {
        ui::messageDlg(fehlt, ui::MsgType::Warning, ui::mbOK);
        return;
    }
    // With name "A" and mail "b" the body starts "\n\rUser: A\n\rMail:b\n\r\n\r", followed by the
    // text; note that "Mail:" has no space after it.
    const std::string text = "\n\rUser: " + feedback_name->text() + "\n\rMail:" + feedback_mail->text() + "\n\r\n\r" +
                             feedback_Text->text();
    // The thanks appear only when mailsenden returns true.
    if (Mainform->mailsenden(Mainform->einstellungen.MAILEMPFAENGER, "Feedback", text))
        ui::messageDlg(kMailDank, ui::MsgType::Information, ui::mbOK);
}

void Tmeldeform::schliessenClick() { Close(); }

void Tmeldeform::FormClose() {
    if (registerform) registerform->anzeigen();
}
