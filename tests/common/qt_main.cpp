// Test main for window tests: one QApplication on the offscreen platform.
#include "ui/app.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The German run of the number tests: Qt has taken the locale from the
    // environment as in the program; without it the run would prove nothing.
    if (const char* erwartet = std::getenv("SONBRIX_LOCALE")) {
        const char* ist = std::setlocale(LC_NUMERIC, nullptr);
        if (!ist || std::string(ist) != erwartet || std::string(std::localeconv()->decimal_point) != ",") {
            std::fprintf(stderr, "locale %s not in effect (LC_NUMERIC is %s)\n", erwartet, ist ? ist : "none");
            return 1;
        }
    }
    // The font the programs use, so that the tests measure what users see.
    ui::setUiFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
