// The cleaner of texts into folder names.
#include "common/fallname.h"
#include "maintenance/str2verzeichnis.h"

#include <gtest/gtest.h>

namespace {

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
                      Fall{"PunktWirdBlank", "Waterloo.mp3", "Waterloo mp3"},
                      Fall{"UmlauteBleiben", "M\xFC" "ller \xC4\xD6\xDC\xE4\xF6\xDF", "M\xFC" "ller \xC4\xD6\xDC\xE4\xF6\xDF"},
                      Fall{"AndereAkzenteWerdenBlank", "Caf\xE9 Noir", "Caf  Noir"},
                      Fall{"FuehrendesWegfallen", "((Live))", "Live"},
                      Fall{"KlammeraffeUndStriche", "@a-b_c", "@a-b_c"},
                      Fall{"NurVerbotenesIstLeer", "<>:?*|", ""},
                      Fall{"Pfadtrenner", "..\\..\\etc", "etc"},
                      Fall{"MehrereVerboteneEinBlank", "A:/*B", "A B"}),
    Fallname());

TEST(Verzeichnisname, ErlaubteZeichenSindGenauDieGenannten) {
    std::string erlaubt;
    for (int c = 1; c < 256; ++c)
        if (spezial::behalten(static_cast<unsigned char>(c))) erlaubt += static_cast<char>(c);
    EXPECT_EQ(erlaubt, " -0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"
                       "\xC4\xD6\xDC\xDF\xE4\xF6\xFC");
}

} // namespace
