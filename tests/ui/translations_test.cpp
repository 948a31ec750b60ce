// Qt's own texts in German: the standard buttons of a message box and the
// title of the save dialog, as the programs show them after loading the
// translations at start.
#include "ui/app.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `inspect` on the modal dialog once it is up, then lets `close` end it.
void whenModal(const std::function<void(QWidget*)>& inspect) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        poll->stop();
        poll->deleteLater();
        inspect(w);
    });
    poll->start(20);
}

TEST(Translations, StandardButtonsAndTheSaveDialogReadGerman) {
    ASSERT_TRUE(ui::loadGermanTranslations()) << "Qt's German translations are not installed";

    QStringList texts;
    whenModal([&](QWidget* w) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) texts << b->text();
        static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
    });
    QMessageBox box;
    box.setText("Frage");
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.exec();
    EXPECT_TRUE(texts.contains("&Ja")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("&Nein")) << texts.join(", ").toStdString();

    // The save dialog the programs open: Qt's own dialog with its default
    // title, as when a caller gives none.
    QString title;
    QStringList buttons;
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) buttons << b->text();
        static_cast<QDialog*>(w)->reject();
    });
    QFileDialog::getSaveFileName(nullptr, QString(), QString(), QString(), nullptr,
                                 QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(title.toStdString(), "Speichern unter");
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
}

} // namespace
