// Playlists of programs of this system: what makes a list one, the program's
// path of each form of entry they write, and the pair an import of such a
// list gives. No window.
#include "app/index/indexfile.h"
#include "app/index/indeximport.h"
#include "app/index/plattformliste.h"
#include "common/fallname.h"
#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// The filler text the import writes three times into the pair's ".ALB" file after its header, as
// the import test below expects; holding it in one place keeps that expectation in step with the
// import.
const std::string kDummyImport = "Dummy-Album (by Sonbrix Import)";

// ---- the program's path of one entry

struct Eintragsfall {
    // The case's label; the test body reads only the other three fields.
    const char* name;
    // One raw line of a playlist, with surrounding blanks and tabs kept, as the function receives
    // it.
    std::string zeile;
    std::string pfad; // "" when the entry names no file the program can hold
    // Whether the line's bytes are UTF-8; in the cases where it is false, single-byte letters pass
    // into the path unchanged.
    bool utf8 = true;
};

// Fixture for the table of entry forms, whose expected paths all assume that no drive mapping is
// set.
class Eintragspfad : public ::testing::TestWithParam<Eintragsfall> {
protected:
    // Clearing the variable before each case makes every absolute path fall to drive Z, whatever
    // environment the test runner inherited.
    void SetUp() override { unsetenv("SONBRIX_DRIVES"); }
};

TEST_P(Eintragspfad, IsTheFileTheEntryNames) {
    // Every case resolves relative entries against the same list folder, so "../Musik/a.mp3" lands
    // in that folder's parent and "a.mp3" lands in the folder itself.
    EXPECT_EQ(mp3index::eintragspfad(GetParam().zeile, GetParam().utf8, "/home/ana/Listen"), GetParam().pfad);
}

// An empty expected path marks a rejected entry: another host or scheme, a broken, cut or
// zero-byte escape, a character the single-byte page lacks, '?', ':' or a backslash inside a name,
// a folder, the root, a directive or a blank line. Windows drive paths and network paths keep
// their form and only change encoding, and ".." above the root stays at the root.
INSTANTIATE_TEST_SUITE_P(
    Forms, Eintragspfad,
    ::testing::Values(
        Eintragsfall{"absolute_ascii", "/home/user/Musik/track07.mp3", "Z:\\home\\user\\Musik\\track07.mp3"},
        Eintragsfall{"absolute_utf8", "/home/ana/Musik/Lena \xC3\x9C" "bel - Wiesengr\xC3\xBCn.mp3",
                     "Z:\\home\\ana\\Musik\\Lena \xDC" "bel - Wiesengr\xFCn.mp3"},
        Eintragsfall{"absolute_cp1252_list", "/home/ana/M\xFCller.mp3", "Z:\\home\\ana\\M\xFCller.mp3", false},
        Eintragsfall{"blanks_around", "  /home/ana/a.mp3 \t", "Z:\\home\\ana\\a.mp3"},
        Eintragsfall{"double_slash_and_dot", "/home//ana/./a.mp3", "Z:\\home\\ana\\a.mp3"},
        Eintragsfall{"relative", "Musik/Caf\xC3\xA9 Cr\xC3\xA8me.mp3", "Z:\\home\\ana\\Listen\\Musik\\Caf\xE9 Cr\xE8me.mp3"},
        Eintragsfall{"relative_up", "../Musik/a.mp3", "Z:\\home\\ana\\Musik\\a.mp3"},
        Eintragsfall{"relative_dot", "./a.mp3", "Z:\\home\\ana\\Listen\\a.mp3"},
        Eintragsfall{"relative_backslashes", "Musik\\a.mp3", "Z:\\home\\ana\\Listen\\Musik\\a.mp3"},
        Eintragsfall{"relative_name_alone", "a.mp3", "Z:\\home\\ana\\Listen\\a.mp3"},
        Eintragsfall{"never_above_the_root", "/../../etc/a.mp3", "Z:\\etc\\a.mp3"},
        Eintragsfall{"file_address_escapes", "file:///home/ana/Lena%20%C3%9Cbel%2c%20100%25.mp3",
                     "Z:\\home\\ana\\Lena \xDC" "bel, 100%.mp3"},
        Eintragsfall{"file_address_localhost", "file://localhost/home/ana/a.mp3", "Z:\\home\\ana\\a.mp3"},
        Eintragsfall{"file_address_one_slash", "file:/home/ana/a.mp3", "Z:\\home\\ana\\a.mp3"},
        Eintragsfall{"file_address_capitals", "FILE:///home/ana/a.mp3", "Z:\\home\\ana\\a.mp3"},
        Eintragsfall{"file_address_unescaped_utf8", "file:///home/ana/\xC3\xB8re.mp3", "Z:\\home\\ana\\\xF8re.mp3"},
        Eintragsfall{"file_address_of_another_host", "file://nas/home/ana/a.mp3", ""},
        Eintragsfall{"file_address_bad_escape", "file:///home/ana/a%zz.mp3", ""},
        Eintragsfall{"file_address_cut_escape", "file:///home/ana/a.mp3%2", ""},
        Eintragsfall{"file_address_zero_byte", "file:///home/ana/a%00b.mp3", ""},
        Eintragsfall{"file_address_without_path", "file://", ""},
        Eintragsfall{"greek_name", "/home/ana/\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1.mp3", ""},
        Eintragsfall{"greek_escaped", "file:///home/ana/%CE%91.mp3", ""},
        Eintragsfall{"invalid_utf8", "/home/ana/a\xFF.mp3", ""},
        Eintragsfall{"question_mark", "/home/ana/What?.mp3", ""},
        Eintragsfall{"colon", "/home/ana/a:b.mp3", ""},
        Eintragsfall{"backslash_in_a_name", "/home/ana/a\\b.mp3", ""},
        Eintragsfall{"folder", "/home/ana/Musik/", ""},
        Eintragsfall{"folder_above", "/home/ana/..", ""},
        Eintragsfall{"root", "/", ""},
        Eintragsfall{"web_address", "http://radio.example/stream.mp3", ""},
        Eintragsfall{"share_address", "smb://nas/mp3/a.mp3", ""},
        Eintragsfall{"windows_path_kept", "C:\\Musik\\Caf\xC3\xA9.mp3", "C:\\Musik\\Caf\xE9.mp3"},
        Eintragsfall{"windows_path_of_a_cp1252_list", "D:\\MP3\\M\xFCller.mp3", "D:\\MP3\\M\xFCller.mp3", false},
        Eintragsfall{"windows_path_greek", "D:\\\xCE\x91.mp3", ""},
        Eintragsfall{"network_path_kept", "\\\\nas\\mp3\\a.mp3", "\\\\nas\\mp3\\a.mp3"},
        Eintragsfall{"directive", "#EXTVLCOPT:start-time=3", ""},
        Eintragsfall{"blank", "   ", ""}),
    Fallname());

TEST(Eintragspfad, AnAbsolutePathTakesTheDriveWhoseFolderHoldsIt) {
    // Drive M now stands for /srv/music: an absolute path inside it drops that prefix and takes M.
    setenv("SONBRIX_DRIVES", "M=/srv/music", 1);
    EXPECT_EQ(mp3index::eintragspfad("/srv/music/Rock/a.mp3", true, "/"), "M:\\Rock\\a.mp3");
    // The match is by whole path components, so "/srv/musicx", which only shares the text prefix,
    // still falls to Z.
    EXPECT_EQ(mp3index::eintragspfad("/srv/musicx/a.mp3", true, "/"), "Z:\\srv\\musicx\\a.mp3");
    // ".." is resolved before the drive is chosen.
    EXPECT_EQ(mp3index::eintragspfad("/srv/music/../a.mp3", true, "/"), "Z:\\srv\\a.mp3");
    // Without this, the mapping would stay set for any later test in the same process that does
    // not clear it itself.
    unsetenv("SONBRIX_DRIVES");
}

// The display form decodes the escapes of a file address, trims blanks and puts one '?' for each
// character that cannot be shown.
TEST(Eintragsname, IsTheEntryAsTheProgramCanShowIt) {
    // The two escaped bytes form one character, which becomes a single '?', while "%20" becomes a
    // blank.
    EXPECT_EQ(mp3index::eintragsname("file:///home/%CE%91%20x.mp3", true), "/home/? x.mp3");
    EXPECT_EQ(mp3index::eintragsname(" /home/\xCE\x91.mp3 ", true), "/home/?.mp3");
    // An address other than a file address is shown unchanged.
    EXPECT_EQ(mp3index::eintragsname("http://radio.example/s", true), "http://radio.example/s");
    // The explicit length keeps the embedded zero byte; with utf8 false, the zero byte and the
    // 0x01 control byte each become '?'.
    EXPECT_EQ(mp3index::eintragsname(std::string("/a\0b\x01" "c", 6), false), "/a?b?c");
    // When a file address's escapes cannot be decoded, the entry is shown exactly as written
    // rather than partly decoded.
    EXPECT_EQ(mp3index::eintragsname("file:///a%zz", true), "file:///a%zz");
}

// ---- which lists are the platform's

struct Artfall {
    const char* name;
    // The file name matters as well as the content: a ".M3U8" extension, in any letter case, makes
    // the list UTF-8 even when its bytes are pure ASCII.
    std::string datei, inhalt;
    // Expected results: utf8 is the list's encoding, and plattform is set in these cases by a
    // UTF-8 list, a forward-slash path, or a file address.
    bool utf8, plattform;
};

class Listenerkennung : public ::testing::TestWithParam<Artfall> {};

TEST_P(Listenerkennung, TellsTheTextAndTheForm) {
    TempDir dir;
    dir.write(GetParam().datei, GetParam().inhalt);
    mp3index::Listenart art;
    // ASSERT because listenart must succeed for every case here; on failure, the fields of art
    // would be compared uninitialised.
    ASSERT_TRUE(mp3index::listenart(dir.win(GetParam().datei), art));
    EXPECT_EQ(art.utf8, GetParam().utf8);
    EXPECT_EQ(art.plattform, GetParam().plattform);
}

// A byte order mark, the ".m3u8" extension or valid non-ASCII UTF-8 makes a list UTF-8. Overlong
// forms, surrogates and cut sequences count as no UTF-8. A CP1252 list with a POSIX path is still
// a platform list.
INSTANTIATE_TEST_SUITE_P(
    Lists, Listenerkennung,
    ::testing::Values(
        Artfall{"windows_ascii", "a.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\nD:\\MP3\\a.mp3\r\nRock\\b.mp3\r\n", false, false},
        Artfall{"windows_cp1252", "a.m3u", "#EXTM3U\r\n#EXTINF:1,M\xFCller\r\nD:\\M\xFCller.mp3\r\n", false, false},
        Artfall{"windows_with_a_web_entry", "a.m3u", "#EXTM3U\r\nhttp://radio.example/s\r\n", false, false},
        Artfall{"utf8_windows_paths", "a.m3u", "#EXTM3U\r\nD:\\M\xC3\xBCller.mp3\r\n", true, true},
        Artfall{"byte_order_mark", "a.m3u", "\xEF\xBB\xBF#EXTM3U\r\nD:\\a.mp3\r\n", true, true},
        Artfall{"m3u8_in_ascii", "a.M3U8", "#EXTM3U\r\nD:\\a.mp3\r\n", true, true},
        Artfall{"absolute_ascii", "a.m3u", "#EXTM3U\n/home/user/Musik/track07.mp3\n", false, true},
        Artfall{"file_address", "a.m3u", "#EXTM3U\nfile:///home/a.mp3\n", false, true},
        Artfall{"relative_with_slash", "a.m3u", "#EXTM3U\nMusik/a.mp3\n", false, true},
        Artfall{"cp1252_with_posix_path", "a.m3u", "#EXTM3U\n/home/M\xFCller.mp3\n", false, true},
        // A line end inside a character would be no UTF-8; CR LF never is.
        Artfall{"utf8_over_many_lines", "a.m3u", "#EXTM3U\r\n/a/\xC3\xBC.mp3\r\n/b/\xE2\x80\x93.mp3\r\n", true, true},
        Artfall{"overlong_form_is_no_utf8", "a.m3u", "#EXTM3U\r\nD:\\\xC0\xAF.mp3\r\n", false, false},
        Artfall{"surrogate_is_no_utf8", "a.m3u", "#EXTM3U\r\nD:\\\xED\xA0\x80.mp3\r\n", false, false},
        Artfall{"cut_character_is_no_utf8", "a.m3u", "#EXTM3U\r\nD:\\a\xC3\r\n", false, false}),
    Fallname());

// ---- the import

TEST(ImportM3U, GivesTheOwnPairAndNamesWhatItLeftOut) {
    // Clears the variable so that entries resolve without a drive mapping left behind by an
    // earlier test.
    unsetenv("SONBRIX_DRIVES");
    TempDir dir;
    // The Musik folder is never created: the import keeps entries whose files do not exist, so
    // nothing here depends on real files.
    const std::string musik = dir.path("Musik");
    std::filesystem::create_directory(dir.path("Listen"));
    // The list mixes a byte order mark, #PLAYLIST and #EXTVLCOPT directives, a blank line, an
    // absolute path, an entry the single-byte page cannot hold, a relative path from Listen up
    // into Musik, a web stream, and a lower-case #extinf before an escaped file address.
    dir.write("Listen/Party.m3u", "\xEF\xBB\xBF#EXTM3U\n"
                                  "#PLAYLIST:Party\n"
                                  "#EXTINF:245,Lena \xC3\x9C" "bel - Wiesengr\xC3\xBCn\n"
                                  "#EXTVLCOPT:start-time=3\n" +
                                      musik + "/Lena \xC3\x9C" "bel - Wiesengr\xC3\xBCn.mp3\n"
                                      "\n"
                                      "#EXTINF:200,\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1\n" +
                                      musik + "/\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1.mp3\n"
                                      "../Musik/Caf\xC3\xA9.mp3\n"
                                      "#EXTINF:-1,Radio\n"
                                      "http://radio.example/stream\n"
                                      "#extinf:180,track07\n"
                                      "file://" + musik + "/track%2007.mp3\n");
    mp3index::Listenart art;
    // The import takes the kind that listenart found, so the byte order mark must make this list
    // both UTF-8 and platform before the import runs.
    ASSERT_TRUE(mp3index::listenart(dir.win("Listen\\Party.m3u"), art));
    ASSERT_TRUE(art.utf8 && art.plattform);
    // Arguments: the source list, its kind, the folder that relative entries resolve against, and
    // the pair's two targets; the ".M3U" target differs from the source only in letter case.
    const mp3index::Importergebnis r = mp3index::importiereM3U(dir.win("Listen\\Party.m3u"), art, dir.path("Listen"),
                                                               dir.win("Listen\\Party.M3U"), dir.win("Listen\\Party.ALB"));
    ASSERT_TRUE(r.ok) << r.datei;
    const std::string m = dir.win("Musik");
    // The rewritten list uses CR LF line ends, single-byte text and Windows paths. Directives and
    // blank lines are dropped, and each #EXTINF goes together with its entry: the Radio line and
    // the unholdable entry's line vanish, and the relative entry, which had none, gets none.
    EXPECT_EQ(dir.read("Listen/Party.m3u"), "#EXTM3U\r\n"
                                            "#EXTINF:245,Lena \xDC" "bel - Wiesengr\xFCn\r\n" +
                                                m + "\\Lena \xDC" "bel - Wiesengr\xFCn.mp3\r\n" +
                                                m + "\\Caf\xE9.mp3\r\n"
                                                "#extinf:180,track07\r\n" +
                                                m + "\\track 07.mp3\r\n");
    // The list itself became the pair's ".M3U": no twin in other letter case.
    std::set<std::string> namen;
    // The directory iterator yields the real names, so a separate "Party.M3U" created beside
    // "Party.m3u" would show up in this set.
    for (const auto& e : std::filesystem::directory_iterator(dir.path("Listen"))) namen.insert(e.path().filename());
    EXPECT_EQ(namen, (std::set<std::string>{"Party.m3u", "Party.ALB"}));
    EXPECT_EQ(dir.read("Listen/Party.ALB"), "#EXTALB\r\n" + kDummyImport + "\r\n" + kDummyImport + "\r\n" + kDummyImport + "\r\n");
    // The left-out entries appear in display form: the four unshowable letters give four '?', and
    // the web address is unchanged.
    EXPECT_EQ(r.uebergangen, (std::vector<std::string>{musik + "/????.mp3", "http://radio.example/stream"}));
    // The loader reads it as a pair of the program's.
    std::vector<std::string> titel;
    std::string err;
    EXPECT_TRUE(mp3index::readPair(dir.win("Listen\\Party.M3U"), dir.win("Listen\\Party.ALB"),
                                   [&](std::string&& t, std::string&&, std::string&&) { titel.push_back(t); }, err))
        << err;
    EXPECT_EQ(titel, (std::vector<std::string>{"Lena \xDC" "bel - Wiesengr\xFCn", "Caf\xE9", "track07"}));
}

TEST(ImportM3U, AnUnreadableSourceWritesNothing) {
    TempDir dir;
    const mp3index::Importergebnis r =
        mp3index::importiereM3U(dir.win("fehlt.m3u8"), {true, true}, dir.host, dir.win("fehlt.M3U"), dir.win("fehlt.ALB"));
    EXPECT_FALSE(r.ok);
    // quelle marks that the failure lay in reading the source, and is_empty then shows that no
    // target file was started.
    EXPECT_TRUE(r.quelle);
    EXPECT_TRUE(std::filesystem::is_empty(dir.host));
}

} // namespace
