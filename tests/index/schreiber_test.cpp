// The record builder, the pair writer and the finishing of a cut-off pair,
// on real files in a private folder. No window.
#include "app/index/indexfile.h"
#include "app/index/indexrewrite.h"
#include "app/index/zeilenschreiber.h"
#include "mp3info/failing_io.h"
#include "platform/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using mp3index::Albfelder;
using mp3index::Paarschreiber;

namespace {

Albfelder beispiel() {
    return {"Platte", "3:45", "MPEG Version 1", "Layer III", "Joint stereo", "44100 Hz", "128 kbit",
            "4", "Rock", "2003-05-17", "7/12"};
}

int trenner(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\xA1')); }

TEST(Albzeile, TwelveFieldsEachEndedBySeparatorWithTheBlankAsEighth) {
    EXPECT_EQ(mp3index::albzeile(beispiel()),
              "Platte\xA1" "3:45\xA1MPEG Version 1\xA1Layer III\xA1Joint stereo\xA1" "44100 Hz\xA1" "128 kbit\xA1 \xA1"
              "4\xA1Rock\xA1" "2003-05-17\xA1" "7/12\xA1");
    EXPECT_EQ(mp3index::albzeile(Albfelder{}), "\xA1\xA1\xA1\xA1\xA1\xA1\xA1 \xA1\xA1\xA1\xA1\xA1");
}

struct Verschoben {
    const char* name;
    std::string Albfelder::*feld;
    std::string text, gelesen;
};
void PrintTo(const Verschoben& v, std::ostream* os) { *os << v.name; }

class AlbzeileFelder : public ::testing::TestWithParam<Verschoben> {};

// A separator or a line break in any field would shift every later field
// or split the ".ALB" line; the builder drops them, the rest stays.
TEST_P(AlbzeileFelder, KeepTwelveFieldsWhateverAFieldHolds) {
    const Verschoben& v = GetParam();
    Albfelder f = beispiel();
    f.*v.feld = v.text;
    const std::string satz = mp3index::albzeile(f);
    EXPECT_EQ(trenner(satz), 12);
    EXPECT_EQ(satz.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(mp3index::recordField(satz, 2), "3:45");
    EXPECT_EQ(mp3index::recordField(satz, 9), "4");
    EXPECT_EQ(mp3index::recordField(satz, 12), "7/12");
    std::string erwartet = v.gelesen;
    const int nr = v.feld == &Albfelder::album ? 1 : v.feld == &Albfelder::gruppe ? 10 : 12;
    EXPECT_EQ(mp3index::recordField(satz, nr), erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Felder, AlbzeileFelder,
    ::testing::Values(Verschoben{"AlbumWithInvertedExclamation", &Albfelder::album, "\xA1Viva!", "Viva!"},
                      Verschoben{"AlbumOfSeparatorsOnly", &Albfelder::album, "\xA1\xA1", ""},
                      Verschoben{"GroupWithLineBreaks", &Albfelder::gruppe, "Ro\r\nck\n", "Rock"},
                      Verschoben{"TrackWithSeparatorAndCR", &Albfelder::track, "7\xA1/12\r", "7/12"},
                      Verschoben{"UmlautsAndOtherLettersStay", &Albfelder::album, "\xC4rger \xBFQu\xE9?", "\xC4rger \xBFQu\xE9?"}),
    [](const ::testing::TestParamInfo<Verschoben>& i) { return std::string(i.param.name); });

class Paar : public ::testing::Test {
protected:
    TempDir dir;
    std::string m3u() const { return dir.win("CD01.M3U"); }
    std::string alb() const { return dir.win("CD01.ALB"); }
    void alt() const {
        dir.write("CD01.M3U", "#EXTM3U\r\nC:\\alt.mp3\r\n");
        dir.write("CD01.ALB", "#EXTALB\r\nalt\r\n");
    }
    std::vector<std::string> dateien() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir.host)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    static void schreibe(Paarschreiber& p, int n) {
        p.m3uZeile("#EXTM3U");
        p.albZeile("#EXTALB");
        for (int i = 0; i < n; ++i) {
            p.m3uZeile("C:\\neu" + std::to_string(i) + ".mp3");
            p.albZeile("neu" + std::to_string(i));
        }
    }
};

TEST_F(Paar, TheOldPairStaysUntilTheNewOneTakesItsPlace) {
    alt();
    std::vector<std::string> schritte;
    {
        Paarschreiber p(m3u(), alb(), [&](std::string_view s) {
            schritte.emplace_back(s);
            // Up to the ".M3U" rename a reader finds the old pair.
            if (s == "m3u-kopie" || s == "kopien") {
                EXPECT_EQ(dir.read("CD01.M3U"), "#EXTM3U\r\nC:\\alt.mp3\r\n");
            }
        });
        std::string fehler;
        ASSERT_TRUE(p.anlegen(fehler)) << fehler;
        schreibe(p, 2);
        EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nalt\r\n");
        ASSERT_EQ(p.einsetzen(fehler), Paarschreiber::Ergebnis::Fertig) << fehler;
    }
    EXPECT_EQ(schritte, (std::vector<std::string>{"m3u-kopie", "kopien", "m3u-ersetzt", "fertig"}));
    EXPECT_EQ(dir.read("CD01.M3U"), "#EXTM3U\r\nC:\\neu0.mp3\r\nC:\\neu1.mp3\r\n");
    EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nneu0\r\nneu1\r\n");
    EXPECT_EQ(dateien(), (std::vector<std::string>{"CD01.ALB", "CD01.M3U"}));
}

TEST_F(Paar, AWriterGivenUpLeavesTheOldPairAndNoCopies) {
    alt();
    {
        Paarschreiber p(m3u(), alb());
        std::string fehler;
        ASSERT_TRUE(p.anlegen(fehler));
        schreibe(p, 3);
    }
    EXPECT_EQ(dir.read("CD01.M3U"), "#EXTM3U\r\nC:\\alt.mp3\r\n");
    EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nalt\r\n");
    EXPECT_EQ(dateien(), (std::vector<std::string>{"CD01.ALB", "CD01.M3U"}));
}

TEST_F(Paar, AFullDiskLeavesTheOldPairAndNamesTheFile) {
    alt();
    EXPECT_TRUE(fx::withFileSizeLimit(64 * 1024, [&] {
        Paarschreiber p(m3u(), alb());
        std::string fehler;
        if (!p.anlegen(fehler)) return false;
        schreibe(p, 20000);
        return p.einsetzen(fehler) == Paarschreiber::Ergebnis::Schreibfehler && fehler == m3u();
    }));
    EXPECT_EQ(dir.read("CD01.M3U"), "#EXTM3U\r\nC:\\alt.mp3\r\n");
    EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nalt\r\n");
}

// The ".ALB" copy of a pair cut off between its two renames is finished;
// one older than the ".M3U" was left by an earlier rewrite and is not.
TEST_F(Paar, OnlyACopyNotOlderThanTheM3UIsFinished) {
    dir.write("CD01.M3U", "#EXTM3U\r\nC:\\a.mp3\r\n");
    dir.write("CD01.ALB", "#EXTALB\r\nalt\r\n");
    dir.write("CD01.ALB.TMP", "#EXTALB\r\nalt vom Umschreiben\r\n");
    const auto jetzt = fs::last_write_time(dir.path("CD01.M3U"));
    fs::last_write_time(dir.path("CD01.ALB.TMP"), jetzt - std::chrono::seconds(5));
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nalt\r\n");

    fs::last_write_time(dir.path("CD01.ALB.TMP"), jetzt);
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nalt vom Umschreiben\r\n");
    EXPECT_FALSE(fs::exists(dir.path("CD01.ALB.TMP")));
}

// A new pair never takes its copies for a cut-off rewrite: a stale ".ALB"
// copy is overwritten by the writer's own.
TEST_F(Paar, AStaleCopyBesideThePairIsReplacedByTheNewContent) {
    alt();
    dir.write("CD01.M3U.TMP", "#EXTM3U\r\nhalb");
    dir.write("CD01.ALB.TMP", "#EXTALB\r\nstale\r\nstale\r\n");
    Paarschreiber p(m3u(), alb());
    std::string fehler;
    ASSERT_TRUE(p.anlegen(fehler));
    schreibe(p, 2);
    ASSERT_EQ(p.einsetzen(fehler), Paarschreiber::Ergebnis::Fertig);
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(dir.read("CD01.ALB"), "#EXTALB\r\nneu0\r\nneu1\r\n");
    EXPECT_EQ(dateien(), (std::vector<std::string>{"CD01.ALB", "CD01.M3U"}));
}

TEST(LineReaderFehler, AFailedReadEndsTheLinesAndIsToldApartFromTheEnd) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    dir.write("x.txt", text);
    const std::string name = dir.win("x.txt");
    mp3index::lesefehler = [&](std::string_view d, int64_t offset) { return d == name && offset >= 256 * 1024; };
    mp3index::LineReader in;
    ASSERT_TRUE(in.open(name));
    std::string line;
    size_t gelesen = 0;
    while (in.readLine(line)) gelesen += line.size() + 2;
    mp3index::lesefehler = nullptr;
    EXPECT_TRUE(in.failed());
    EXPECT_LE(gelesen, 256u * 1024 + 20);
    EXPECT_LT(gelesen, text.size());

    ASSERT_TRUE(in.open(name));
    while (in.readLine(line)) {
    }
    EXPECT_FALSE(in.failed());
}

} // namespace
