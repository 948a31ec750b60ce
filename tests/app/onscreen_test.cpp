// The program's windows open wholly on the screen of the main window, also
// when the main window lies in its bottom-right corner.
#include "app/exportliste_unit.h"
#include "app/maininfo_unit.h"
#include "app/windows.h"
#include "app_fixture.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "mp3info/tageditor_unit.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class OnScreen : public ProgramFolder {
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

TEST_F(OnScreen, TheWindowsOpenWhollyOnTheMainWindowsScreen) {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    Mainform->setBoundsRect(a.right() - 535, a.bottom() - 350, 535, 350);
    Mainform->Show();
    QCoreApplication::processEvents();
    for (ui::TForm* f : std::initializer_list<ui::TForm*>{Tageditor, exportliste, spezialfunktionen}) {
        SCOPED_TRACE(f->objectName().toStdString());
        // Where an earlier session left it: beyond the bottom-right corner.
        f->move(a.right() - 50, a.bottom() - 40);
        f->Show();
        QCoreApplication::processEvents();
        const QRect g = f->frameGeometry();
        // Along a side longer than the screen its top or left edge shows.
        if (g.width() <= a.width()) {
            EXPECT_GE(g.left(), a.left());
            EXPECT_LE(g.right(), a.right());
        } else {
            EXPECT_EQ(g.left(), a.left());
        }
        if (g.height() <= a.height()) {
            EXPECT_GE(g.top(), a.top());
            EXPECT_LE(g.bottom(), a.bottom());
        } else {
            EXPECT_EQ(g.top(), a.top());
        }
        f->Hide();
    }
    // A centred window sits in the middle of that screen.
    ASSERT_TRUE(maininfo->centred());
    maininfo->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(maininfo->frameGeometry().center(), a.center());
    maininfo->Hide();
}
