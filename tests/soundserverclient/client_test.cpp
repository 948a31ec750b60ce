// FindWindow2, SendMessage2, Shellexecute2 and doipcom: locally against a
// window of another process and a recording program, and in sound-server
// mode against a scripted TCP peer on 127.0.0.1 (wire bytes, replies, the
// 4.32 s wait) and against the built Sonbrix_Soundserver as a process.
#include "app/app_fixture.h"
#include "common/port1309.h"
#include "common/scripted_peer.h"
#include "common/soundserver_process.h"
#include "links/ipcom/ipcom_unit.h"
#include "platform/shellopen.h"
#include "platform/winpath.h"
#include "ui/app.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The connection warning the tests expect when no connection can be made; expectWarnings compares
// it byte for byte, so its Latin-1 bytes and its "\n\r" order must match the dialog text exactly.
const std::string kVerbindung =
    "Fehler beim Verbinden mit Sonbrix Soundserver !\n\r"
    "Bitte \xFC" "berpr\xFC" "fen Sie die Konfiguration und stellen Sie sicher das Sie IP und Port "
    "richtig eingestellt haben !";
// Expected alone, with no command text appended, when doipcom is given a command text that
// contains a CR (the CommandTextWithCR case).
const std::string kSenden = "Fehler beim Senden der Daten zum Sonbrix Soundserver !";
// The no-reply warning; the tests append the command's fields without the leading "Sonbrix" field
// and without the final CR, e.g. kStumm + "1", 0xA1, "A", 0xA1, 0xA1, "Multiplayerstart(1)".
const std::string kStumm = "Der Sonbrix Soundserver hat nicht geantwortet !\n\r";
// The invalid-reply warning, also followed by the command's fields; when the handshake of a fresh
// connection fails, only "0" is appended.
const std::string kUngueltig =
    "Es wurde eine ung\xFC" "ltige Antwort vom Sonbrix Soundserver empfangen, es liegt evtl. ein "
    "Portkonflikt vor !\n\r";

// Builds the whole expected content of Debug.TMP: a fixed header line, the "Zuletzt gestartete
// Funktion:" line, an empty line, then the marker, each ended by CRLF.
std::string crumb(const std::string& marker) {
    return "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\n" + marker + "\r\n";
}

// Polls `pred` every 5 ms and returns true as soon as it holds, or false once `ms` (default 5 s)
// have passed; used for effects that come from another thread or process, such as peer bytes or
// files.
bool waitFor(const std::function<bool()>& pred, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A registered window in another process (the registry tests' helper): it
// prints its handle, then "MSG msg wParam lParam" for each message, and
// answers msg + wParam + lParam.
class HelperWindow {
public:
    // Forks and execs WINDOW_HELPER with class and title as arguments, with its stdout on a pipe;
    // the handle is the first output line read through atoi within 10 s, so a failed pipe, a
    // failed exec (exit 127) or a silent helper all leave handle 0.
    HelperWindow(const std::string& cls, const std::string& title) {
        int p[2];
        // Both ends close on exec; dup2 onto fd 1 gives a descriptor without that flag, so only
        // the child's stdout survives execv.
        if (::pipe2(p, O_CLOEXEC) != 0) return;
        // Copies because execv needs non-const char*, which data() on a non-const std::string
        // gives.
        std::string exe = WINDOW_HELPER, c = cls, t = title;
        char* argv[] = {exe.data(), c.data(), t.data(), nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(p[1], 1);
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        ::close(p[1]);
        // The parent keeps only the read end; with the write end closed here, read returns 0 once
        // the child exits.
        fd_ = p[0];
        // A helper that prints nothing within 10 s gives an empty line and therefore handle 0,
        // which the tests' ASSERT_GT catches.
        handle_ = std::atoi(readLine(10000).c_str());
    }
    // Terminates and reaps the helper, so its window is gone before the next test registers one of
    // the same class.
    ~HelperWindow() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    plat::HWND handle() const { return handle_; }
    // One line of its output, or empty when none came within `ms`.
    std::string readLine(int ms) {
        // One deadline for the whole call, however many reads it takes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Lines already buffered are served first; one read can bring several lines, and the
            // rest stay in out_ for the next call.
            const size_t nl = out_.find('\n');
            if (nl != std::string::npos) {
                std::string l = out_.substr(0, nl);
                out_.erase(0, nl + 1);
                return l;
            }
            // The poll timeout shrinks each round, e.g. with 5000 ms asked and 1200 ms spent it is
            // 3800 ms.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd pf{fd_, POLLIN, 0};
            // A timeout or an interrupted poll loops back to the deadline check above instead of
            // reading.
            if (::poll(&pf, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            // End of file or a read error ends the call with an empty string, dropping a partial
            // line still in out_.
            if (n <= 0) return {};
            out_.append(buf, static_cast<size_t>(n));
        }
    }

private:
    // -1 means no child was started, so the destructor sends no signal.
    pid_t pid_ = -1;
    // -1 until the pipe exists; the destructor closes only a valid descriptor.
    int fd_ = -1;
    plat::HWND handle_ = 0;
    // Bytes read from the helper but not yet returned as a line.
    std::string out_;
};

// Each test gets a fresh TMainform and Tipcom in a program folder, with XDG_RUNTIME_DIR pointed at
// a private directory that TearDown switches back.
class SoundserverClient : public ProgramFolder {
protected:
    // Private runtime directory for the test, shared with the helper window and the sound server
    // process.
    TempDir runtime;
    std::unique_ptr<TMainform> form;
    std::unique_ptr<Tipcom> link;
    // An empty value stands for "was unset", so an originally empty variable is restored as unset.
    std::string oldRuntime;

    void SetUp() override {
        ProgramFolder::SetUp();
        const char* rt = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime = rt ? rt : "";
        // Owner-only access, as the XDG base directory rules require of a runtime directory.
        fs::permissions(runtime.host, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.host.c_str(), 1);
        form = std::make_unique<TMainform>();
        // Constructing a Tipcom must set the global ipcom; a value still set here would come from
        // an earlier test.
        ASSERT_EQ(ipcom, nullptr);
        link = std::make_unique<Tipcom>();
        ASSERT_EQ(ipcom, link.get());
    }
    void TearDown() override {
        // The link goes before the form, the reverse of the order in SetUp.
        link.reset();
        form.reset();
        if (oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        ProgramFolder::TearDown();
    }
    // Switches the form to sound-server mode on the loopback address; the port comes from a
    // ScriptedPeer or is the fixed 1309.
    void useServer(int port) {
        form->einstellungen.soundserver_verwenden = true;
        form->einstellungen.soundserver_ip = "127.0.0.1";
        form->einstellungen.soundserver_port = port;
    }
    // A program that writes its arguments, one a line, into `out`.
    std::string recorder(const std::string& out) {
        // The name "Spieler" matters: WithSoundserver lets the server start exactly this path as a
        // player.
        const std::string exe = dir.path("Spieler");
        // printf '%s\n' puts each argument on its own line; writing to `.part` and then renaming
        // makes `out` appear complete at once, so a waitFor on its existence never reads half a
        // file.
        std::ofstream(exe) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << ".part' && mv '" << out
                           << ".part' '" << out << "'\n";
        fs::permissions(exe, fs::perms::owner_all);
        return exe;
    }
    // A missing file gives an empty vector.
    static std::vector<std::string> lines(const std::string& file) {
        std::ifstream in(file);
        std::vector<std::string> v;
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
    // Asserts the count first so the indexing below stays in range; each dialog must be a Warning
    // with only an OK button and exactly the given text, in the given order.
    void expectWarnings(const std::vector<std::string>& texts) {
        ASSERT_EQ(dialogs.shown.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(dialogs.shown[i].kind, "Warning");
            EXPECT_EQ(dialogs.shown[i].buttons, ui::mbOK);
            EXPECT_EQ(dialogs.shown[i].text, texts[i]);
        }
    }
};

// ---------------------------------------------------------------- local

TEST_F(SoundserverClient, SwitchedOffFindsAndMessagesAWindowOfAnotherProcessWithoutAnyConnection) {
    // The peer would answer every line, so a connection attempt would succeed; accepts() == 0
    // below proves switched-off mode never connects even with a server reachable.
    ScriptedPeer peer([](const std::string&) { return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" "1\r"}; });
    form->einstellungen.soundserver_verwenden = false;
    form->einstellungen.soundserver_ip = "127.0.0.1";
    form->einstellungen.soundserver_port = peer.port();
    HelperWindow w("SSC Spieler", "Lied l\xE4uft");
    ASSERT_GT(w.handle(), 0);

    // The class matches regardless of case, and an absent title matches any title.
    EXPECT_EQ(form->FindWindow2("ssc spieler", std::nullopt, "Multiplayerstart(1)"), w.handle());
    EXPECT_EQ(form->FindWindow2("SSC Spieler", "LIED L\xE4UFT", "Multiplayerstart(1)"), w.handle());
    // A window that is not found gives 0, not the -1 of a failed remote command.
    EXPECT_EQ(form->FindWindow2("SSC Spieler", "anderer Titel", "Multiplayerstart(1)"), 0);
    EXPECT_EQ(form->FindWindow2("SSC Spieler (2)", std::nullopt, "Multiplayerstart(2)"), 0);
    // Locally the helper's answer comes back: 1024 + 200 + 122 = 1346.
    EXPECT_EQ(form->SendMessage2(w.handle(), 1024, 200, 122, "Remotevolume(1)"), 1024 + 200 + 122);
    EXPECT_EQ(w.readLine(5000), "MSG 1024 200 122");

    EXPECT_EQ(peer.accepts(), 0);
    EXPECT_FALSE(ipcom->clientcheckinit());
    EXPECT_FALSE(fs::exists(dir.path("Debug.TMP"))) << "a local call writes no breadcrumb";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SoundserverClient, SwitchedOffStartsAProgramWithItsParameters) {
    const std::string out = dir.path("args.txt");
    const std::string exe = recorder(out);
    // The Windows form of the script's path with a trailing space; the quotes in the parameters
    // group "SSC Spieler" and the music path into single arguments and are removed, as the
    // recorded lines show.
    const int r = form->Shellexecute2(0, "open", plat::winPath(exe) + " ",
                                      "/CLASS=\"SSC Spieler\" \"Z:\\Musik\\Ein Lied.mp3\"", std::nullopt,
                                      plat::SW_SHOWNORMAL, "Playmp3(1)");
    // Values above 32 mean success, as with ShellExecute.
    EXPECT_GT(r, 32);
    // The program runs on its own, so the test waits for its output file.
    ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
    EXPECT_EQ(lines(out), (std::vector<std::string>{"/CLASS=SSC Spieler", "Z:\\Musik\\Ein Lied.mp3"}));
    // A missing program gives ERROR_FILE_NOT_FOUND as the result and no dialog.
    EXPECT_EQ(form->Shellexecute2(0, "open", plat::winPath(dir.path("fehlt")), "", std::nullopt, 1, "Playmp3(1)"),
              plat::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(ipcom->clientcheckinit());
    EXPECT_TRUE(dialogs.shown.empty());
}

// ---------------------------------------------------------------- the wire

ScriptedPeer::Answer replyWithHandle(const std::string& line) {
    // Answers handle 4711 only to FindWindow lines (prefix test via rfind at 0); every other line
    // gets an empty Answer, yet SendMessage2 and Shellexecute2 still return -1 without a warning.
    if (line.rfind("Sonbrix\xA1" "1\xA1", 0) == 0) return {"SonbrixSoundServer\xA1" "4711\r"};
    return {};
}

// Each case pairs a call with its expected result and its exact wire bytes.
TEST_F(SoundserverClient, CommandsTravelAsFramedFieldsOverOneConnection) {
    ScriptedPeer peer(replyWithHandle);
    useServer(peer.port());
    struct Case {
        std::function<int64_t()> call;
        int64_t result;
        std::string wire;
    };
    // A command is "Sonbrix", the command number and its fields joined by 0xA1 and ended by CR;
    // FindWindow ends without a separator, the others end their last field with one, and an absent
    // or empty value becomes an empty field, e.g. two 0xA1 in a row.
    const std::vector<Case> cases = {
        {[&] { return form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(1)"); }, 4711,
         "Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)\r"},
        {[&] { return form->FindWindow2("Winamp v1.x (2)", "Spieler", "Multiplayerstart(6)"); }, 4711,
         "Sonbrix\xA1" "1\xA1Winamp v1.x (2)\xA1Spieler\xA1Multiplayerstart(6)\r"},
        {[&] { return form->SendMessage2(77, 1024, 200, 122, "Remotevolume(1)"); }, -1,
         "Sonbrix\xA1" "2\xA1" "77\xA1" "1024\xA1" "200\xA1" "122\xA1Remotevolume(1)\xA1\r"},
        {[&] { return form->SendMessage2(77, 273, -40045, 0, "P1Play(1)"); }, -1,
         "Sonbrix\xA1" "2\xA1" "77\xA1" "273\xA1-40045\xA1" "0\xA1P1Play(1)\xA1\r"},
        {[&] {
             return form->Shellexecute2(0, "open", "Z:\\Sonbrix\\Sonbrix_Player ",
                                        "/CLASS=\"Winamp v1.x\" \"C:\\M\xFCsik\\a.mp3\"", std::nullopt, 1,
                                        "Playmp3(1)");
         },
         -1,
         "Sonbrix\xA1" "3\xA1" "0\xA1open\xA1Z:\\Sonbrix\\Sonbrix_Player \xA1/CLASS=\"Winamp v1.x\" "
         "\"C:\\M\xFCsik\\a.mp3\"\xA1\xA1" "1\xA1Playmp3(1)\xA1\r"},
        {[&] {
             return form->Shellexecute2(5, std::nullopt, "Z:\\p", std::nullopt, "Z:\\Musik", 0, "Playmp3(2)");
         },
         -1, "Sonbrix\xA1" "3\xA1" "5\xA1\xA1Z:\\p\xA1\xA1Z:\\Musik\xA1" "0\xA1Playmp3(2)\xA1\r"},
    };
    // peer.received() holds everything that arrived so far, so each step expects the running
    // concatenation; it contains no handshake line.
    std::string wire;
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.wire;
        wire += c.wire;
        // Calls that return -1 do so before the peer has necessarily read their line, hence the
        // wait.
        EXPECT_TRUE(waitFor([&] { return peer.received() == wire; })) << peer.received();
    }
    // All six commands share one connection.
    EXPECT_EQ(peer.accepts(), 1) << "the connection is opened once and kept";
    EXPECT_TRUE(dialogs.shown.empty());
}

// The breadcrumb the server's side finds when a command arrives: each
// wrapper's command breadcrumb was written before the command left, after
// its own marker (no longer recorded one by one: the breadcrumb file is
// only ever a regular file, which keeps the last).
TEST_F(SoundserverClient, EachWrapperWritesItsBreadcrumbThenTheCommand) {
    // The handler below runs on the peer's thread while the test thread reads beiAnkunft.
    std::mutex m;
    std::vector<std::string> beiAnkunft;
    const std::string datei = dir.path("Debug.TMP");
    // Takes a snapshot of Debug.TMP at the moment each command line arrives, before the reply goes
    // out.
    ScriptedPeer peer([&](const std::string& line) {
        std::ifstream in(datei, std::ios::binary);
        std::lock_guard<std::mutex> g(m);
        beiAnkunft.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return replyWithHandle(line);
    });
    useServer(peer.port());
    struct Case {
        std::function<void()> call;
        std::string marker, befehl;
    };
    // The markers label failures only; the expected file holds the command's fields without the
    // "Sonbrix" field and the CR.
    const std::vector<Case> cases = {
        {[&] { form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(1)"); }, "FindWindow \xFC" "ber TCP/IP",
         "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)"},
        {[&] { form->SendMessage2(9, 1024, 3, 122, "Remotevolume(2)"); }, "Sendmessage \xFC" "ber TCP/IP",
         "2\xA1" "9\xA1" "1024\xA1" "3\xA1" "122\xA1Remotevolume(2)\xA1"},
        {[&] { form->Shellexecute2(0, "open", "Z:\\p ", "\"Z:\\a.mp3\"", "", 1, "Playmp3(1)"); },
         "Shellexecute \xFC" "ber TCP/IP", "3\xA1" "0\xA1open\xA1Z:\\p \xA1\"Z:\\a.mp3\"\xA1\xA1" "1\xA1Playmp3(1)\xA1"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        c.call();
        // The next breadcrumb waits until the server has looked.
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> g(m);
            return beiAnkunft.size() == i + 1;
        })) << c.marker;
        std::lock_guard<std::mutex> g(m);
        EXPECT_EQ(beiAnkunft[i], crumb("Sonbrix Soundserver Befehl: " + c.befehl)) << c.marker;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SoundserverClient, AReplySenderIsComparedTrimmedAndInAnyCase) {
    // Spaces around the sender and the number and a mixed-case sender still give handle 12; a
    // third field follows.
    ScriptedPeer peer([](const std::string&) { return ScriptedPeer::Answer{" sonbrixSOUNDserver \xA1 12 \xA1x\r"}; });
    useServer(peer.port());
    EXPECT_EQ(form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(1)"), 12);
    // daten holds the reply split at 0xA1: sender, number and "x".
    ASSERT_EQ(ipcom->daten->count(), 3);
    EXPECT_EQ(ipcom->daten->item(2), "x") << "the reply's fields stay for the caller";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SoundserverClient, TheHandshakeReplyIsLeftInDatenForTheConnectionTest) {
    ScriptedPeer peer([](const std::string& l) {
        // Only the bare handshake line is answered, with the expected handshake number, a version
        // and one more field.
        return ScriptedPeer::Answer{l == "Sonbrix\xA1" "0" ? "SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" "Cap\r"
                                                          : ""};
    });
    useServer(peer.port());
    // doipcom returns field 1 of the reply as a number.
    EXPECT_EQ(form->doipcom("0", true), std::stoi(handshakenummer));
    EXPECT_EQ(ipcom->daten->items(), (std::vector<std::string>{"SonbrixSoundServer", handshakenummer, "1.00", "Cap"}));
    // Exactly the handshake was sent and nothing more.
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "0\r");
}

struct BadReply {
    const char* name;
    std::string bytes;
};

// gtest then prints the case's name instead of the raw reply bytes.
void PrintTo(const BadReply& b, std::ostream* os) { *os << b.name; }

class InvalidReply : public SoundserverClient, public ::testing::WithParamInterface<BadReply> {};

TEST_P(InvalidReply, GivesTheInvalidReplyWarningWithTheCommand) {
    const std::string bytes = GetParam().bytes;
    ScriptedPeer peer([bytes](const std::string&) { return ScriptedPeer::Answer{bytes}; });
    useServer(peer.port());
    // Each of these replies gives -1 and the invalid-reply warning naming the command.
    EXPECT_EQ(form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(5)"), -1);
    expectWarnings({kUngueltig + "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(5)"});
}

// The cases cover a foreign sender, a missing or empty field 1, an empty sender, a non-number, and
// 2147483648, which is one above the largest 32-bit signed value.
INSTANTIATE_TEST_SUITE_P(
    Replies, InvalidReply,
    ::testing::Values(BadReply{"OtherSender", "Winamp\xA1" "12\r"},
                      BadReply{"SenderOnly", "SonbrixSoundServer\r"},
                      BadReply{"SenderWithTrailingSeparatorOnly", "SonbrixSoundServer\xA1\r"},
                      BadReply{"NoSenderName", "\xA1" "12\r"},
                      BadReply{"FieldOneNoNumber", "SonbrixSoundServer\xA1zw\xF6lf\r"},
                      BadReply{"FieldOneBeyond32Bits", "SonbrixSoundServer\xA1" "2147483648\r"}),
    [](const ::testing::TestParamInfo<BadReply>& i) { return std::string(i.param.name); });

struct UnsafeCall {
    const char* name;
    std::function<int64_t(TMainform&)> call;
    std::string warning; // names the text or file and its character
};

// The message is the kind, the name, a fixed text, "\n\r", the character's description and where
// it sits, then a closing text.
std::string unsendbar(const std::string& art, const std::string& was, const std::string& zeichen, const char* wo) {
    return art + " " + was + " kann nicht zum Sonbrix Soundserver gesendet werden:\n\r" + zeichen + wo +
           " kann die Verbindung nicht \xFC" "bertragen!";
}
// For plain fields such as class, title, directory, operation or message tag.
std::string text(const std::string& was, const std::string& zeichen) {
    return unsendbar("Der Text", was, zeichen, " darin");
}
// For file names, both the program and a file named in the parameters.
std::string datei(const std::string& was, const std::string& zeichen) {
    return unsendbar("Die Datei", was, zeichen, " im Namen");
}
const std::string kTrenner = "das Zeichen \"\xA1\"", kZeilenende = "ein Zeilenende",
                  kRueckschritt = "ein R\xFC" "ckschritt (Zeichen 8)";

void PrintTo(const UnsafeCall& c, std::ostream* os) { *os << c.name; }

class UnsafeField : public SoundserverClient, public ::testing::WithParamInterface<UnsafeCall> {};

// 0xA1 splits a field, CR ends the message and the server applies byte 8 as
// a backspace: sent, any of them would make the server run another command.
// The warning names the file or text and the character, not the connection.
TEST_P(UnsafeField, IsRefusedWithTheFieldAndItsCharacterNamedAndNothingTravels) {
    // The peer would answer, so a failure can come only from the client refusing the call.
    ScriptedPeer peer(replyWithHandle);
    useServer(peer.port());
    EXPECT_EQ(GetParam().call(*form), -1);
    expectWarnings({GetParam().warning});
    // Gives stray bytes time to arrive before asserting that none came; accepts() == 0 shows the
    // refusal happens before connecting.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(peer.received(), "");
    EXPECT_EQ(peer.accepts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnsafeField,
    ::testing::Values(
        UnsafeCall{"ClassWithSeparator",
                   [](TMainform& f) { return f.FindWindow2("Win\xA1" "amp", std::nullopt, "Multiplayerstart(1)"); },
                   text("Win\xA1" "amp", kTrenner)},
        UnsafeCall{"TitleWithCR", [](TMainform& f) { return f.FindWindow2("Winamp v1.x", "a\rb", "Multiplayerstart(1)"); },
                   text("a\rb", kZeilenende)},
        UnsafeCall{"ClassWithBackspace",
                   [](TMainform& f) { return f.FindWindow2("Winamp\x08", std::nullopt, "Multiplayerstart(1)"); },
                   text("Winamp\x08", kRueckschritt)},
        UnsafeCall{"FileWithSeparator",
                   [](TMainform& f) {
                       // The warning names the program without its trailing space.
                       return static_cast<int64_t>(
                           f.Shellexecute2(0, "open", "Z:\\a\xA1" "b ", "\"C:\\x.mp3\"", std::nullopt, 1, "Playmp3(1)"));
                   },
                   datei("Z:\\a\xA1" "b", kTrenner)},
        UnsafeCall{"ParametersWithBackspace",
                   [](TMainform& f) {
                       // The quoted file in the parameters is named without its quotes, backspaces
                       // kept.
                       return static_cast<int64_t>(f.Shellexecute2(0, "open", "Z:\\p ", "\"C:\\abc\x08\x08\x08" "x.mp3\"",
                                                                   std::nullopt, 1, "Playmp3(1)"));
                   },
                   datei("C:\\abc\x08\x08\x08" "x.mp3", kRueckschritt)},
        UnsafeCall{"ParametersWithCRAndASecondCommand",
                   [](TMainform& f) {
                       // Here the whole parameter text, quotes included, is named; after its CR it
                       // holds a complete second command.
                       return static_cast<int64_t>(
                           f.Shellexecute2(0, "open", "Z:\\p ", "\"C:\\a.mp3\"\rSonbrix\xA1" "3\xA1" "0\xA1open\xA1Z:\\evil",
                                           std::nullopt, 1, "Playmp3(1)"));
                   },
                   datei("\"C:\\a.mp3\"\rSonbrix\xA1" "3\xA1" "0\xA1open\xA1Z:\\evil", kZeilenende)},
        UnsafeCall{"DirectoryWithCR",
                   [](TMainform& f) {
                       // A working directory counts as a text, not a file.
                       return static_cast<int64_t>(f.Shellexecute2(0, "open", "Z:\\p ", "", "Z:\\\r", 1, "Playmp3(1)"));
                   },
                   text("Z:\\\r", kZeilenende)},
        UnsafeCall{"OperationWithSeparator",
                   [](TMainform& f) {
                       // The operation field is checked as well.
                       return static_cast<int64_t>(f.Shellexecute2(0, "op\xA1" "en", "Z:\\p ", "", std::nullopt, 1, "Playmp3(1)"));
                   },
                   text("op\xA1" "en", kTrenner)},
        UnsafeCall{"MessageTagWithSeparator",
                   [](TMainform& f) { return f.SendMessage2(3, 1024, 1, 122, "Remote\xA1volume"); },
                   text("Remote\xA1volume", kTrenner)},
        UnsafeCall{"CommandTextWithCR", [](TMainform& f) { return static_cast<int64_t>(f.doipcom("0\rSonbrix\xA1" "0", true)); },
                   kSenden}),
    [](const ::testing::TestParamInfo<UnsafeCall>& i) { return std::string(i.param.name); });

// A text is cut at its first zero byte, so the 0xA1 after it is neither sent nor refused.
TEST_F(SoundserverClient, AZeroByteEndsAText) {
    ScriptedPeer peer(replyWithHandle);
    useServer(peer.port());
    using namespace std::string_view_literals;
    // The sv literal keeps the zero byte and what follows; a plain literal would already stop at
    // the zero byte.
    EXPECT_EQ(form->FindWindow2("Winamp v1.x\0\xA1zwei"sv, std::nullopt, "Multiplayerstart(1)"), 4711);
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)\r");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SoundserverClient, ALinkThePeerClosedIsOpenedAgainByTheNextCommand) {
    // With its close flag set, the peer closes the connection after answering.
    ScriptedPeer peer([](const std::string&) { return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" "8\r", 0, true}; });
    useServer(peer.port());
    EXPECT_EQ(form->FindWindow2("A", std::nullopt, "Multiplayerstart(1)"), 8);
    // The extra 50 ms let the client side see the close before the next command.
    ASSERT_TRUE(waitFor([&] { return peer.closes() == 1; }));
    std::this_thread::sleep_for(50ms);
    // The next command connects again without any warning.
    EXPECT_EQ(form->FindWindow2("B", std::nullopt, "Multiplayerstart(2)"), 8);
    EXPECT_EQ(peer.accepts(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SoundserverClient, NoServerOnThePortGivesTheConnectionWarningAtEveryCommand) {
    int port = 0;
    {
        // A peer made and destroyed at once leaves a port with nothing listening on it.
        ScriptedPeer gone;
        port = gone.port();
    }
    useServer(port);
    EXPECT_EQ(form->SendMessage2(3, 1024, 10, 122, "Remotevolume(1)"), -1);
    EXPECT_EQ(form->SendMessage2(3, 1024, 20, 122, "Remotevolume(1)"), -1);
    EXPECT_EQ(form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(1)"), -1);
    // Each failed command warns again; nothing is held back after the first.
    expectWarnings({kVerbindung, kVerbindung, kVerbindung});
    // An empty address is treated as a failed connection.
    form->einstellungen.soundserver_ip = "";
    EXPECT_EQ(form->Shellexecute2(0, "open", "Z:\\p ", "", std::nullopt, 1, "Playmp3(1)"), -1);
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown.back().text, kVerbindung) << "an empty address connects nowhere";
}

// ---------------------------------------------------------------- the 4.32 s wait

TEST_F(SoundserverClient, ASilentPeerGivesTheNoReplyWarningAfterTheWait) {
    // Accepts and reads but never answers.
    ScriptedPeer peer;  // accepts, reads, never answers
    useServer(peer.port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(1)"), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The full 4.32 s pass before the call gives up.
    EXPECT_GE(waited, 4320ms);
    expectWarnings({kStumm + "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)"});
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)\r");
}

// After a failed command the connection is dropped: a reply that comes too
// late cannot be taken for the answer of the next command, which opens a
// fresh connection and greets the server with the handshake first.
TEST_F(SoundserverClient, AfterAFailedCommandTheNextOpensAFreshConnectionWithTheHandshakeFirst) {
    // Counts commands other than the handshake.
    std::atomic<int> n{0};
    ScriptedPeer peer([&n](const std::string& l) {
        if (l == "Sonbrix\xA1" "0")
            return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" "Cap\r"};
        const int k = ++n;
        // The first command's answer (101) comes after 4800 ms, later than the 4.32 s wait; the
        // 102 below proves that late reply is not taken as B's answer.
        return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" + std::to_string(100 + k) + "\r", k == 1 ? 4800 : 0};
    });
    useServer(peer.port());
    EXPECT_EQ(form->FindWindow2("A", std::nullopt, "Multiplayerstart(1)"), -1);
    expectWarnings({kStumm + "1\xA1" "A\xA1\xA1Multiplayerstart(1)"});
    dialogs.clear();
    EXPECT_EQ(form->FindWindow2("B", std::nullopt, "Multiplayerstart(2)"), 102);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(peer.accepts(), 2);
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "1\xA1" "A\xA1\xA1Multiplayerstart(1)\r"
                               "Sonbrix\xA1" "0\r"
                               "Sonbrix\xA1" "1\xA1" "B\xA1\xA1Multiplayerstart(2)\r");
    // The fresh connection is greeted once; later commands go straight on.
    EXPECT_EQ(form->FindWindow2("C", std::nullopt, "Multiplayerstart(5)"), 103);
    // C goes over the same second connection with no second handshake.
    EXPECT_EQ(peer.accepts(), 2);
}

TEST_F(SoundserverClient, AFreshConnectionWhoseHandshakeFailsSendsNothingMore) {
    ScriptedPeer peer([](const std::string& l) {
        // Look-ups get a foreign sender; everything else, the handshake included, gets number -1,
        // which the handshake does not accept.
        if (l.rfind("Sonbrix\xA1" "1\xA1", 0) == 0) return ScriptedPeer::Answer{"Fremd\xA1" "5\r"};
        return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" "-1\r"};
    });
    useServer(peer.port());
    EXPECT_EQ(form->FindWindow2("A", std::nullopt, "Multiplayerstart(1)"), -1);
    EXPECT_EQ(form->SendMessage2(7, 1024, 1, 122, "Remotevolume(1)"), -1);
    // The failed handshake is reported with its command text "0", and the volume message is not
    // sent.
    expectWarnings({kUngueltig + "1\xA1" "A\xA1\xA1Multiplayerstart(1)", kUngueltig + "0"});
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "1\xA1" "A\xA1\xA1Multiplayerstart(1)\rSonbrix\xA1" "0\r")
        << "the volume message went to a peer that is no sound server";
}

// One user action (a mixer step): its first look-up gets no reply, its
// second one does. That reply shows the server answers on the fresh
// connection, which then needs no handshake: the step's volume messages go.
TEST_F(SoundserverClient, AReplyAfterAFailedLookUpLetsTheStepsVolumeMessagesGo) {
    std::atomic<int> lookUps{0};
    // Only the first look-up goes unanswered; the second gets 44, and volume messages get no
    // reply.
    ScriptedPeer peer([&lookUps](const std::string& l) {
        if (l.rfind("Sonbrix\xA1" "1\xA1", 0) == 0 && ++lookUps == 1) return ScriptedPeer::Answer{};
        if (l.rfind("Sonbrix\xA1" "1\xA1", 0) == 0) return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" "44\r"};
        return ScriptedPeer::Answer{};
    });
    useServer(peer.port());
    int erster = 0, zweiter = 0;
    // ui::guarded groups the four calls as one user action; the expected wire shows no handshake
    // on the fresh connection here, unlike AfterAFailedCommand, where the calls stand alone.
    ui::guarded([&] {
        erster = form->FindWindow2("Winamp v1.x", std::nullopt, "Multiplayerstart(1)");
        zweiter = form->FindWindow2("Winamp v1.x (2)", std::nullopt, "Multiplayerstart(2)");
        form->SendMessage2(zweiter, 1024, 76, 122, "Remotevolume(1)");
        form->SendMessage2(zweiter, 1024, 178, 122, "Remotevolume(2)");
    });
    EXPECT_EQ(erster, -1);
    EXPECT_EQ(zweiter, 44);
    expectWarnings({kStumm + "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)"});
    const std::string volumen = "Sonbrix\xA1" "2\xA1" "44\xA1" "1024\xA1" "76\xA1" "122\xA1Remotevolume(1)\xA1\r"
                                "Sonbrix\xA1" "2\xA1" "44\xA1" "1024\xA1" "178\xA1" "122\xA1Remotevolume(2)\xA1\r";
    // SendMessage2 returns before the peer reads, so the wait allows up to 3 s.
    EXPECT_TRUE(waitFor([&] { return peer.received().find(volumen) != std::string::npos; }, 3000))
        << "the volume messages were dropped: " << ::testing::PrintToString(peer.received());
    EXPECT_EQ(peer.received(), "Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)\r"
                               "Sonbrix\xA1" "1\xA1Winamp v1.x (2)\xA1\xA1Multiplayerstart(2)\r" + volumen);
    // nichtangekommen stays empty when the last command reached the server.
    EXPECT_EQ(ipcom->nichtangekommen, "") << "the last command reached the server";
}

// ---------------------------------------------------------------- Sonbrix_Soundserver

using porttest::listening;
using porttest::PortLock;

// Runs the built sound server on the fixed port 1309, held through a lock so that other test
// processes do not start one there at the same time.
class WithSoundserver : public SoundserverClient {
protected:
    static constexpr int kPort = 1309;
    // Declared before `server`, so the server is destroyed before the lock is released.
    PortLock lock;
    porttest::SoundserverProcess server; // XDG_RUNTIME_DIR: this test's, so the server sees the helper's windows

    void SetUp() override {
        SoundserverClient::SetUp();
        ASSERT_TRUE(lock.held()) << "port 1309 lock not obtained";
        // Up to 10 s for an earlier server to release the port.
        ASSERT_TRUE(waitFor([] { return !listening(kPort); }, 10000)) << "port 1309 is held by another program";
        // The server starts the recording program of this test as a player
        // of its list.
        server.erlaubePlayer({dir.path("Spieler")});
        // The extra environment entry lets the server run without a display; start answers whether
        // it listens.
        ASSERT_TRUE(server.start(SOUNDSERVER_EXE, {"QT_QPA_PLATFORM=offscreen"})) << "the sound server does not listen";
        useServer(kPort);
    }
    void TearDown() override {
        // Stops the server before the base fixture restores XDG_RUNTIME_DIR and drops the folders
        // it used.
        stopServer();
        SoundserverClient::TearDown();
    }
    // A close by the system; answers its exit status.
    int stopServer() { return server.stop(); }
};

TEST_F(WithSoundserver, FindsAWindowOfAnotherProcessThroughTheServer) {
    HelperWindow w("SSC Spieler", "Lied");
    ASSERT_GT(w.handle(), 0);
    EXPECT_EQ(form->FindWindow2("SSC Spieler", std::nullopt, "Multiplayerstart(1)"), w.handle());
    EXPECT_EQ(form->FindWindow2("ssc spieler", "LIED", "Multiplayerstart(5)"), w.handle());
    // The server applies the same rules as a local search: case-insensitive class, optional title,
    // 0 when not found.
    EXPECT_EQ(form->FindWindow2("SSC Spieler (2)", std::nullopt, "Multiplayerstart(2)"), 0)
        << "a class the server's computer lacks answers 0";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WithSoundserver, SendsAWindowMessageThroughTheServer) {
    HelperWindow w("SSC Spieler", "");
    ASSERT_GT(w.handle(), 0);
    // Through the server SendMessage2 returns -1 even though the window got the message; the
    // window's answer does not come back.
    EXPECT_EQ(form->SendMessage2(w.handle(), 1024, 200, 122, "Remotevolume(1)"), -1);
    EXPECT_EQ(w.readLine(5000), "MSG 1024 200 122");
    EXPECT_EQ(form->SendMessage2(w.handle(), 273, 40046, 0, "P1Pause(1)"), -1);
    EXPECT_EQ(w.readLine(5000), "MSG 273 40046 0");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WithSoundserver, StartsAProgramThroughTheServer) {
    const std::string out = dir.path("args.txt");
    const std::string exe = recorder(out);
    // Through the server Shellexecute2 returns -1 rather than a value above 32, yet the program
    // starts with its arguments.
    EXPECT_EQ(form->Shellexecute2(0, "open", plat::winPath(exe) + " ",
                                  "/CLASS=\"SSC Spieler\" /ADD \"Z:\\Musik\\Ein Lied.mp3\"", std::nullopt,
                                  plat::SW_SHOWNORMAL, "Playmp3(2)"),
              -1);
    ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
    EXPECT_EQ(lines(out), (std::vector<std::string>{"/CLASS=SSC Spieler", "/ADD", "Z:\\Musik\\Ein Lied.mp3"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// A port scan, or any other program, connecting between two plays.
TEST_F(WithSoundserver, ASecondConnectionBetweenTwoPlaysDoesNotSilenceTheNext) {
    const std::string out = dir.path("args.txt");
    const std::string exe = recorder(out);
    auto play = [&](const std::string& lied) {
        return form->Shellexecute2(0, "open", plat::winPath(exe) + " ", "\"Z:\\Musik\\" + lied + "\"", std::nullopt,
                                   plat::SW_SHOWNORMAL, "Playmp3(2)");
    };
    play("eins.mp3");
    ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
    EXPECT_EQ(lines(out), (std::vector<std::string>{"Z:\\Musik\\eins.mp3"}));
    fs::remove(out);
    {
        // A bare connection that sends nothing, held for 100 ms and closed.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        std::this_thread::sleep_for(100ms);
        ::close(fd);
    }
    play("zwei.mp3");
    ASSERT_TRUE(waitFor([&] { return fs::exists(out); })) << "the second play did not arrive";
    EXPECT_EQ(lines(out), (std::vector<std::string>{"Z:\\Musik\\zwei.mp3"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// A connection that stays open takes the server over; the main program
// loses one command that waits for its reply, and then talks again.
TEST_F(WithSoundserver, AConnectionThatStaysOpenCostsOneFailedCommandOnly) {
    HelperWindow w("SSC Spieler", "");
    ASSERT_GT(w.handle(), 0);
    ASSERT_EQ(form->FindWindow2("SSC Spieler", std::nullopt, "Multiplayerstart(1)"), w.handle());
    // This connection stays open until the end of the test.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Gives the server time to take the new connection.
    std::this_thread::sleep_for(200ms);
    // This look-up gets no reply and costs the 4.32 s wait with the no-reply warning.
    EXPECT_EQ(form->FindWindow2("SSC Spieler", std::nullopt, "Multiplayerstart(5)"), -1);
    expectWarnings({kStumm + "1\xA1SSC Spieler\xA1\xA1Multiplayerstart(5)"});
    dialogs.clear();
    // The next command reaches the window, although the other connection is still open.
    EXPECT_EQ(form->SendMessage2(w.handle(), 1024, 200, 122, "Remotevolume(1)"), -1);
    EXPECT_EQ(w.readLine(5000), "MSG 1024 200 122");
    EXPECT_EQ(form->FindWindow2("SSC Spieler", std::nullopt, "Multiplayerstart(6)"), w.handle());
    EXPECT_TRUE(dialogs.shown.empty());
    ::close(fd);
}

TEST_F(WithSoundserver, AStoppedServerGivesTheConnectionWarningAndMinusOne) {
    HelperWindow w("SSC Spieler", "");
    ASSERT_GT(w.handle(), 0);
    ASSERT_EQ(form->FindWindow2("SSC Spieler", std::nullopt, "Multiplayerstart(1)"), w.handle());
    // The server exits with status 0.
    EXPECT_EQ(stopServer(), 0);
    EXPECT_EQ(form->FindWindow2("SSC Spieler", std::nullopt, "Multiplayerstart(1)"), -1);
    EXPECT_EQ(form->SendMessage2(w.handle(), 1024, 10, 122, "Remotevolume(1)"), -1);
    EXPECT_EQ(form->SendMessage2(w.handle(), 1024, 20, 122, "Remotevolume(2)"), -1);
    // Each command after the stop gives the connection warning again and -1.
    expectWarnings({kVerbindung, kVerbindung, kVerbindung});
    // 300 ms are enough to show that neither volume message reached the window.
    EXPECT_EQ(w.readLine(300), "") << "no message reached the window";
}

} // namespace
