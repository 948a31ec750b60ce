// Host names that no Windows name can spell (characters outside
// Windows-1252, or ones that Windows forbids) are passed over by index
// creation and named in the status log and in the end message; the index
// never holds an entry that names no file.
#include "indexcreate_fixture.h"

namespace {

using NamesWithoutWindowsForm = IndexCreation;

TEST_F(NamesWithoutWindowsForm, ArePassedOverAndNamedInTheLogAndTheEndMessage) {
    const std::string gut = mp3("gut.mp3");
    for (const char* host : {"\xCE\xB1\xCE\xB2.mp3", "\xCE\xB3\xCE\xB4.mp3", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.mp3",
                             "a\"b.mp3", "a<b>.mp3", "wer?.mp3"})
        mp3(host);
    fs::create_directory(baum.path("\xE6\x97\xA5\xE6\x9C\xAC")); // a folder without a Windows name
    mp3("\xE6\x97\xA5\xE6\x9C\xAC/innen.mp3");
    dialogs.answers = {"OK"};
    erstelle("Namen");

    const std::vector<std::string> uebergangen = {R + "\\??\\",      R + "\\??.mp3",   R + "\\??.mp3",
                                                  R + "\\???.mp3",   R + "\\a?b.mp3",  R + "\\a?b?.mp3",
                                                  R + "\\wer?.mp3"};
    std::string liste;
    for (const std::string& u : uebergangen) liste += "\n\r" + u;
    // No question about the folder, and the index is written.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"MP3 Liste wurde erstellt!\n\r\n\r"
                                                        "Verwendete ID3v1Tags/Dateinamen: 1\n\rVerwendete ID3v2Tags: 0"
                                                        "\n\r\n\rWegen ung\xFCltiger Zeichen im Namen \xFC"
                                                        "bergangen: 7" +
                                                        liste});
    EXPECT_EQ(m3u("Namen"), "#EXTM3U\r\n#EXTINF:3,gut\r\n" + gut + "\r\n");
    EXPECT_EQ(m3u("Namen").find('?'), std::string::npos);
    EXPECT_EQ(alb("Namen").find('?'), std::string::npos);

    // The status window stays open with one line for each.
    EXPECT_TRUE(statusframe->isVisible());
    std::vector<std::string> erwartet;
    for (const std::string& u : uebergangen) {
        erwartet.push_back(u);
        erwartet.push_back(u.back() == '\\' ? ">Ung\xFCltige Zeichen im Verzeichnisnamen - Verzeichnis \xFC" "bergangen!"
                                            : ">Ung\xFCltige Zeichen im Dateinamen - Datei \xFC" "bergangen!");
        erwartet.push_back("");
    }
    EXPECT_EQ(statusframe->log_memo->lines(), erwartet);
    statusframe->Close();
}

TEST_F(NamesWithoutWindowsForm, TheEndMessageNamesTenAndCountsAll) {
    for (int i = 0; i < 12; ++i) mp3("\xCE\xB1" + std::to_string(i) + ".mp3");
    const std::string gut = mp3("gut.mp3");
    dialogs.answers = {"OK"};
    erstelle("Viele");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string& t = dialogs.shown[0].text;
    EXPECT_NE(t.find("bergangen: 12\n\r" + R + "\\?0.mp3\n\r" + R + "\\?1.mp3\n\r" + R + "\\?10.mp3\n\r"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.substr(t.size() - 5), "\n\r...");
    EXPECT_EQ(m3u("Viele"), "#EXTM3U\r\n#EXTINF:3,gut\r\n" + gut + "\r\n");
    EXPECT_EQ(statusframe->log_memo->lines().size(), 36u);
    statusframe->Close();
}

TEST_F(NamesWithoutWindowsForm, AListOfNothingButSuchNamesSaysSoAndWritesNoIndex) {
    mp3("\xCE\xB1\xCE\xB2.mp3");
    dialogs.answers = {"OK"};
    erstelle("Leer");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Keine Eintr\xE4ge in der Playliste\n\r\n\rWegen ung\xFC"
                                                        "ltiger Zeichen im Namen \xFC" "bergangen: 1\n\r" +
                                                        R + "\\??.mp3"});
    EXPECT_FALSE(gibt("Playlists/Leer.M3U"));
}

} // namespace
