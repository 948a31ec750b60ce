/*
 * Builds the fixed, always-on-top problem report shown after an unclean end. The report text is
 * filled into the read-only `debugmeldung` by the main window's start timer. Name, mail, system
 * and a free description are typed below it. Sending first checks the mail settings and builds one
 * mail from the typed fields and the report. After a successful send it thanks and closes. Every
 * close goes through FormCloseQuery, which deletes both breadcrumb files.
 */
#include "app/debugframe_unit.h"

#include "app/mainunit.h"
#include "platform/files.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

Tdebugframe* debugframe = nullptr;

Tdebugframe::Tdebugframe() : ui::TForm("debugframe", "Software Meldung") {
    resize(520, 560);
    // Every label is made the same way: given text at a position, 480 pixels wide and 18 high.
    auto label = [this](std::unique_ptr<ui::TLabel>& l, const char* text, int x, int y) {
        l = std::make_unique<ui::TLabel>(this, text);
        l->setBounds(x, y, 480, 18);
    };
    label(Label1, "- Achtung -", 16, 8);
    label(Label3, "Sonbrix wurde nicht richtig beendet", 16, 28);
    label(Label4, "Sollte dieses Problem \xF6" "ffter auftreten setzen Sie sich bitte mit mir in Verbindung!", 16, 48);
    label(Label2, "Softwaremeldung:", 16, 74);
    debugmeldung = std::make_unique<ui::TMemo>(this);
    // The report is read-only; what the user adds goes into `debugusermeldung` below.
    debugmeldung->setReadOnly(true);
    debugmeldung->setBounds(16, 94, 488, 180);
    label(Label6, "Ihr Name:", 16, 284);
    user_name = std::make_unique<ui::TEdit>(this);
    user_name->setBounds(180, 282, 324, 22);
    label(Label8, "Ihre Mail-Adresse:", 16, 312);
    user_mail = std::make_unique<ui::TEdit>(this);
    user_mail->setBounds(180, 310, 324, 22);
    label(Label7, "BS, RAM, Prozessor:", 16, 340);
    user_system = std::make_unique<ui::TEdit>(this);
    user_system->setBounds(180, 338, 324, 22);
    label(Label5, "kurze Beschreibung der Umst\xE4nde des Problems:", 16, 368);
    debugusermeldung = std::make_unique<ui::TMemo>(this);
    debugusermeldung->setBounds(16, 388, 488, 120);
    schliessen = std::make_unique<ui::TButton>(this, "Schlie\xDF" "en");
    schliessen->setBounds(16, 520, 140, 28);
    schliessen->OnClick = [this] { schliessenClick(); };
    Mailsenden = std::make_unique<ui::TButton>(this, "Problem senden");
    Mailsenden->setBounds(364, 520, 140, 28);
    Mailsenden->OnClick = [this] { MailsendenClick(); };
    ui::setFixedSingleBorder(*this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui::centerOnDesktop(*this);
}

std::string mailEinstellungenFehlen(const std::string& programmordner) {
    // The folder given is joined with "\Sonbrix.INI", so the warning names the exact file and the
    // three keys of [KONFIG] to fill.
    return "Das Problem wurde nicht gesendet: die Mail-Einstellungen fehlen oder sind unvollst\xE4ndig.\n\r"
           "Tragen Sie bei beendetem Sonbrix in \"" + programmordner + "\\Sonbrix.INI\" im Abschnitt [KONFIG] "
           "den Mailserver (MAILSERVER), den Absender (MAILABSENDER) und den Empf\xE4nger (MAILEMPFAENGER) ein.";
}

void Tdebugframe::MailsendenClick() {
    // The mail body holds the user, mail and system fields, then the description, then a rule of
    // 32 dashes, then the report, with lines parted by "\n\r".
    const std::string text = "\n\rUser: " + user_name->text() + "\n\rMail:" + user_mail->text() + "\n\rSystem:" +
                             user_system->text() + "\n\r\n\r" + debugusermeldung->text() + "\n\r\n\r" +
                             std::string(32, '-') + "\n\r\n\r" + debugmeldung->text();
    // Without a server, sender and recipient nothing can go out, and the
    // window staying as it is would not tell the user why.
    if (!Mainform->mailmoeglich(Mainform->einstellungen.MAILEMPFAENGER)) {
        // The warning names the program folder, so the user knows which INI file to edit.
        ui::messageDlg(mailEinstellungenFehlen(programmverzeichnis), ui::MsgType::Warning, ui::mbOK);
        return;
    }
    // A failed send returns with the window open, so nothing typed is lost.
    if (!Mainform->mailsenden(Mainform->einstellungen.MAILEMPFAENGER, "Feedback (Debug-Forumular)", text)) return;
    ui::messageDlg(kMailDank, ui::MsgType::Information, ui::mbOK);
    // Closing after the thanks runs FormCloseQuery too, so a sent report also removes the
    // breadcrumb files.
    Close();
}

void Tdebugframe::schliessenClick() { Close(); }

bool Tdebugframe::FormCloseQuery() {
    // The report has been seen: the breadcrumbs of the unclean end go.
    for (const std::string& name : {programmverzeichnis + "\\Debug.TMP", programmverzeichnis + "\\" + debug2name})
        if (TMainform::Fileexists2(name) && !plat::deleteFile(name))
            ui::messageDlg("Fehler beim l\xF6schen der Datei \"" + name + "\" !", ui::MsgType::Warning, ui::mbOK);
    return true;
}
