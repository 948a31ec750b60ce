// The cleaner of texts into folder names.
#include "common/fallname.h"
#include "maintenance/str2verzeichnis.h"

#include <gtest/gtest.h>

namespace {

// name becomes the test's name through Fallname(); ein is the input and aus the expected folder
// name.
struct Fall {
    const char* name;
    std::string ein, aus;
};

class Verzeichnisname : public ::testing::TestWithParam<Fall> {};

TEST_P(Verzeichnisname, WirdBereinigt) {
    EXPECT_EQ(spezial::str2verzeichnis(GetParam().ein), GetParam().aus);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Verzeichnisname,
    ::testing::Values(Fall{"AlbumBleibt", "Greatest Hits", "Greatest Hits"},
                      Fall{"ZweiBlankBleibenZwei", "AC/DC: Live", "AC DC  Live"},
                      Fall{"DreiZeichenSindZuKurz", "ABC", ""},
                      Fall{"KurzNachTrimmen", "  U2 \t", ""},
                      Fall{"ViertesZeichenReicht", " Abba ", "Abba"},
                      Fall{"WwwInKleinschrift", "music.www.site", ""},
                      Fall{"HttpIrgendwo", "xhttpx", ""},
                      Fall{"Upload", "UpLoaded by me", ""},
                      Fall{"Upped", "upped rip", ""},
                      Fall{"PunktBleibt", "Waterloo.mp3", "Waterloo.mp3"},
                      Fall{"UmlauteBleiben", "M\xFC" "ller \xC4\xD6\xDC\xE4\xF6\xDF", "M\xFC" "ller \xC4\xD6\xDC\xE4\xF6\xDF"},
                      Fall{"AkzenteBleiben", "Caf\xE9 Cr\xE8me", "Caf\xE9 Cr\xE8me"},
                      Fall{"BuchstabenAllerSprachenDerCodeseite",
                           "Fran\xE7ois \xD1" "and\xFA \xD8resund \xC5se \x9Cuvre \x8Akoda Stra\xDF" "e",
                           "Fran\xE7ois \xD1" "and\xFA \xD8resund \xC5se \x9Cuvre \x8Akoda Stra\xDF" "e"},
                      Fall{"SatzzeichenBleiben", "What's Up? \x96 Live \x84" "Eins\x93 (\x80 5, 100%) & more\x85",
                           "What's Up  \x96 Live \x84" "Eins\x93 (\x80 5, 100%) & more\x85"},
                      Fall{"KlammernBleiben", "((Live))", "((Live))"},
                      Fall{"KlammeraffeUndStriche", "@a-b_c", "@a-b_c"},
                      Fall{"NurVerbotenesIstLeer", "<>:?*|", ""},
                      Fall{"Pfadtrenner", "..\\..\\etc", "etc"},
                      Fall{"NieEinOrdnerNachOben", "?..?", ""},
                      Fall{"PunkteAmEndeFallenWeg", "Greatest Hits Vol. . ", "Greatest Hits Vol"},
                      Fall{"PunktVorneVersteckteDenOrdner", "...And Justice", "And Justice"},
                      Fall{"SteuerzeichenWerdenBlank", "Eins\x01Zwei\x7F" "Drei\x81Vier", "Eins Zwei Drei Vier"},
                      Fall{"MehrereVerboteneEinBlank", "A:/*B", "A B"}),
    Fallname());

// Checks behalten for every byte from 1 to 255: a byte is kept exactly when it is neither one of
// the listed control codes nor one of the nine forbidden characters.
TEST(Verzeichnisname, ErlaubtIstJedesDruckbareZeichenAusserDenVerbotenen) {
    std::string erlaubt, erwartet;
    for (int c = 1; c < 256; ++c) {
        if (spezial::behalten(static_cast<unsigned char>(c))) erlaubt += static_cast<char>(c);
        const bool steuer = c < 32 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        if (!steuer && std::string_view("\"*/:<>?\\|").find(static_cast<char>(c)) == std::string_view::npos)
            erwartet += static_cast<char>(c);
    }
    EXPECT_EQ(erlaubt, erwartet);
    // Bytes 32 to 255 make 224. Minus 0x7F (1), minus the five listed codes above 0x80 (5), minus
    // the nine forbidden characters (9), that leaves 209.
    EXPECT_EQ(erlaubt.size(), 224u - 1u - 5u - 9u);
}

} // namespace
