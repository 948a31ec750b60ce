// The programs' file dialogs as a user sees them: Qt's own dialog, with the
// German translations loaded as at start, lists dates as a German desktop
// does and widens its columns to what they hold.
#include "common/dateidialog.h"
#include "common/tempdir.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>

namespace {

// Runs `inspect` on the file dialog once its folder is listed, then cancels it.
void whenListed(const std::function<void(QFileDialog&, QTreeView&)>& inspect) {
    auto* poll = new QTimer;
    auto start = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect, start] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Listed: both entries are there and the folder's size is known.
        if (!tree || tree->model()->rowCount(tree->rootIndex()) < 2 || ++*start < 10) return;
        poll->stop();
        poll->deleteLater();
        inspect(*d, *tree);
        d->reject();
    });
    poll->start(30);
}

struct Spalten {
    QStringList namen, groessen, daten;
    QString fehlt; // a text or heading wider than its column
    QString titel;
};

Spalten pruefe(QFileDialog& d, QTreeView& tree) {
    Spalten s;
    s.titel = d.windowTitle();
    QAbstractItemModel* m = tree.model();
    const QFontMetrics fm(tree.font());
    for (int r = 0; r < m->rowCount(tree.rootIndex()); ++r) {
        s.namen << m->index(r, 0, tree.rootIndex()).data().toString();
        s.groessen << m->index(r, 1, tree.rootIndex()).data().toString();
        s.daten << m->index(r, 3, tree.rootIndex()).data().toString();
        for (int c = 1; c < m->columnCount(tree.rootIndex()); ++c) {
            const QString t = m->index(r, c, tree.rootIndex()).data().toString();
            // The text and the cell's margins on both sides.
            if (fm.horizontalAdvance(t) + 6 > tree.columnWidth(c)) s.fehlt += t + "; ";
        }
    }
    for (int c = 0; c < m->columnCount(tree.rootIndex()); ++c) {
        const QString kopf = m->headerData(c, Qt::Horizontal).toString();
        if (tree.header()->sectionSizeHint(c) > tree.columnWidth(c)) s.fehlt += kopf + "; ";
    }
    // Every column lies within the dialog's view, nothing behind a scroll bar.
    const int rechts = tree.header()->sectionViewportPosition(m->columnCount(tree.rootIndex()) - 1) +
                       tree.columnWidth(m->columnCount(tree.rootIndex()) - 1);
    if (rechts > tree.viewport()->width()) s.fehlt += QString("rechter Rand %1 > %2").arg(rechts).arg(tree.viewport()->width());
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    QDir().mkpath(ordner);
    d.grab().save(ordner + "/dateidialog_" + (d.acceptMode() == QFileDialog::AcceptSave ? "speichern" : "oeffnen") +
                  ".png");
    return s;
}

class FileDialog : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(ui::loadGermanTranslations()) << "Qt's German translations are not installed";
        std::filesystem::create_directory(dir.path("Sammlung aus den Siebzigern"));
        dir.write("Sammlung.M3U", std::string(123456, 'x'));
        ASSERT_TRUE(dir.touch("Sammlung.M3U", 2021, 3, 9, 14, 5));
        ASSERT_TRUE(dir.touch("Sammlung aus den Siebzigern", 2019, 12, 24, 8, 30));
    }
};

TEST_F(FileDialog, TheOpenDialogShowsGermanDatesInColumnsThatFit) {
    Spalten s;
    whenListed([&](QFileDialog& d, QTreeView& t) { s = pruefe(d, t); });
    std::string datei;
    EXPECT_FALSE(ui::openFileDialog("MP3-Index \xF6" "ffnen/importieren", "MP3-Index|*.m3u", dir.win(), datei));
    EXPECT_EQ(s.titel.toStdString(), "MP3-Index \xC3\xB6" "ffnen/importieren");
    ASSERT_EQ(s.namen.size(), 2) << s.namen.join(", ").toStdString();
    const int f = s.namen.indexOf("Sammlung.M3U"), o = s.namen.indexOf("Sammlung aus den Siebzigern");
    ASSERT_GE(f, 0);
    ASSERT_GE(o, 0);
    EXPECT_EQ(s.daten[f].toStdString(), "09.03.2021 14:05");
    EXPECT_EQ(s.daten[o].toStdString(), "24.12.2019 08:30");
    EXPECT_EQ(s.groessen[f].toStdString(), "121 KB");
    EXPECT_EQ(s.groessen[o].toStdString(), "");
    EXPECT_TRUE(s.fehlt.isEmpty()) << s.fehlt.toStdString();
}

// The export asks with no title of its own: Qt's German one stands.
TEST_F(FileDialog, TheSaveDialogToo) {
    Spalten s;
    whenListed([&](QFileDialog& d, QTreeView& t) { s = pruefe(d, t); });
    std::string datei;
    EXPECT_FALSE(ui::saveFileDialog("", "Alle Dateien (*.*)|*.*", dir.win(), datei));
    EXPECT_EQ(s.titel.toStdString(), "Speichern unter");
    ASSERT_EQ(s.namen.size(), 2) << s.namen.join(", ").toStdString();
    EXPECT_EQ(s.daten[s.namen.indexOf("Sammlung.M3U")].toStdString(), "09.03.2021 14:05");
    EXPECT_TRUE(s.fehlt.isEmpty()) << s.fehlt.toStdString();
}

struct Getippt {
    const char* name;
    const char* gewaehlt; // the file name the dialog answers, "" when cancelled
};
void PrintTo(const Getippt& c, std::ostream* os) { *os << c.name; }

class DefaultExtension : public FileDialog, public ::testing::WithParamInterface<Getippt> {};

// A name typed without an extension gets the default one; a name that has
// one keeps it, whichever it is.
TEST_P(DefaultExtension, CompletesOnlyANameWithoutExtension) {
    dir.write("lied.mp3", "x");
    dir.write("notiz.txt", "x");
    dir.write("band.live", "x");
    ImDateidialogTippen t(QString::fromLatin1(GetParam().name));
    std::string datei;
    const bool offen = ui::openFileDialog("Audio Datei \xF6" "ffen", "MP3-Datei|*.mp3|Alle Datein|*.*", dir.win(),
                                          datei, "mp3");
    ASSERT_TRUE(t.getippt) << "the dialog did not come up";
    const std::string gewaehlt = GetParam().gewaehlt;
    EXPECT_EQ(offen, !gewaehlt.empty()) << t.meldung.toStdString();
    EXPECT_EQ(datei, gewaehlt.empty() ? "" : dir.win(gewaehlt));
}

INSTANTIATE_TEST_SUITE_P(Namen, DefaultExtension,
                         ::testing::Values(Getippt{"lied", "lied.mp3"}, Getippt{"lied.mp3", "lied.mp3"},
                                           Getippt{"notiz.txt", "notiz.txt"}, Getippt{"band.live", "band.live"},
                                           Getippt{"band", ""}),
                         [](const auto& i) {
                             std::string n;
                             for (char c : std::string(i.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

} // namespace
