// The review over the findings of a real duplicate search: by hand it shows
// the first finding; with Automatik it marks the too-small file and one of
// the pair, and then shows the journal.
#include "spezial/spezial_fixture.h"

#include "app/status_unit.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "platform/files.h"
#include "platform/shellopen.h"

namespace fs = std::filesystem;

namespace {

class SearchThenReview : public Spezial {
protected:
    std::vector<plat::ShellRequest> geoeffnet;
    void SetUp() override {
        Spezial::SetUp();
        windows.make(doppeltesmp3, dateiloeschen, Status);
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            geoeffnet.push_back(r);
            return plat::kShellOk;
        });
    }
    void TearDown() override {
        plat::setShellExecuteFunction(nullptr);
        Spezial::TearDown();
    }
    void lieder() {
        mp3("eins/abba.mp3");
        tagge("eins/abba.mp3", "Abba", "Waterloo");
        mp3("zwei/waterloo.mp3");
        tagge("zwei/waterloo.mp3", "Waterloo", "Abba");
        mp3("eins/queen.mp3");
        tagge("eins/queen.mp3", "Queen", "Bohemian Rhapsody");
    }
    void suche(bool automatisch) {
        imFenster([&] {
            waehleOrdner(R);
            if (automatisch) klicke(*s().Automatik);
            dialogs.answers = {"Yes"};
            klicke(*s().doppeltefinden_start);
        });
    }
};

TEST_F(SearchThenReview, TheAutomaticModeMarksTheFindingsAndShowsTheJournal) {
    lieder();
    const std::string klein = datei("klein/gerade10000.mp3", 10000);
    suche(true);
    ASSERT_EQ(meldungen().size(), 2u) << (meldungen().empty() ? "" : meldungen()[0]);
    EXPECT_EQ(meldungen()[1].rfind("Funktion abgeschlossen - keine (weiteren) Dateien gefunden!", 0), 0u);
    EXPECT_TRUE(fs::exists(baum.path("klein/gerade10000.mp3(d)")));
    // Both files of the pair have the same size: rule S marks the second.
    EXPECT_TRUE(fs::exists(baum.path("eins/abba.mp3")));
    EXPECT_TRUE(fs::exists(baum.path("zwei/waterloo.mp3(d)")));
    EXPECT_TRUE(fs::exists(baum.path("eins/queen.mp3")));
    const std::string journal = klein + "\r\n" + R + "\\zwei\\waterloo.mp3\r\n";
    EXPECT_EQ(dir.read("Undo.TMP"), journal);
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0].file, "\"" + dir.win("LOG.TXT") + "\"");
    EXPECT_EQ(dir.read("LOG.TXT"), journal);
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_FALSE(doppeltesmp3->isVisible());
    EXPECT_EQ(s().StringGrid3->cell(0, 0), "") << "the review's end empties the findings";
}

TEST_F(SearchThenReview, ByHandTheFirstFindingWaitsAndWeiterShowsThePair) {
    lieder();
    const std::string klein = datei("klein/gerade10000.mp3", 10000);
    suche(false);
    ASSERT_TRUE(zukleinesmp3->isVisible());
    EXPECT_EQ(zukleinesmp3->Datei->caption(), klein);
    EXPECT_EQ(zukleinesmp3->count->caption(), "1 / 2");
    klicke(*zukleinesmp3->weiter);
    ASSERT_TRUE(doppeltesmp3->isVisible());
    EXPECT_EQ(doppeltesmp3->Datei1->caption(), R + "\\eins\\abba.mp3");
    EXPECT_EQ(doppeltesmp3->count->caption(), "2 / 2");
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

TEST_F(SearchThenReview, ANewSearchClosesAReviewThatIsStillOpen) {
    lieder();
    datei("klein/gerade10000.mp3", 10000);
    suche(false);
    ASSERT_TRUE(zukleinesmp3->isVisible());
    // The next search fails in its size pass: no review starts, and the
    // old one, whose findings are gone, must not stay open.
    imFenster([&] {
        waehleOrdner(R);
        dialogs.answers = {"Yes", "OK"};
        plat::failFileOperation(plat::FileOp::Open, 0, R + "\\eins\\queen.mp3");
        klicke(*s().doppeltefinden_start);
    });
    plat::clearFileFaults();
    EXPECT_FALSE(zukleinesmp3->isVisible());
    EXPECT_FALSE(doppeltesmp3->isVisible());
}

} // namespace
