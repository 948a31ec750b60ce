// A symbolic link among the files to sort moves as a link that still leads
// to its file: on the same file system and onto another one, never as a
// copy of the file and never over a name that is taken.
#include "common/tempdir.h"
#include "maintenance/sortierung.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using sortierung::Verschiebung;

namespace {

class SortierteVerknuepfung : public ::testing::Test {
protected:
    TempDir d;
    std::vector<std::pair<std::string, std::string>> log;
    void SetUp() override {
        fs::create_directories(d.path("m/lager"));
        d.write("m/lager/Abba - Zwei.mp3", "die Datei");
        // Relative, as links in a music folder mostly are.
        fs::create_symlink("lager/Abba - Zwei.mp3", d.path("m/Abba - Zwei.mp3"));
    }
    void TearDown() override { plat::clearFileFaults(); }
};

TEST_F(SortierteVerknuepfung, TheGroupFolderGetsALinkThatLeadsToTheSameFile) {
    d.write("m/Abba - Eins.mp3", "eins");
    ui::TStringGrid grid{3, 1};
    sortierung::Vormerkliste liste{grid};
    liste.loeschen();
    const sortierung::Sortierart art{"Verzeichnis erstellen", "Fehler beim Kopieren der Datei!"};
    for (const char* name : {"Abba - Eins.mp3", "Abba - Zwei.mp3"})
        sortierung::platzieren(liste, d.win("m\\" + std::string(name)), "Abba", true, {}, art,
                               [](std::string_view) {},
                               [this](std::string_view a, std::string_view b) { log.emplace_back(a, b); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d.read("m/Abba/Abba - Eins.mp3"), "eins");
    ASSERT_TRUE(fs::is_symlink(d.path("m/Abba/Abba - Zwei.mp3")));
    EXPECT_TRUE(fs::equivalent(d.path("m/Abba/Abba - Zwei.mp3"), d.path("m/lager/Abba - Zwei.mp3")));
    EXPECT_EQ(d.read("m/Abba/Abba - Zwei.mp3"), "die Datei");
    EXPECT_FALSE(fs::exists(fs::symlink_status(d.path("m/Abba - Zwei.mp3"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d.path("m/lager/Abba - Zwei.mp3"))));
}

TEST_F(SortierteVerknuepfung, OntoAnotherFileSystemItStaysALinkAndTheFileIsNotCopied) {
    TempDir anderes{"/dev/shm"};
    if (!plat::fileExists(anderes.win())) GTEST_SKIP() << "no /dev/shm";
    EXPECT_EQ(sortierung::verschieben(d.win("m\\Abba - Zwei.mp3"), anderes.win("Abba - Zwei.mp3")),
              Verschiebung::Verschoben);
    ASSERT_TRUE(fs::is_symlink(anderes.path("Abba - Zwei.mp3")));
    EXPECT_TRUE(fs::equivalent(anderes.path("Abba - Zwei.mp3"), d.path("m/lager/Abba - Zwei.mp3")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(d.path("m/Abba - Zwei.mp3"))));
}

TEST_F(SortierteVerknuepfung, ATakenNameOrAFailureLeavesTheLinkWhereItWas) {
    fs::create_directory(d.path("m/Abba"));
    d.write("m/Abba/Abba - Zwei.mp3", "schon da");
    EXPECT_EQ(sortierung::verschieben(d.win("m\\Abba - Zwei.mp3"), d.win("m\\Abba\\Abba - Zwei.mp3")),
              Verschiebung::Kopierfehler);
    EXPECT_EQ(d.read("m/Abba/Abba - Zwei.mp3"), "schon da");
    EXPECT_TRUE(fs::is_symlink(d.path("m/Abba - Zwei.mp3")));

    fs::remove(d.path("m/Abba/Abba - Zwei.mp3"));
    plat::failFileOperation(plat::FileOp::Delete, 1, d.win("m\\Abba - Zwei.mp3"));
    EXPECT_EQ(sortierung::verschieben(d.win("m\\Abba - Zwei.mp3"), d.win("m\\Abba\\Abba - Zwei.mp3")),
              Verschiebung::Kopierfehler);
    EXPECT_TRUE(fs::is_symlink(d.path("m/Abba - Zwei.mp3")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(d.path("m/Abba/Abba - Zwei.mp3")))) << "no second link";
}

// A link that leads up and over ("../lager/..."), moved into a group
// folder elsewhere: its new target is written from the folder as it really
// is, with no ".." through the old folder, so renaming that folder (or the
// link to it that the move went through) breaks nothing.
TEST_F(SortierteVerknuepfung, AMovedLinkSurvivesRenamingTheFolderItLeft) {
    fs::create_directories(d.path("m/neu"));
    fs::create_symlink("../lager/Abba - Zwei.mp3", d.path("m/neu/Abba - Drei.mp3"));
    fs::create_directory_symlink("neu", d.path("m/ueber"));
    struct Fall {
        const char* von;
        const char* nach;
    };
    for (const Fall& f : {Fall{"m\\neu\\Abba - Drei.mp3", "m\\Abba\\Abba - Drei.mp3"},
                          Fall{"m\\ueber\\Abba - Vier.mp3", "m\\Abba\\Abba - Vier.mp3"}}) {
        SCOPED_TRACE(f.von);
        if (std::string(f.von).find("Vier") != std::string::npos)
            fs::create_symlink("../lager/Abba - Zwei.mp3", d.path("m/neu/Abba - Vier.mp3"));
        fs::create_directories(d.path("m/Abba"));
        ASSERT_EQ(sortierung::verschieben(d.win(f.von), d.win(f.nach)), Verschiebung::Verschoben);
        std::string nach = f.nach;
        for (char& c : nach)
            if (c == '\\') c = '/';
        const std::string link = d.path(nach);
        ASSERT_TRUE(fs::is_symlink(link));
        const std::string ziel = fs::read_symlink(link).string();
        EXPECT_EQ(ziel, fs::canonical(d.path("m/lager")).string() + "/Abba - Zwei.mp3");
        EXPECT_EQ(ziel.find(".."), std::string::npos) << ziel;
        fs::rename(d.path("m/neu"), d.path("m/neu_umbenannt"));
        EXPECT_EQ(d.read(nach), "die Datei") << "the moved link dangles: " << ziel;
        fs::rename(d.path("m/neu_umbenannt"), d.path("m/neu"));
    }
}

} // namespace
