// The information windows' pure parts: the memory window's number format,
// the reading of the process status, the version line and the logo figure.
#include "app/maininfo_unit.h"
#include "app/memoryinfo_unit.h"
#include "app/tlogo.h"
#include "platform/memstatus.h"
#include "common/fallname.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

struct Zahlfall {
    int64_t n;
    const char* text;
};

class Zahlformat : public ::testing::TestWithParam<Zahlfall> {};

TEST_P(Zahlformat, PadsToFifteenAndPointsAfterEveryThird) {
    const std::string s = zahlformatieren(GetParam().n);
    EXPECT_EQ(s, GetParam().text);
    EXPECT_EQ(s.size(), 19u);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Zahlformat,
                         ::testing::Values(Zahlfall{0, "   .   .   .   .  0"},          // points among blanks
                                           Zahlfall{1234, "   .   .   .  1.234"},
                                           Zahlfall{999, "   .   .   .   .999"},
                                           Zahlfall{1234567890, "   .  1.234.567.890"}, // ten digits
                                           Zahlfall{-5, "   .   .   .   . -5"},
                                           Zahlfall{2147483647, "   .  2.147.483.647"},
                                           Zahlfall{123456789012345, "123.456.789.012.345"}),
                         Fallname(&Zahlfall::n));

TEST(Zahlformat, AFigureBeyondFifteenPlacesKeepsAllItsDigits) {
    EXPECT_EQ(zahlformatieren(1234567890123456), "123.456.789.012.3456");
}

TEST(Prozessstatus, ReadsKilobyteFiguresAsBytes) {
    const std::string text = "Name:\tSonbrix\nVmPeak:\t  999 kB\nVmSize:\t  123456 kB\nVmRSS:\t    2048 kB\n";
    EXPECT_EQ(plat::procStatusBytes(text, "VmSize"), 123456 * 1024);
    EXPECT_EQ(plat::procStatusBytes(text, "VmRSS"), 2048 * 1024);
    EXPECT_EQ(plat::procStatusBytes(text, "VmSwap"), 0);
    EXPECT_EQ(plat::procStatusBytes("VmSizeX:\t5 kB\n", "VmSize"), 0);
    EXPECT_EQ(plat::procStatusBytes("VmSize:\tkaputt\n", "VmSize"), 0);
}

TEST(Prozessstatus, TheOwnProcessHasMemory) {
    std::vector<char> block(1 << 20, 'x'); // keeps the allocator's figures away from 0
    const plat::MemoryStatus m = plat::memoryStatus();
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator stands in for glibc's: mallinfo2() reads 0.
    EXPECT_GE(m.allocated, static_cast<int64_t>(block.size()));
#endif
    EXPECT_GT(m.addressSpace, m.committed);
    EXPECT_GT(m.committed, 0);
    EXPECT_EQ(m.uncommitted, m.addressSpace - m.committed);
    EXPECT_EQ(m.freeSmall + m.freeBig, m.totalFree);
    EXPECT_EQ(m.errorCode, 0);
    volatile char letztes = block.back(); // the block lives until the figures are read
    (void)letztes;
}

TEST(Versionszeile, TheVersionEndsAtItsFirstBlank) {
    EXPECT_EQ(infozeile("3.52a", "17.05.2024"), "Version 3.52a - 17.05.2024");
    EXPECT_EQ(infozeile("3.52a beta 2", "17.05.2024"), "Version 3.52a - 17.05.2024");
    EXPECT_EQ(infozeile("3.52a", ""), "Version 3.52a - ");
}

using L = ui::TPaintBox::Line;

// The information window's rectangle is 137 × 121: cx 68 (68.5 rounds to
// even), cy 60 (60.5 likewise), the plate's halves at 24 and 96, R 61.5.
TEST(Logofigur, FacingTheViewerAtAngleZero) {
    // A = P(-10) = (61, -3), B = P(10) = (61, 3); P(0) = (62, 0), 61.5 to even.
    const std::vector<L> erwartet = {
        // upper outline -A, B, A, -B
        {7, 27, 129, 27}, {129, 27, 129, 21}, {129, 21, 7, 21}, {7, 21, 7, 27},
        // lower outline
        {7, 99, 129, 99}, {129, 99, 129, 93}, {129, 93, 7, 93}, {7, 93, 7, 99},
        // the four edges
        {7, 27, 7, 99}, {129, 27, 129, 99}, {129, 21, 129, 93}, {7, 21, 7, 93},
        // the mark: ±0.8 of (62, 0) is ±50; rows Round(60 × 0.52) 31 and Round(60 × 1.48) 89
        {18, 31, 118, 31}, {118, 31, 118, 89}, {118, 89, 18, 89}, {18, 89, 18, 31},
        {18, 31, 118, 89}, {118, 31, 18, 89},
    };
    EXPECT_EQ(logofigur(137, 121, 0), erwartet);
}

TEST(Logofigur, EdgeOnAtNinetyDegrees) {
    // A = P(80) = (11, 15), B = P(100) = (-11, 15); P(90) = (0, 15).
    const std::vector<L> figur = logofigur(137, 121, 90);
    ASSERT_EQ(figur.size(), 18u);
    EXPECT_EQ(figur[0], (L{57, 9, 57, 39}));    // -A to B
    EXPECT_EQ(figur[1], (L{57, 39, 79, 39}));   // B to A
    EXPECT_EQ(figur[8], (L{57, 9, 57, 81}));    // the edge below -A
    // The mark lies in the middle plane: u × (0, 15) shifts its corners up and down by 12.
    EXPECT_EQ(figur[12], (L{68, 19, 68, 43}));
    EXPECT_EQ(figur[13], (L{68, 43, 68, 101}));
}

TEST(Logofigur, StaysInsideItsRectangleAllTheWayRound) {
    for (int winkel = 0; winkel < 360; winkel += 5)
        for (const L& l : logofigur(137, 121, winkel)) {
            for (int x : {l.x1, l.x2}) {
                EXPECT_GE(x, 0) << winkel;
                EXPECT_LT(x, 137) << winkel;
            }
            for (int y : {l.y1, l.y2}) {
                EXPECT_GE(y, 0) << winkel;
                EXPECT_LT(y, 121) << winkel;
            }
        }
}
