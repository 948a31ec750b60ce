/*
 * Tests getframeheader in the tag editor's info box. It reads a file's first MPEG frame header and
 * fills the labels, and it answers false for a file that cannot be read. The fixture creates the
 * Tageditor and statusframe windows before each test.
 */
#include "app/statusframe_unit.h"
#include "app_fixture.h"
#include "mp3info/tageditor_unit.h"

class InfoBox : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        windows.make(Tageditor, statusframe);
    }
};

TEST_F(InfoBox, TheFirstFrameHeaderFillsTheLabels) {
    // MPEG 1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, 5 s of frames.
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x40';
    std::string data;
    while (data.size() < 80000) data += frame;
    dir.write("a.mp3", data);
    ASSERT_TRUE(Tageditor->getframeheader(dir.win("a.mp3")));
    EXPECT_EQ(Tageditor->framesync->caption(), "ja");
    EXPECT_EQ(Tageditor->MPEGAudioversion->caption(), "MPEG Version 1");
    EXPECT_EQ(Tageditor->Layer->caption(), "Layer III");
    EXPECT_EQ(Tageditor->Bitrate->caption(), "128 kbit");
    EXPECT_EQ(Tageditor->samplingrate->caption(), "44100 Hz");
    EXPECT_EQ(Tageditor->mode->caption(), "Joint stereo");
    EXPECT_EQ(Tageditor->Laenge->caption(), "0:05");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(InfoBox, AMissingFileAnswersFalseWithoutAMessage) {
    // A missing file must not show a dialog; the false return alone reports it.
    EXPECT_FALSE(Tageditor->getframeheader(dir.win("fehlt.mp3")));
    EXPECT_TRUE(dialogs.shown.empty());
}
