// Shell open: programs started with Windows command-line splitting,
// documents, folders and addresses handed to a recording xdg-open.
#include "platform/shellopen.h"
#include "platform/winpath.h"
#include "common/fallname.h"
#include "common/oeffner.h"
#include "common/warten.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row of the splitting table: the raw command line and the exact arguments splitCommandLine
// must return. An empty list means no arguments at all, unlike {""}, which is one empty argument.
struct SplitCase {
    std::string line;
    std::vector<std::string> args;
};

// Each SplitCase value runs SplitsAsWindowsDoes once, and the case is named by Fallname from its
// line field.
class CommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLine, SplitsAsWindowsDoes) { EXPECT_EQ(plat::splitCommandLine(GetParam().line), GetParam().args); }

// Backslashes not before a quote stay as they are: a\\b keeps both. Before a quote, 2n backslashes
// give n and the quote toggles quoting, so a\\"b c" gives a\b c. 2n+1 backslashes give n and a
// literal quote, so a\\\"b gives a\"b. Inside quotes a doubled quote gives one quote, and an
// unclosed quote runs to the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLine,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"a b\tc", {"a", "b", "c"}},
        SplitCase{"/CLASS=\"Winamp v1.x\" \"Z:\\Musik\\a b.mp3\"", {"/CLASS=Winamp v1.x", "Z:\\Musik\\a b.mp3"}},
        SplitCase{"\"\"", {""}}, SplitCase{"a\\\\b", {"a\\\\b"}}, SplitCase{"a\\\"b", {"a\"b"}},
        SplitCase{"a\\\\\"b c\"", {"a\\b c"}}, SplitCase{"a\\\\\\\"b", {"a\\\"b"}},
        SplitCase{"\"a\"\"b\" c", {"a\"b", "c"}}, SplitCase{"\"C:\\Ordner\\\\\" x", {"C:\\Ordner\\", "x"}},
        SplitCase{"\"offen bis zum Ende", {"offen bis zum Ende"}}),
    Fallname(&SplitCase::line));

// A private folder with a recording xdg-open on PATH and a test program.
class ShellOpen : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of tmpl in place, so tmpl must be a writable array. The
    // resulting name is copied into dir before tmpl goes out of scope.
    void SetUp() override {
        char tmpl[] = "/tmp/shellopen-test-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directories(dir + "/bin");
        // The folder name holds blanks, so the tests below check that a program path with spaces
        // is handled.
        fs::create_directories(dir + "/Ordner mit Leer");
        record = dir + "/xdg-open.txt";
        // This xdg-open overwrites record with its arguments, one per line. Tests read the file to
        // see what reached the desktop, and use its absence to show that nothing did.
        script(dir + "/bin/xdg-open", "printf '%s\\n' \"$@\" > '" + record + "'\n");
        program = dir + "/Ordner mit Leer/prog";
        args = dir + "/args.txt";
        // The test program writes its working folder to pwd.txt and its arguments, one per line,
        // to args.txt.
        script(program, "pwd > '" + dir + "/pwd.txt'\nprintf '%s\\n' \"$@\" > '" + args + "'\n");
        // PATH is saved for TearDown and then set so that dir/bin, with the recording xdg-open, is
        // searched before the system folders.
        oldPath = std::getenv("PATH");
        setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        // Resets any function a test installed with setShellExecuteFunction, so later tests get
        // the built-in behaviour.
        plat::setShellExecuteFunction(nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }
    static void script(const std::string& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body;
        // owner_all includes execute permission, which the script needs to be started as a
        // program.
        fs::permissions(path, fs::perms::owner_all);
    }
    // Lines of a file that a started program writes, once it is there (5 s at most).
    static std::vector<std::string> awaitLines(const std::string& path) {
        // Polls every 10 ms, up to 500 times. The extra 50 ms lets the writer finish, since the
        // file can exist before printf has written it. If the file never appears, the stream fails
        // and the list comes back empty.
        for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // shellExecute takes Windows-style paths, so host paths are converted with plat::winPath
    // first.
    std::string win(const std::string& host) const { return plat::winPath(host); }

    std::string dir, record, program, args, oldPath;
};

TEST_F(ShellOpen, StartsAnUnquotedProgramWithItsParametersSplitAsWindowsDoes) {
    // The player is named with a trailing blank, as the main program does.
    const int r = plat::shellExecute(0, "Open", win(program) + " ",
                                     "/CLASS=\"Winamp v1.x\" \"Z:\\M\xFCsik\\a b.mp3\" x\\\"y \"\"", "", 5);
    // A result above 32 means success; lower values are error codes such as ERROR_FILE_NOT_FOUND.
    EXPECT_GT(r, 32);
    // The byte 0xFC in the parameters arrives as 0xC3 0xBC, so the parameters are converted to
    // UTF-8 before the program sees them. x\"y splits to x"y, and the trailing "" gives an empty
    // last argument.
    EXPECT_EQ(awaitLines(args),
              (std::vector<std::string>{"/CLASS=Winamp v1.x", "Z:\\M\xC3\xBCsik\\a b.mp3", "x\"y", ""}));
    // No record file means the desktop opener was not involved; the program was started directly.
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(ShellOpen, TheDirectoryBecomesTheProgramsWorkingFolder) {
    // An empty operation and show command 1 still start the program. The directory, given in
    // Windows form, is what the program's pwd reports.
    EXPECT_GT(plat::shellExecute(0, "", win(program), "", win(dir + "/bin"), 1), 32);
    EXPECT_EQ(awaitLines(dir + "/pwd.txt"), (std::vector<std::string>{dir + "/bin"}));
}

TEST_F(ShellOpen, AProgramInDoubleQuotesIsADocumentAndIsNotRun) {
    // Quoting the whole program path makes it a document: the opener gets the host path, and the
    // program never runs, so args.txt is never written.
    EXPECT_GT(plat::shellExecute(0, "open", "\"" + win(program) + "\"", "", "", 5), 32);
    EXPECT_EQ(awaitLines(record), (std::vector<std::string>{program}));
    EXPECT_FALSE(fs::exists(args));
}

TEST_F(ShellOpen, AFileThatIsNoProgramOpensWithTheDesktop) {
    const std::string mp3 = dir + "/Ordner mit Leer/Lied.mp3";
    // Written by ofstream without execute permission, so the file is not a program and goes to the
    // opener.
    std::ofstream(mp3) << "ID3";
    EXPECT_GT(plat::shellExecute(0, "Open", win(mp3), "", "", 5), 32);
    EXPECT_EQ(awaitLines(record), (std::vector<std::string>{mp3}));
}

TEST_F(ShellOpen, MissingFilesAndFoldersGiveTheirCodes) {
    // A missing file gives ERROR_FILE_NOT_FOUND, as does an empty file name. A missing parent
    // folder, or an existing program with a missing working folder, gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(plat::shellExecute(0, "Open", win(dir) + "\\fehlt.exe ", "", "", 5), plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(plat::shellExecute(0, "Open", win(dir) + "\\kein Ordner\\fehlt.exe", "", "", 5),
              plat::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(plat::shellExecute(0, "Open", "", "", "", 5), plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(plat::shellExecute(0, "Open", win(program), "", win(dir) + "\\kein Ordner", 5),
              plat::ERROR_PATH_NOT_FOUND);
}

TEST_F(ShellOpen, WithoutADesktopOpenerADocumentHasNoAssociation) {
    fs::remove(dir + "/bin/xdg-open");
    // With xdg-open removed and PATH reduced to dir/bin, no opener can be found, so the document
    // fails at once with SE_ERR_NOASSOC.
    setenv("PATH", (dir + "/bin").c_str(), 1);
    EXPECT_EQ(plat::shellExecute(0, "Open", "\"" + win(program) + "\"", "", "", 5), plat::SE_ERR_NOASSOC);
}

// The opener's exit status arrives after the open has answered (xdg-open
// waits for the application it starts): a failure reaches lateFailure, on
// the event loop. This stand-in waits until the test lets it end, so an open
// that waited for it would never see "go" and the stand-in would end with 0.
struct OpenerStatus {
    // Gives the instantiated test its name through Fallname.
    const char* name;
    int status;  // the stand-in's exit status
    int result;  // what lateFailure gets; 0: not called
};

// Each OpenerStatus case runs with the ShellOpen fixture's private folder and PATH.
class LateOpenerFailure : public ShellOpen, public ::testing::WithParamInterface<OpenerStatus> {};

TEST_P(LateOpenerFailure, IsReportedWhenTheOpenerEndsWithoutBlockingTheOpen) {
    const std::string go = dir + "/go", ende = dir + "/ende";
    // The script records its arguments, then checks for go every 0.05 s, at most 200 times (about
    // 10 s). Once go is seen it touches ende and exits with the case's status.
    script(dir + "/bin/xdg-open", "printf '%s\\n' \"$@\" > '" + record + "'\ni=0\nwhile [ ! -e '" + go +
                                      "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n[ -e '" + go +
                                      "' ] || exit 0\ntouch '" + ende + "'\nexit " +
                                      std::to_string(GetParam().status) + "\n");
    const std::string mp3 = dir + "/Ordner mit Leer/Lied.mp3";
    std::ofstream(mp3) << "ID3";
    // Collects each lateFailure call, so the test can check both the count and the codes.
    std::vector<int> spaeter;
    plat::ShellRequest r;
    r.operation = "Open";
    r.file = "\"" + win(mp3) + "\"";
    r.lateFailure = [&](int result) { spaeter.push_back(result); };
    EXPECT_GT(plat::shellExecute(r), 32);
    EXPECT_EQ(awaitLines(record), (std::vector<std::string>{mp3}));
    // The opener is still waiting for go here, so an empty list shows that shellExecute returned
    // without waiting for the opener to exit.
    EXPECT_TRUE(spaeter.empty());
    std::ofstream(go) << "";
    // ende appears only after go was seen, just before the script exits with the case's status.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(ende); }, 5000));
    if (GetParam().result) {
        // Exit statuses 3 and 4 become SE_ERR_NOASSOC, and 2 becomes ERROR_FILE_NOT_FOUND, each
        // reported exactly once.
        EXPECT_TRUE(waitUntil([&] { return !spaeter.empty(); }, 5000));
        EXPECT_EQ(spaeter, std::vector<int>{GetParam().result});
    } else {
        // With status 0, a condition that is never true waits 300 ms, which gives any wrong report
        // time to arrive before the check.
        waitUntil([] { return false; }, 300);
        EXPECT_TRUE(spaeter.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Status, LateOpenerFailure,
    ::testing::Values(OpenerStatus{"NoMethodAvailable", 3, plat::SE_ERR_NOASSOC},
                      OpenerStatus{"MethodFailed", 4, plat::SE_ERR_NOASSOC},
                      OpenerStatus{"FileMissing", 2, plat::ERROR_FILE_NOT_FOUND},
                      OpenerStatus{"Opened", 0, 0}),
    Fallname(&OpenerStatus::name));

// The real xdg-open on a desktop without a player or a file manager.
TEST_F(ShellOpen, TheRealOpenerWithoutAProgramFailsLaterWithNoAssociation) {
    ASSERT_TRUE(OeffnerOhneProgramme::vorhanden()) << "xdg-utils is installed by scripts/install-deps";
    fs::remove(dir + "/bin/xdg-open");
    // The recording script is gone, so dir/bin is left to OeffnerOhneProgramme, which is given
    // dir/leer and dir/bin.
    OeffnerOhneProgramme ohne(dir + "/leer", dir + "/bin");
    const std::string mp3 = dir + "/Ordner mit Leer/Lied.mp3";
    std::ofstream(mp3) << "ID3";
    std::vector<int> spaeter;
    auto merke = [&](int result) { spaeter.push_back(result); };
    // The open answers success at once. Its SE_ERR_NOASSOC comes later through merke, so spaeter
    // grows first to one entry, then to two.
    EXPECT_GT(plat::shellExecute(0, "Open", "\"" + win(mp3) + "\"", "", "", 5, merke), 32);
    EXPECT_TRUE(waitUntil([&] { return spaeter.size() == 1; }, 10000));
    // Explorer with a quoted folder also goes to the opener, and it fails late in the same way.
    EXPECT_GT(plat::shellExecute(0, "Open", "Explorer", "\"" + win(dir + "/Ordner mit Leer") + "\"", "", 5, merke),
              32);
    EXPECT_TRUE(waitUntil([&] { return spaeter.size() == 2; }, 10000));
    EXPECT_EQ(spaeter, (std::vector<int>{plat::SE_ERR_NOASSOC, plat::SE_ERR_NOASSOC}));
}

TEST_F(ShellOpen, ExplorerOpensTheFolderItIsGiven) {
    EXPECT_GT(plat::shellExecute(0, "Open", "Explorer", "\"" + win(dir + "/Ordner mit Leer") + "\"", "", 5), 32);
    EXPECT_EQ(awaitLines(record), (std::vector<std::string>{dir + "/Ordner mit Leer"}));
    // Lowercase explorer is accepted too. A missing folder fails at once with
    // ERROR_PATH_NOT_FOUND, without calling the opener.
    EXPECT_EQ(plat::shellExecute(0, "Open", "explorer", "\"" + win(dir) + "\\fehlt\"", "", 5),
              plat::ERROR_PATH_NOT_FOUND);
}

TEST_F(ShellOpen, AnInternetShortcutOpensItsAddressOnly) {
    const std::string url = dir + "/Homepage.URL";
    // For a shortcut file with CRLF lines, only the value of URL= is handed to the opener, never
    // the file's own path.
    std::ofstream(url) << "[InternetShortcut]\r\nURL=http://www.example.org/sonbrix\r\n";
    EXPECT_GT(plat::shellExecute(0, "Open", win(url), "", "", 5), 32);
    EXPECT_EQ(awaitLines(record), (std::vector<std::string>{"http://www.example.org/sonbrix"}));
    fs::remove(record);
    const std::string bad = dir + "/Boese.url";
    std::ofstream(bad) << "[InternetShortcut]\nURL=file://" << program << "\n";
    EXPECT_EQ(plat::shellExecute(0, "Open", win(bad), "", "", 5), plat::SE_ERR_NOASSOC);
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(ShellOpen, AWebAddressOpensInTheBrowser) {
    // An uppercase scheme is still recognised as an address, and it is passed on unchanged.
    EXPECT_GT(plat::shellExecute(0, "open", "HTTPS://example.org/x?a=1", "", "", 5), 32);
    EXPECT_EQ(awaitLines(record), (std::vector<std::string>{"HTTPS://example.org/x?a=1"}));
}

TEST_F(ShellOpen, AnUnknownOperationHasNoAssociation) {
    // The operation print is refused with SE_ERR_NOASSOC before anything is started.
    EXPECT_EQ(plat::shellExecute(0, "print", win(program), "", "", 5), plat::SE_ERR_NOASSOC);
    EXPECT_FALSE(fs::exists(args));
}

TEST_F(ShellOpen, TheReplaceableFunctionSeesEveryCall) {
    std::vector<plat::ShellRequest> calls;
    // The installed function gets the request as built from the arguments, and its return value
    // becomes shellExecute's result. The Windows path it is given need not exist.
    plat::setShellExecuteFunction([&](const plat::ShellRequest& r) {
        calls.push_back(r);
        return 33;
    });
    EXPECT_EQ(plat::shellExecute(7, "Open", "C:\\Programme\\Winamp\\Winamp.EXE ", "/ADD \"x\"", "", 5), 33);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parent, 7);
    EXPECT_EQ(calls[0].file, "C:\\Programme\\Winamp\\Winamp.EXE ");
    EXPECT_EQ(calls[0].parameters, "/ADD \"x\"");
    EXPECT_EQ(calls[0].showCmd, 5);
    plat::setShellExecuteFunction(nullptr);
    // Once the function is reset, the built-in behaviour is back, shown by the missing file's
    // code.
    EXPECT_EQ(plat::shellExecute(0, "Open", win(dir) + "\\fehlt", "", "", 5), plat::ERROR_FILE_NOT_FOUND);
}

} // namespace
