#pragma once
// The file dialog as a user works it: a name typed into Qt's own dialog.
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Types a name into the open dialog once it shows and presses Enter, as a
// user does. A message that the dialog shows then (a file it cannot find)
// is closed and the dialog cancelled.
class ImDateidialogTippen {
public:
    explicit ImDateidialogTippen(QString name) : name_(std::move(name)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { schritt(); });
        poll_.start(30);
    }
    bool getippt = false;
    QString meldung; // the text of a message the dialog showed

private:
    void schritt() {
        QWidget* m = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(m)) {
            meldung = box->text();
            box->reject();
            return;
        }
        auto* d = qobject_cast<QFileDialog*>(m);
        if (!d) return;
        // A message came (the dialog refused the name), or it never took it.
        if (!meldung.isEmpty() || ++runden_ > 300) {
            d->reject();
            return;
        }
        auto* feld = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!feld) return;
        // The folder's completion list that typing opens stays unused; it is
        // filled from a thread and may open late, and a Return it gets only
        // closes it, so the dialog still stands then and Return comes again.
        if (QWidget* vorschlaege = feld->completer() ? feld->completer()->popup() : nullptr) vorschlaege->hide();
        if (!getippt) {
            feld->setFocus();
            QTest::keyClicks(feld, name_);
            if (QWidget* vorschlaege = feld->completer() ? feld->completer()->popup() : nullptr) vorschlaege->hide();
            getippt = true;
        } else if (++druecke_ > 20) {
            d->reject();
            return;
        }
        // Pressed after this step returns: a message that the dialog shows
        // then runs a loop of its own, in which this timer must fire again.
        QMetaObject::invokeMethod(feld, [feld] { QTest::keyClick(feld, Qt::Key_Return); }, Qt::QueuedConnection);
    }
    QString name_;
    QTimer poll_;
    int runden_ = 0;
    int druecke_ = 0;
};
