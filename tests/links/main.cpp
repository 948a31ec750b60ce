// Test driver of the links subsystem: an application object and a dialog
// recorder, so no dialog is ever shown and every text can be read back.
#include "links_test_env.h"

#include "ui/app.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
ui::ScriptedDialogs* recorder = nullptr;
}

ui::ScriptedDialogs& testDialogs() {
    return *recorder;
}

int main(int argc, char** argv) {
    // Test discovery at build time runs this without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUiFont();
    ::testing::InitGoogleTest(&argc, argv);
    ui::ScriptedDialogs dialogs;
    recorder = &dialogs;
    ui::setDialogHandler(&dialogs);
    const int rc = RUN_ALL_TESTS();
    ui::setDialogHandler(nullptr);
    recorder = nullptr;
    return rc;
}
