// The help pages that the build copies into the program folder
// (DOC\index.html and the pages it links to): in German, naming the
// buttons as the shipped skin "BRIX" labels them, and describing what the
// program does, not what it once lacked. The first screen of the start page is rendered and kept in
// build/screenshots/hilfe_index.png.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kDoc = SONBRIX_SOURCE_DIR "/dist/DOC";

std::string seite(const char* name) {
    QFile f(kDoc + "/" + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString(); // UTF-8, as the pages declare
}

const char* const kSeiten[] = {"index.html",      "index-erstellen.html", "abspielen.html", "werkzeuge.html",
                               "verbindungen.html", "spezial.html",       "pfade.html",     "einstellungen.html"};

bool enthaelt(const std::string& s, const std::string& teil) { return s.find(teil) != std::string::npos; }

} // namespace

TEST(HelpPages, NameTheButtonsAsTheShippedSkinLabelsThem) {
    const std::string start = seite("index.html");
    ASSERT_FALSE(start.empty()) << "no " << kDoc.toStdString() << "/index.html";
    // The labels that the skin generator draws on the main buttons.
    for (const char* knopf : {"Öffnen", "Erstellen", "Alle", "Spezial", "Info", "Optionen", "Alben", "Sortieren",
                              "Zusatz"})
        EXPECT_TRUE(enthaelt(start, std::string("<b>") + knopf + "</b>")) << knopf;
    // Names of buttons that no shipped skin shows.
    for (const char* name : kSeiten) {
        const std::string s = seite(name);
        ASSERT_FALSE(s.empty()) << name;
        for (const char* alt : {"Knopf „erst.“", "Knopf „Album“", "Knopf „Sonbrix konfigurieren“", "Sortierknopf",
                                "Knopf zum Laden"})
            EXPECT_FALSE(enthaelt(s, alt)) << name << ": " << alt;
    }
}

TEST(HelpPages, DescribeTheFunctionsThatWorkInsteadOfCallingThemMissing) {
    for (const char* name : kSeiten) EXPECT_FALSE(enthaelt(seite(name), "Noch nicht enthalten")) << name;
    // Each page of the special functions window, and the last result's
    // buttons, have their section.
    const std::string spezial = seite("spezial.html");
    for (const char* teil : {"<h2>Doppelte finden</h2>", "<h2>Dateigrößen vergleichen</h2>",
                             "<h2>MP3s sortieren (ID3-Tags)</h2>", "<h2>MP3s sortieren (Dateinamen)</h2>",
                             "<h2>ID3 Nachtragen</h2>", "<h2>Dateinamen Nachtragen</h2>", "„Rückgängig“", "„Löschen“"})
        EXPECT_TRUE(enthaelt(spezial, teil)) << teil;
    EXPECT_TRUE(enthaelt(seite("werkzeuge.html"), "<h2>MP3 löschen</h2>"));
}

TEST(HelpPages, TheStartPagesFirstScreenRenders) {
    QTextBrowser b;
    b.setSearchPaths({kDoc});
    b.resize(1024, 768);
    b.setSource(QUrl("index.html"));
    ASSERT_FALSE(b.toPlainText().isEmpty());
    EXPECT_TRUE(b.toPlainText().contains(QString::fromUtf8("Die Knöpfe des Hauptfensters")));
    b.show();
    QDir().mkpath(SONBRIX_BINARY_DIR "/screenshots");
    const QImage bild = b.grab().toImage();
    ASSERT_FALSE(bild.isNull());
    EXPECT_TRUE(bild.save(SONBRIX_BINARY_DIR "/screenshots/hilfe_index.png"));
}
