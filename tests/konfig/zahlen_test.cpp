// Numbers too long for their field, typed into every numeric field of the
// settings dialog and saved: each ends at its field's check message or its
// bound, never wrapped into a negative or a smaller number.
#include "konfig_fixture.h"

#include "platform/ini.h"

#include <climits>
#include <vector>

namespace {

enum ZahlenSeite { kSeiteSuche = 0, kSeitePlayer = 2, kSeiteFernsteuerung = 4, kSeiteFader = 6, kSeiteAuto = 8 };

// What the save does with the typed text: takes a number over (into memory
// and the file) or stops at a check message.
struct Ergebnis {
    std::string wert;    // the key's value in the file after the save
    std::string meldung; // or the message that ended it
};

struct Feld {
    const char* name;
    int seite;
    ui::TControl& (*control)(Tsonbrixkonfig&);
    const char* key;
    int TEinstellungen::*member;
    // The outcome for: 2147483647, 2147483648, 12345678901, 20 digits, "  7".
    std::array<Ergebnis, 5> erwartet;
};

const std::array<const char*, 5> kEingaben = {"2147483647", "2147483648", "12345678901", "12345678901234567890",
                                              "  7"};

std::string numerisch(const char* feld) { return std::string("\"") + feld + "\" muss numerisch sein!"; }
const std::string kAussen = "\"Playerlautst\xE4rke Faderpos au\xDF" "en\" muss zwischen 0 und 100 % liegen!";
const std::string kMitte = "\"Playerlautst\xE4rke Faderpos mitte\" muss zwischen 0 und 100 % liegen!";
const std::string kFade = "\"Auto-Fade-Geschwindigkeit\" muss numerisch u. zwischen 1-10 sein!";
const char* kMax = "2147483647";

// A leading whole number of its edit: digits only, so blanks before them
// read 0 (the delay then 1); the bound of an Integer for anything longer.
const std::vector<Feld>& felder() {
    static const std::vector<Feld> f = {
        {"delay", kSeiteSuche, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.suchverzoegerungeingabe; }, "SUCHDELAY",
         &TEinstellungen::SUCHDELAY, {{{kMax, ""}, {kMax, ""}, {kMax, ""}, {kMax, ""}, {"1", ""}}}},
        {"columnPosition", kSeiteSuche, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.position; }, "Spaltenposition",
         &TEinstellungen::Spaltenposition, {{{kMax, ""}, {kMax, ""}, {kMax, ""}, {kMax, ""}, {"0", ""}}}},
        {"outerVolume", kSeiteFader, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.fader_vol_aussen_eingabe; },
         "FADER_VOL_AUSSEN", &TEinstellungen::FADER_VOL_AUSSEN,
         {{{"", kAussen}, {"", kAussen}, {"", kAussen}, {"", kAussen}, {"7", ""}}}},
        {"innerVolume", kSeiteFader, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.fader_vol_innen_eingabe; },
         "FADER_VOL_INNEN", &TEinstellungen::FADER_VOL_INNEN,
         {{{"", kMitte}, {"", kMitte}, {"", kMitte}, {"", kMitte}, {"7", ""}}}},
        {"volumeCommand", kSeitePlayer, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.WM_Lautst_eingabe; },
         "WM_LAUTST", &TEinstellungen::WM_LAUTST,
         {{{kMax, ""},
           {"", numerisch("Befehl (Lautst\xE4rke)")},
           {"", numerisch("Befehl (Lautst\xE4rke)")},
           {"", numerisch("Befehl (Lautst\xE4rke)")},
           {"7", ""}}}},
        {"maxVal", kSeitePlayer, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.WM_Lautstaerke_maxval; },
         "WM_LAUTST_MAXVAL", &TEinstellungen::WM_LAUTST_MAXVAL,
         {{{kMax, ""},
           {"", numerisch("Max. Val. (100%)")},
           {"", numerisch("Max. Val. (100%)")},
           {"", numerisch("Max. Val. (100%)")},
           {"7", ""}}}},
        {"playCommand", kSeitePlayer, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.WM_Play_eingabe; }, "WM_PLAY",
         &TEinstellungen::WM_PLAY,
         {{{kMax, ""},
           {"", numerisch("Befehl (Play)")},
           {"", numerisch("Befehl (Play)")},
           {"", numerisch("Befehl (Play)")},
           {"7", ""}}}},
        {"pauseCommand", kSeitePlayer, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.WM_Pause_eingabe; }, "WM_PAUSE",
         &TEinstellungen::WM_PAUSE,
         {{{kMax, ""},
           {"", numerisch("Befehl (Pause)")},
           {"", numerisch("Befehl (Pause)")},
           {"", numerisch("Befehl (Pause)")},
           {"7", ""}}}},
        {"fadeSpeed", kSeiteFader, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.fade_speed_eingabe; }, "Fade_Speed",
         &TEinstellungen::Fade_Speed, {{{"", kFade}, {"", kFade}, {"", kFade}, {"", kFade}, {"7", ""}}}},
        // The spin boxes take digits only (the blanks are refused as typed)
        // and keep any longer number at their upper limit.
        {"serialDelay", kSeiteFernsteuerung, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.remotedelaywahl; },
         "REMOTEDELAY", &TEinstellungen::REMOTEDELAY,
         {{{"500", ""}, {"500", ""}, {"500", ""}, {"500", ""}, {"7", ""}}}},
        {"serverPort", kSeitePlayer, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.sonbrixsoundserver_port; },
         "soundserver_port", &TEinstellungen::soundserver_port,
         {{{"65000", ""}, {"65000", ""}, {"65000", ""}, {"65000", ""}, {"1000", ""}}}},
        {"updateInterval", kSeiteAuto, [](Tsonbrixkonfig& k) -> ui::TControl& { return *k.autoaktualisierungsintervall; },
         "autoaktualisierung_intervall", &TEinstellungen::autoaktualisierung_intervall,
         {{{"3600", ""}, {"3600", ""}, {"3600", ""}, {"3600", ""}, {"15", ""}}}},
    };
    return f;
}

struct Fall {
    size_t feld;
    size_t eingabe;
};

std::vector<Fall> alleFaelle() {
    std::vector<Fall> v;
    for (size_t f = 0; f < felder().size(); ++f)
        for (size_t e = 0; e < kEingaben.size(); ++e) v.push_back({f, e});
    return v;
}

const char* kEingabeNamen[] = {"intMax", "intMaxPlusOne", "elevenDigits", "twentyDigits", "leadingBlanks"};

} // namespace

class ZahlenDialog : public KonfigDialog, public ::testing::WithParamInterface<Fall> {};

TEST_P(ZahlenDialog, ALongNumberEndsAtTheFieldsCheckOrBoundNeverWrapped) {
    const Feld& f = felder()[GetParam().feld];
    const std::string eingabe = kEingaben[GetParam().eingabe];
    const Ergebnis& e = f.erwartet[GetParam().eingabe];
    w->Konfigspeichern();
    const std::string vorher = ini();
    ASSERT_TRUE(oeffne([&] {
        seite(f.seite);
        eingeben(f.control(*k), eingabe);
        klicke(*k->speichern);
        if (!e.meldung.empty()) {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, e.meldung);
            klicke(*k->Abbrechen);
        }
    }));
    if (!e.meldung.empty()) {
        EXPECT_EQ(ini(), vorher);
        return;
    }
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_EQ(iniValue(f.key), e.wert);
    EXPECT_EQ(std::to_string(w->einstellungen.*f.member), e.wert);
    // What a restart reads back is the same number.
    EXPECT_EQ(plat::IniFile(dir.win("Sonbrix.INI")).readInteger("KONFIG", f.key, -1), std::stoi(e.wert));
}

INSTANTIATE_TEST_SUITE_P(EveryNumericField, ZahlenDialog, ::testing::ValuesIn(alleFaelle()),
                         [](const ::testing::TestParamInfo<Fall>& i) {
                             return std::string(felder()[i.param.feld].name) + "_" + kEingabeNamen[i.param.eingabe];
                         });

// Typing the longest number into the delay leaves search-as-you-type with a
// delay that is still a delay: the timer gets it unchanged.
TEST_F(KonfigDialog, ZahlenTheDelayTimerGetsTheBoundedDelay) {
    w->einstellungen.SOFORTSUCHE = true;
    ASSERT_TRUE(oeffne([&] {
        eingeben(*k->suchverzoegerungeingabe, "12345678901");
        klicke(*k->speichern);
    }));
    ASSERT_EQ(w->einstellungen.SUCHDELAY, INT_MAX);
    w->Suchbegriffeingabe->setText("abba");
    w->SuchbegriffeingabeChange();
    EXPECT_EQ(w->Suchtimer.interval(), INT_MAX);
    EXPECT_TRUE(w->Suchtimer.enabled());
}
