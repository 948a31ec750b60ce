// The preferred delete folders of the duplicate page: the folder dialog,
// its network path, the memo's double click and its clearing.
#include "review_fixture.h"

#include "maintenance/loeschpfad_unit.h"

namespace {

class PreferredFolders : public ReviewWindows {
protected:
    void SetUp() override {
        ReviewWindows::SetUp();
        windows.make(loeschpfad);
        ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);
        klicke(*spezialfunktionen->Automatik);
    }
    void TearDown() override {
        spezialfunktionen->Hide();
        ReviewWindows::TearDown();
    }
};

// The add button must be enabled once SetUp has clicked Automatik, and its caption and the
// dialog's caption are checked as exact texts.
TEST_F(PreferredFolders, OkAddsTheTreesFolderWithABackslashAsANewLine) {
    ASSERT_TRUE(spezialfunktionen->verz_hinzufuegen->enabled());
    EXPECT_EQ(spezialfunktionen->verz_hinzufuegen->caption(), "hinzuf\xFCgen");
    EXPECT_EQ(loeschpfad->caption(), "L\xF6schverzeichniss w\xE4len");
    // drive::modal runs the first action to open the dialog and the second while it is up;
    // EXPECT_TRUE requires it to report that the dialog came up modally.
    EXPECT_TRUE(drive::modal(*loeschpfad, [this] { klicke(*spezialfunktionen->verz_hinzufuegen); }, [this] {
        loeschpfad->DirectoryListBox1->setDirectory(dir.win("Musik"));
        EXPECT_EQ(loeschpfad->dirlabel->caption(), dir.win("Musik"));
        klicke(*loeschpfad->ok);
    }));
    EXPECT_FALSE(loeschpfad->isVisible());
    // OK appends the chosen folder as one new memo line that ends in a backslash.
    EXPECT_EQ(spezialfunktionen->loeschlaufwerke->lines(), (std::vector<std::string>{dir.win("Musik") + "\\"}));

    // The network button moves the tree; a one-character answer does nothing.
    EXPECT_TRUE(drive::modal(*loeschpfad, [this] { klicke(*spezialfunktionen->verz_hinzufuegen); }, [this] {
        // The answer queue feeds the input prompt that the network button opens; a one-character
        // path leaves the tree on Musik.
        dialogs.answers = {"x"};
        klicke(*loeschpfad->netzwerk);
        EXPECT_EQ(loeschpfad->DirectoryListBox1->directory(), dir.win("Musik"));
        dialogs.answers = {dir.win()};
        klicke(*loeschpfad->netzwerk);
        EXPECT_EQ(loeschpfad->DirectoryListBox1->directory(), dir.win());
        klicke(*loeschpfad->ok);
    }));
    // shown[0] is the first network prompt, with its title, text and the default value offered in
    // the input field.
    ASSERT_GE(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "Input");
    EXPECT_EQ(dialogs.shown[0].title, "Netzwerkzugriff");
    EXPECT_EQ(dialogs.shown[0].text, "Bitte Netzwerkpfad eingeben:");
    EXPECT_EQ(dialogs.shown[0].value, "\\\\computername\\pfad");
    // The second OK appends a second line, and the first line is kept.
    EXPECT_EQ(spezialfunktionen->loeschlaufwerke->lines(),
              (std::vector<std::string>{dir.win("Musik") + "\\", dir.win() + "\\"}));

    klicke(*spezialfunktionen->memo_clear);
    EXPECT_TRUE(spezialfunktionen->loeschlaufwerke->lines().empty());
}

TEST_F(PreferredFolders, ADoubleClickOnTheListOpensTheDialogWithoutBlocking) {
    // The handler is called directly. The page staying enabled shows that the dialog opens without
    // blocking, and it is closed here because TearDown only hides the special-functions window.
    spezialfunktionen->loeschlaufwerkeDblClick();
    EXPECT_TRUE(loeschpfad->isVisible());
    EXPECT_TRUE(spezialfunktionen->isEnabled()) << "not modal";
    loeschpfad->Close();
}

} // namespace
