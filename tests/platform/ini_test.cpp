/*
 * Checks the INI reader and writer against files written into a TempDir: lookups by section and
 * key, integer and boolean parsing, the exact bytes a write leaves, section removal, and the
 * failures of an unwritable or missing file. Each test builds its own file, so none depends on
 * another's state.
 */
#include "platform/ini.h"
#include "common/tempdir.h"
#include "common/fallname.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(IniFile, NamesIgnoreCaseAndValuesAreTrimmed) {
    TempDir t;
    t.write("s.ini", "[konfig]\r\n  Skin  =  BRIX  \r\nLOG=1\r\n");
    plat::IniFile ini(t.win("s.ini"));
    EXPECT_EQ(ini.readString("KONFIG", "SKIN", "x"), "BRIX");
    EXPECT_TRUE(ini.readBool("Konfig", "log", false));
    EXPECT_EQ(ini.readString("KONFIG", "missing", "def"), "def");
    EXPECT_EQ(ini.readString("OTHER", "SKIN", "def"), "def");
}

struct IntCase {
    const char* value;
    int expected;
};
class IniIntegers : public ::testing::TestWithParam<IntCase> {};

// Each case writes one line "V=<value>" under [K] and reads it with -7 as the default, so an
// expected -7 marks a value the reader refused.
TEST_P(IniIntegers, FollowTheProfileReader) {
    TempDir t;
    t.write("s.ini", std::string("[K]\r\nV=") + GetParam().value + "\r\n");
    EXPECT_EQ(plat::IniFile(t.win("s.ini")).readInteger("K", "V", -7), GetParam().expected);
}

// Hex is read after 0x, 0X or $ (0x1F is 31, $ff is 255), leading blanks are skipped, and trailing
// letters or anything outside -2147483648..2147483647 give the default. The lowest value is
// written -2147483647 - 1 because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(Values, IniIntegers,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"-5", -5}, IntCase{"0x1F", 31},
                                           IntCase{"0X10", 16}, IntCase{"$ff", 255}, IntCase{"12a", -7},
                                           IntCase{"", -7}, IntCase{"abc", -7}, IntCase{"99999999999", -7},
                                           // Beyond an Integer is no whole number, never a wrapped one.
                                           IntCase{"2147483647", 2147483647}, IntCase{"2147483648", -7},
                                           IntCase{"-2147483648", -2147483647 - 1}, IntCase{"-2147483649", -7},
                                           IntCase{"4294967296", -7}, IntCase{"12345678901", -7},
                                           IntCase{"12345678901234567890", -7}, IntCase{"   42", 42}),
                         Fallname(&IntCase::value));

TEST(IniFile, BooleansAreWholeNumbersNotZero) {
    TempDir t;
    t.write("s.ini", "[K]\r\nA=0\r\nB=2\r\nC=ja\r\n");
    plat::IniFile ini(t.win("s.ini"));
    EXPECT_FALSE(ini.readBool("K", "A", true));
    EXPECT_TRUE(ini.readBool("K", "B", false));
    EXPECT_TRUE(ini.readBool("K", "C", true)); // no number: the default
    EXPECT_FALSE(ini.readBool("K", "C", false));
}

// The write keeps the comment and the unknown key, turns every LF into CRLF, replaces SKIN under
// the name as written ("skin"), adds NEUKEY after the section's last key but before its blank
// line, and appends the new section at the end.
TEST(IniFile, WritingKeepsUnknownLinesAndWritesCrLf) {
    TempDir t;
    t.write("s.ini", "; comment\n[KONFIG]\nFREMD=bleibt\nSKIN=alt\n\n[ANDERS]\nX=1\n");
    plat::IniFile ini(t.win("s.ini"));
    ini.writeString("konfig", "skin", "neu");
    ini.writeInteger("KONFIG", "NEUKEY", 5);
    ini.writeString("NEU", "A", "b");
    EXPECT_EQ(t.read("s.ini"),
              "; comment\r\n[KONFIG]\r\nFREMD=bleibt\r\nskin=neu\r\nNEUKEY=5\r\n\r\n[ANDERS]\r\nX=1\r\n[NEU]\r\nA=b\r\n");
}

TEST(IniFile, EraseSectionRemovesOnlyThatSection) {
    TempDir t;
    t.write("s.ini", "[KONFIG]\r\nA=1\r\n[B]\r\nC=2\r\n");
    plat::IniFile ini(t.win("s.ini"));
    ini.eraseSection("konfig");
    EXPECT_FALSE(ini.valueExists("KONFIG", "A"));
    EXPECT_EQ(ini.readInteger("B", "C", 0), 2);
}

// The folder does not exist, so the write must fail and the exception text must name the file.
TEST(IniFile, AFileThatCannotBeWrittenThrowsWithAText) {
    TempDir t;
    plat::IniFile ini(t.win("nofolder\\s.ini"));
    try {
        ini.writeString("K", "A", "1");
        FAIL() << "no error";
    } catch (const plat::IniWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("s.ini"), std::string::npos);
    }
}

TEST(IniFile, AMissingFileReadsDefaults) {
    TempDir t;
    plat::IniFile ini(t.win("none.ini"));
    EXPECT_EQ(ini.readInteger("K", "A", 3), 3);
    EXPECT_FALSE(ini.sectionExists("K"));
}
