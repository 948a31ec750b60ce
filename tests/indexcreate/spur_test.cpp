// The track field of the information record: index creation with all
// information and the background reader, which completes an album-only
// index after a search, read the same files into the same text.
#include "indexcreate_fixture.h"

#include "mp3info/getlength.h"

#include <map>

namespace {

class TrackField : public IndexCreation {
protected:
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\nTrackNr=1\r\n"; }

    // An ID3v2.4 tag, and no ID3v1 tag, with the one frame TRCK in front
    // of the file.
    void v24track(const std::string& rel, const std::string& track) {
        const std::string inhalt = std::string(1, '\0') + track; // ISO-8859-1
        auto synchsicher = [](size_t n) {
            return std::string{static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
                               static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
        };
        const std::string frame = "TRCK" + synchsicher(inhalt.size()) + std::string(2, '\0') + inhalt;
        const std::string tag = std::string("ID3\x04\x00\x00", 6) + synchsicher(frame.size()) + frame;
        baum.write(rel, tag + baum.read(rel));
    }
    // Path -> field 12 of the index's records.
    std::map<std::string, std::string> spuren(const std::string& name) {
        std::map<std::string, std::string> m;
        std::vector<std::string> pfade, saetze;
        for (const std::string& z : plat::splitLines(m3u(name)))
            if (!z.empty() && z[0] != '#') pfade.push_back(z);
        for (const std::string& z : plat::splitLines(alb(name)))
            if (z != "#EXTALB") saetze.push_back(z);
        EXPECT_EQ(pfade.size(), saetze.size());
        for (size_t i = 0; i < pfade.size() && i < saetze.size(); ++i) m[pfade[i]] = TMainform::getfield(saetze[i], 12);
        return m;
    }
};

TEST_F(TrackField, TheBackgroundReaderWritesTheTrackAsIndexCreationDoes) {
    const std::string a = mp3("a.mp3");
    werkzeug("a.mp3", "id3v2 -t Eins -T 3/13 %f"); // ID3v1 track 3, ID3v2 "3/13"
    const std::string b = mp3("b.mp3");
    v24track("b.mp3", "3/12");
    const std::string c = mp3("c.mp3");
    werkzeug("c.mp3", "id3v2 -t Drei -T 7 %f");
    const std::string d = mp3("d.mp3");
    werkzeug("d.mp3", "id3v2 -t Vier -T 0/9 %f");

    dialogs.answers = {"OK"};
    erstelle("Voll");
    const std::map<std::string, std::string> voll = spuren("Voll");
    ASSERT_EQ(voll, (std::map<std::string, std::string>{{a, "3/13"}, {b, "3/12"}, {c, "7"}, {d, "-"}}));

    dialogs.answers = {"OK", "OK"};
    erstelle("Knapp", [this] { klickeIn(f(), *f().alles_eintragen); });
    sucheMitEnter("*");
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    std::map<std::string, std::string> gelesen;
    for (int r = 0; r < w->StringGrid2->rowCount(); ++r)
        if (!w->StringGrid2->cell(0, r).empty())
            gelesen[w->StringGrid2->cell(0, r)] = TMainform::getfield(w->StringGrid2->cell(2, r), 12);
    EXPECT_EQ(gelesen, voll);
}

} // namespace
