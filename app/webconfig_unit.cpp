/*
 * Builds the settings window for the web index. It has fields for the web server's root folder and
 * its internet address, a panel with three radio choices for the access data, login and password
 * fields, and an ok button. okClick checks that both fields are filled and that the address starts
 * with the right scheme, warning and returning on the first failure. With valid input it only
 * closes the window and stores nothing itself.
 */
#include "app/webconfig_unit.h"

#include "app/mainunit.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

#include <QLineEdit>

Twebconfig* webconfig = nullptr;

namespace txt = plat::text;

Twebconfig::Twebconfig() : ui::TForm("webconfig", "Einstellungen (Web-MP3-Index)") {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(480, 420);
    webrootlabel = std::make_unique<ui::TLabel>(this, "Root-Directory des Webservers:");
    webrootlabel->setBounds(8, 8, 220, 18);
    webroot = std::make_unique<ui::TEdit>(this);
    webroot->setBounds(230, 6, 240, 22);
    internetadresselabel = std::make_unique<ui::TLabel>(this, "entspricht Internetadresse:");
    internetadresselabel->setBounds(8, 38, 220, 18);
    internetadresse = std::make_unique<ui::TEdit>(this);
    internetadresse->setBounds(230, 36, 240, 22);
    hinweis1 = std::make_unique<ui::TLabel>(this, "(f\xFCr dyn. IP Adresse bitte \"http://$IP/meinemusik\" eingeben");
    hinweis1->setBounds(8, 64, 462, 18);
    hinweis2 = std::make_unique<ui::TLabel>(this, " es wird dann immer die aktuelle IP aus der Sonbrix-Konfig");
    hinweis2->setBounds(8, 82, 462, 18);
    hinweis3 = std::make_unique<ui::TLabel>(this, " f\xFCr den download verwendet)");
    hinweis3->setBounds(8, 100, 462, 18);

    zugangsbox = std::make_unique<ui::TPanel>(this);
    zugangsbox->setBounds(8, 128, 462, 170);
    // The radio buttons and access fields are children of the panel's widget, so the three choices
    // form one exclusive group.
    QWidget* box = zugangsbox->widget();
    konfigverwenden = std::make_unique<ui::TRadioButton>(
        box, "Es sollen die Zugangsdaten aus der Sonbrix-Konfig verwendet werden");
    konfigverwenden->setBounds(8, 6, 446, 20);
    konfiglabel2 = std::make_unique<ui::TLabel>(box, "falls der Server gesch\xFCtzt ist.");
    konfiglabel2->setBounds(28, 26, 420, 18);
    inmp3indexspeichern = std::make_unique<ui::TRadioButton>(
        box, "Login-Name und Passwort von hier f\xFCr diesen MP3-Index verwenden");
    inmp3indexspeichern->setBounds(8, 50, 446, 20);
    usernamelabel = std::make_unique<ui::TLabel>(box, "Login-Name:");
    usernamelabel->setBounds(28, 76, 100, 18);
    username = std::make_unique<ui::TEdit>(box);
    username->setBounds(130, 74, 200, 22);
    pwdlabel = std::make_unique<ui::TLabel>(box, "Passwort:");
    pwdlabel->setBounds(28, 102, 100, 18);
    pwd = std::make_unique<ui::TEdit>(box);
    pwd->setBounds(130, 100, 200, 22);
    // Masks the password while it is typed. If the widget is not a line edit, it keeps plain echo.
    if (auto* e = qobject_cast<QLineEdit*>(pwd->widget())) e->setEchoMode(QLineEdit::Password);
    keinezugangsdaten = std::make_unique<ui::TRadioButton>(box, "Zugangsberechtigung ist nicht erforderlich.");
    keinezugangsdaten->setBounds(8, 136, 446, 20);
    // Using the access data from the configuration is the default choice.
    konfigverwenden->setChecked(true);

    ok = std::make_unique<ui::TButton>(this, "ok");
    ok->setBounds(370, 380, 100, 28);
    ok->OnClick = [this] { okClick(); };
    ui::centerOnMainWindow(*this);
}

void Twebconfig::okClick() {
    // A root entry of only whitespace counts as empty.
    if (txt::trim(webroot->text()).empty()) {
        ui::messageDlg("Es muss ein Root-Laufwerk f\xFCr den Webserver angegeben werden!", ui::MsgType::Warning,
                       ui::mbOK);
        return;
    }
    const std::string adresse = txt::trim(internetadresse->text());
    if (adresse.empty()) {
        ui::messageDlg("Es muss eine Internetadresse f\xFCr den Webserver angegeben werden!", ui::MsgType::Warning,
                       ui::mbOK);
        return;
    }
    // Only the first 7 characters of the trimmed address pass through strupper1 before the
    // comparison, so leading blanks do not count against the address.
    if (TMainform::strupper1(adresse.substr(0, 7)) != "HTTP://") {
        ui::messageDlg("Die Internetadresse f\xFCr den Webserver muss mit \"http://\" beginnen!", ui::MsgType::Warning,
                       ui::mbOK);
        return;
    }
    // The fields keep their text after closing, for whatever code reads them next.
    Close();
}
