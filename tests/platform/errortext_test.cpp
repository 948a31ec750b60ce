/*
 * Checks that system error numbers and name-lookup failure codes turn into German message texts in
 * CP1252 bytes, and that an unknown number produces a fallback text that names the number itself.
 */
#include "platform/errortext.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

TEST(ErrorText, TheReasonsTheProgramsMeetReadInGerman) {
    const struct {
        int e;
        const char* text;
    } faelle[] = {
        {EACCES, "Keine Berechtigung"},
        {EPERM, "Die Operation ist nicht erlaubt"},
        {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {ENOSPC, "Auf dem Ger\xE4t ist kein Speicherplatz mehr verf\xFCgbar"},
        {EROFS, "Das Dateisystem ist nur lesbar"},
        {EIO, "Eingabe-/Ausgabefehler"},
        {EEXIST, "Die Datei existiert bereits"},
        {EISDIR, "Ist ein Verzeichnis"},
        {EDQUOT, "Der zugewiesene Plattenplatz (Quota) ist \xFC" "berschritten"},
        {ECONNREFUSED, "Verbindungsaufbau abgelehnt"},
    };
    // Streaming f.e names the error number of the row that failed.
    for (const auto& f : faelle) EXPECT_EQ(plat::errorText(f.e), f.text) << f.e;
}

TEST(ErrorText, AValueWithoutATextNamesItsNumber) {
    EXPECT_EQ(plat::errorText(9999), "Unbekannter Fehler 9999");
    // A negative number gets the same wording, with its sign kept.
    EXPECT_EQ(plat::errorText(-3), "Unbekannter Fehler -3");
}

TEST(ErrorText, ANameLookupFailureReadsInGerman) {
    // getaddrinfo failure codes go through lookupErrorText, not through errorText.
    EXPECT_EQ(plat::lookupErrorText(EAI_NONAME), "Der Name oder der Dienst ist nicht bekannt");
    EXPECT_EQ(plat::lookupErrorText(EAI_AGAIN), "Tempor\xE4rer Fehler bei der Namensaufl\xF6sung");
}
