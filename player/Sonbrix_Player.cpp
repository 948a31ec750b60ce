// Program block of Sonbrix_Player, the outside MP3 player that the main
// program starts, finds by window class and drives with window messages.
#include "player/cmdline.h"
#include "player/playerform.h"
#include "player/query.h"
#include "platform/cp1252.h"
#include "platform/mutex.h"
#include "platform/winpath.h"
#include "platform/winreg.h"
#include "ui/app.h"
#include "ui/dialogs.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// A start whose class already runs hands its command over and ends. The
// running instance may still be on its way to registering its window, or on
// its way out; then this start waits, or takes over the instance's place.
enum class Role { Instance, HandedOver, Failed };

Role claimOrHandOver(const player::PlayerCommand& c) {
    const std::string mutex = player::instanceMutexName(c.className);
    const std::string handOver = player::block(player::kBlockCommandLine, player::encodeCommand(c));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (plat::acquireNamedMutex(mutex)) return Role::Instance;
        if (const plat::HWND h = plat::findWindow(c.className)) {
            int64_t result = 0;
            if (plat::sendData(h, handOver, result) && result == 1) return Role::HandedOver;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Role::Failed;
}

// The application object exists.
void startUi() {
    ui::setUiFont();
    ui::loadGermanTranslations();
    ui::installDialogHandlerFromEnvironment();
    ui::setApplicationTitle("Sonbrix Player");
}

// Why this player cannot play, in a box as well as on standard error: it is
// started by Sonbrix or the sound server, whose user sees no standard error
// and would otherwise wait for a player that never comes.
void sayWhy(const std::string& text) {
    // One line: each LF CR break becomes a blank (built anew, as GCC 12
    // warns falsely of overlap on an in-place replace).
    const std::string utf8 = plat::cp1252ToUtf8(text);
    std::string zeilen;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.compare(i, 2, "\n\r") == 0) {
            zeilen += ' ';
            ++i;
        } else {
            zeilen += utf8[i];
        }
    }
    std::fprintf(stderr, "Sonbrix_Player: %s\n", zeilen.c_str());
    ui::warnung(text);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(plat::utf8ToCp1252(argv[i]));
    player::PlayerCommand command = player::parseCommandLine(args);
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    for (std::string& p : command.paths) p = player::playlistPath(p, cwd);

    // The instance lock and the window registry live in the runtime folder.
    const std::string laufzeit = plat::printRuntimeFolderNote("Sonbrix_Player");
    if (plat::runtimeFolder().empty()) {
        ui::QtArguments qtArgs(argv[0]);
        QApplication app(qtArgs.argc(), qtArgs.argv());
        startUi();
        ui::warnung(laufzeit);
        return 1;
    }

    switch (claimOrHandOver(command)) {
    case Role::HandedOver:
        return 0;
    case Role::Failed:
        std::fprintf(stderr, "Sonbrix_Player: the player of class \"%s\" does not answer\n",
                     plat::cp1252ToUtf8(command.className).c_str());
        return 1;
    case Role::Instance:
        break;
    }

    ui::QtArguments qtArgs(argv[0]);
    QApplication app(qtArgs.argc(), qtArgs.argv());
    startUi();
    const char* out = std::getenv("SONBRIX_AUDIO_OUT");
    auto* form = new TPlayerform(command.className, out ? out : "");
    if (!form->registered()) {
        const std::string grund = form->registrationFailure();
        delete form;
        sayWhy("Das Fenster des Players kann nicht angemeldet werden: " + grund +
               ".\n\rSonbrix findet den Player so nicht, er wird beendet.");
        return 1;
    }
    form->apply(command);
    ui::installSystemCloseHandler(form, 1000);
    form->Show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int rc = app.exec();
    // A sound device that never returns must not keep the program alive:
    // the close ends it within a second in every state.
    if (!form->shutdown(500)) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    delete form;
    return rc;
}
