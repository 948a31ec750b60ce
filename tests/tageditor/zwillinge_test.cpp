// Two files of one folder whose names differ only in case, both in one
// index: a save or a rename in the tag editor changes the row's own entry,
// whichever of the two comes first, and leaves the twin's entry as it was.
#include "tageditor_fixture.h"

#include <gtest/gtest.h>

using namespace tagtest;

namespace {

// The parameter: the row's entry comes before its twin's.
class TwinEntries : public Editor, public ::testing::WithParamInterface<bool> {
protected:
    bool zeileZuerst() const { return GetParam(); }
    // The row's file and its twin as entries of CD01 in the order of the
    // parameter; answers the row of `datei` in the result list.
    int zwillinge(const std::string& datei, const std::string& zwilling) {
        const std::vector<std::string> pfade =
            zeileZuerst() ? std::vector<std::string>{datei, zwilling} : std::vector<std::string>{zwilling, datei};
        liste(pfade);
        for (int r = 0; r < w->StringGrid2->rowCount(); ++r)
            if (w->StringGrid2->cell(0, r) == datei) return r;
        ADD_FAILURE() << "no row of " << datei;
        return 0;
    }
    // The entry lines as liste() writes them: "Titel n" in list order.
    static std::string eintrag(int n, const std::string& pfad) {
        return "#EXTINF:225,Titel " + std::to_string(n) + "\r\n" + pfad + "\r\n";
    }
    // The pair with the row's entry and record replaced, the twin's as written.
    std::string m3uMit(const std::string& zeile, const std::string& zwilling) const {
        return "#EXTM3U\r\n" + (zeileZuerst() ? zeile + eintrag(2, zwilling) : eintrag(1, zwilling) + zeile);
    }
    std::string albMit(const std::string& record) const {
        const std::string alt = albzeile("Album") + "\r\n";
        return "#EXTALB\r\n" + (zeileZuerst() ? record + "\r\n" + alt : alt + record + "\r\n");
    }
    int nummer() const { return zeileZuerst() ? 1 : 2; }
};

TEST_P(TwinEntries, ASaveRewritesOnlyTheRowsOwnEntry) {
    const std::string song = mp3("Musik/song.mp3"), SONG = mp3("Musik/SONG.mp3");
    const int r = zwillinge(song, SONG);
    imEditor([&] {
        ueberschreibe(*ed().id3v2titel, "Neuer Titel");
        ueberschreibe(*ed().id3v2artist, "Band");
        klicke(*ed().Ok);
    });
    infoUeberMenue(r);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    const std::string record = w->StringGrid2->cell(2, r);
    EXPECT_EQ(mp3index::recordField(record, 2), "0:02");
    EXPECT_EQ(m3uText(), m3uMit("#EXTINF:0,Band - Neuer Titel\r\n" + song + "\r\n", SONG));
    EXPECT_EQ(albText(), albMit(record)) << "the twin keeps its record";
}

TEST_P(TwinEntries, ARenameRenamesOnlyTheRowsOwnEntry) {
    const std::string zwilling = mp3("Musik/zwilling.mp3"), ZWILLING = mp3("Musik/ZWILLING.mp3");
    const int r = zwillinge(zwilling, ZWILLING);
    const std::string neu = winrel("Musik/neu.mp3");
    imEditor([&] {
        dialogs.answers.push_back("neu.mp3");
        klicke(*ed().aendern);
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(r);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().text;
    EXPECT_TRUE(fs::exists(dir.path("Musik/neu.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/ZWILLING.mp3")));
    EXPECT_EQ(m3uText(), m3uMit("#EXTINF:0,Titel " + std::to_string(nummer()) + "\r\n" + neu + "\r\n", ZWILLING));
    EXPECT_EQ(albText(), albMit(letztealbzeile));
    EXPECT_EQ(w->StringGrid2->cell(0, r), neu);
}

INSTANTIATE_TEST_SUITE_P(Orders, TwinEntries, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "RowFirst" : "TwinFirst");
});

} // namespace
