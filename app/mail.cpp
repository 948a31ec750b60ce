// The mails to the maker: problem report, feedback and the user count all go
// through mailsenden and the mail library.
#include "app/mainunit.h"

#include "platform/mail.h"
#include "ui/dialogs.h"

#include <exception>

std::string TMainform::mailabsendername() const {
    return "Sonbrix " + programmversion + " " + einstellungen.userid + "_" + std::to_string(einstellungen.UCOUNT);
}

bool TMainform::mailmoeglich(const std::string& empfaenger) const {
    return plat::mailSendable(empfaenger, einstellungen.MAILABSENDER, einstellungen.MAILSERVER);
}

bool TMainform::mailsenden(const std::string& empfaenger, const std::string& betreff, const std::string& text) {
    Debug("E-Mail versenden");
    try {
        return plat::sendemail(empfaenger, einstellungen.MAILABSENDER, mailabsendername(), einstellungen.MAILSERVER,
                               einstellungen.MAILABSENDER, einstellungen.MAILPASSWORT, betreff, text);
    } catch (const std::exception& e) {
        ui::messageDlg(e.what(), ui::MsgType::Warning, ui::mbOK);
        return false;
    }
}
