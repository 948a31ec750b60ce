// Every caption of every window fits its control in the programs' font:
// labels, buttons, check boxes and radio buttons, measured with the font
// each control draws with.
#include "app/windows.h"
#include "app_fixture.h"
#include "ui/app.h"
#include "ui/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// No caption needs an exception: in this font every caption of the windows'
// layouts fits its control.

// The text as drawn: "&" marks the shortcut letter, "&&" is an "&".
QString gezeigt(const QString& t) {
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size()) ++i;
        out += t[i];
    }
    return out;
}

int breitesteZeile(const QFontMetrics& fm, const QString& t) {
    int w = 0;
    for (const QString& z : t.split('\n')) w = std::max(w, fm.horizontalAdvance(z));
    return w;
}

class Captions : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        createAllWindows();
    }
    void TearDown() override {
        destroyAllWindows();
        ProgramFolder::TearDown();
    }
};

} // namespace

TEST_F(Captions, TheProgramsFontIsTheWindowsDialogFont) {
    const QFontInfo fi(QApplication::font());
    EXPECT_EQ(fi.family().toStdString(), ui::kUiFontFamily);
    EXPECT_EQ(fi.pixelSize(), ui::kUiFontPixelSize);
    // A window's label draws with it.
    const QFontInfo label(Mainform->Titellabel->widget()->font());
    EXPECT_EQ(label.family().toStdString(), ui::kUiFontFamily);
}

TEST_F(Captions, EveryCaptionFitsItsControl) {
    std::vector<std::string> fehler;
    int geprueft = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<ui::TForm*>(top);
        if (!form) continue;
        const std::string fenster = form->objectName().toStdString();
        // The layouts size their controls as a show would.
        for (QLayout* l : form->findChildren<QLayout*>()) l->activate();
        auto melde = [&](QWidget* w, const QString& text, int braucht, int hat) {
            if (braucht <= hat) return;
            std::ostringstream s;
            s << fenster << ": " << w->metaObject()->className() << " \"" << text.toStdString() << "\" needs " << braucht
              << " px, has " << hat;
            fehler.push_back(s.str());
        };
        for (QWidget* w : form->findChildren<QWidget*>()) {
            const QFontMetrics fm(w->font());
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const QString text = l->text();
                if (text.trimmed().isEmpty() || l->textFormat() == Qt::RichText) continue;
                ++geprueft;
                if (l->wordWrap()) {
                    melde(w, text, l->heightForWidth(l->width()), l->height());
                } else if (l->property("autosize").toBool()) {
                    // An auto-sized label grows with its text: it must stay inside its
                    // window and keep a pixel of air before the next control on its row.
                    const int links = l->mapTo(form, QPoint(0, 0)).x();
                    const int breite = breitesteZeile(fm, text);
                    melde(w, text, links + breite, form->width());
                    const QRect zeile(l->x(), l->y(), breite, fm.height());
                    for (QObject* o : l->parentWidget()->children()) {
                        auto* n = qobject_cast<QWidget*>(o);
                        if (!n || n == l || n->isHidden() || n->x() <= l->x()) continue;
                        if (n->geometry().top() >= zeile.bottom() || n->geometry().bottom() <= zeile.top()) continue;
                        melde(w, text, zeile.left() + breite + 1, n->x());
                    }
                } else {
                    melde(w, text, breitesteZeile(fm, text), l->width() - 2 * l->frameWidth());
                }
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                const QString text = gezeigt(b->text());
                if (text.trimmed().isEmpty()) continue;
                ++geprueft;
                // The border and a pixel of air on either side.
                melde(w, text, breitesteZeile(fm, text) + 6, b->width());
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                auto* b = static_cast<QAbstractButton*>(w);
                const QString text = gezeigt(b->text());
                if (text.trimmed().isEmpty()) continue;
                ++geprueft;
                const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
                const int marke = b->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                                                : QStyle::PM_IndicatorWidth, nullptr, b);
                const int abstand = b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                                  : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
                melde(w, text, marke + abstand + fm.horizontalAdvance(text), b->width());
            }
        }
    }
    EXPECT_GT(geprueft, 100) << "the windows' captions were found";
    std::string alle;
    for (const std::string& f : fehler) alle += f + "\n";
    EXPECT_TRUE(fehler.empty()) << fehler.size() << " captions do not fit:\n" << alle;
}

// The tabs of every page control stand in one row, each whole, inside the
// control as the window lays it out: none is cut or behind scroll arrows.
TEST_F(Captions, EveryTabStandsWholeInOneRow) {
    int geprueft = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<ui::TForm*>(top);
        if (!form) continue;
        for (QTabWidget* t : form->findChildren<QTabWidget*>()) {
            QTabBar* bar = t->tabBar();
            const std::string wo = form->objectName().toStdString();
            EXPECT_LE(bar->sizeHint().width(), t->width())
                << wo << ": the tabs need " << bar->sizeHint().width() << " px, the page control has " << t->width();
            const QFontMetrics fm(bar->font());
            for (int i = 0; i < bar->count(); ++i) {
                ++geprueft;
                const QRect r = bar->tabRect(i);
                EXPECT_GE(r.width(), fm.horizontalAdvance(bar->tabText(i))) << wo << ": " << bar->tabText(i).toStdString();
                EXPECT_EQ(r.top(), bar->tabRect(0).top()) << wo << ": " << bar->tabText(i).toStdString();
            }
        }
    }
    EXPECT_GE(geprueft, 15) << "the settings dialog's and the special functions' tabs were found";
}

// The sort menu's list shows its ten keys whole, without scroll bars.
TEST_F(Captions, TheSortMenuShowsItsTenKeysWhole) {
    auto* liste = static_cast<QListWidget*>(Mainform->sortwahlbox->widget());
    Mainform->sortwahlmenue->setBounds(408, 120, 120, 181);
    Mainform->sortwahlmenue->show();
    Mainform->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(liste->count(), 10);
    const QFontMetrics fm(liste->font());
    for (int i = 0; i < liste->count(); ++i) {
        const QRect r = liste->visualItemRect(liste->item(i));
        EXPECT_LE(r.bottom(), liste->viewport()->height() - 1) << liste->item(i)->text().toStdString();
        EXPECT_LE(fm.horizontalAdvance(liste->item(i)->text()), liste->viewport()->width())
            << liste->item(i)->text().toStdString();
    }
    EXPECT_EQ(liste->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(liste->horizontalScrollBar()->maximum(), 0);
}
