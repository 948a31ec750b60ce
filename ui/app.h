#pragma once
// The application object's services: pending messages, title, beep, the
// default error handler, and the close by the system.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace ui {

// What the application object is given of the command line: the program's
// name alone. Qt acts on options of its own in that list (-platform,
// -platformpluginpath, -display, -stylesheet ...), and the programs are
// started by others with lines they did not write (the sound server passes
// a peer's parameters on to the player), so each program reads its own
// arguments itself. The platform is still chosen through QT_QPA_PLATFORM.
// Keep it alive as long as the application object.
class QtArguments {
public:
    explicit QtArguments(char* programName) : argv_{programName, nullptr} {}
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;
    int& argc() { return argc_; }
    char** argv() { return argv_; }

private:
    int argc_ = 1;
    char* argv_[2];
};

// The windows' font: the metrics of the Windows dialog font (Tahoma, 8
// points at 96 dpi) for which the windows' pixel layouts are made. Called
// once, right after the application object is created.
void setUiFont();
// The family and pixel size that setUiFont chooses.
constexpr const char* kUiFontFamily = "Tahoma";
constexpr int kUiFontPixelSize = 11;

// Application.ProcessMessages.
void processMessages();

// A pause of the main thread during which its events are processed, so that
// windows, timers and buttons stay alive; end(), called from one of those
// events, ends it at once. One pause at a time per object.
class EventWait {
public:
    EventWait() = default;
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;
    // True when the time ran out; false when end() ended the pause or the
    // application is quitting.
    bool wait(int ms);
    void end();
    bool waiting() const { return loop_ != nullptr; }

private:
    void* loop_ = nullptr; // the QEventLoop of the running pause
    bool ended_ = false;
};
// The application's title (also the task-bar entry): "Sonbrix", "Sonbrix (42%)".
// The main window (setMainWindow) carries it as its title; the other
// windows keep their own captions.
void setApplicationTitle(std::string_view title);
std::string applicationTitle();
void beep();
// Application.Minimize: every shown window of the program goes to the task bar.
void minimizeApplication();
// Ends the message loop (Application.Terminate).
void terminateApplication();
// Ends the process at once (Halt): no window closes, no close handler and
// no destructor runs, so nothing is written any more.
[[noreturn]] void haltApplication(int code = 0);
// Runs `call` on the main thread when it next processes messages, in the
// order of posting; safe from any thread. Dropped when no application runs.
void postToMainThread(std::function<void()> call);

// The default error handler: shows the exception's text in a message box;
// the event handler that raised it is abandoned.
void handleException(const std::exception& e);
void handleUnknownException();
// Runs an event handler so that no exception ever leaves it into Qt.
void guarded(const std::function<void()>& handler);
// The user action being handled, as a number: each event handler that
// guarded runs is one action (a click, a key, a timer's tick), with all it
// does until it returns. A handler that runs inside another one's message
// processing is an action of its own, and the outer one goes on as itself
// afterwards. Outside every handler each call answers a new number.
// Numbers are never 0 and never come again. Main thread only.
uint64_t currentAction();

// SIGTERM, SIGINT and SIGHUP close `mainWindow` as the system's close does,
// and the loop ends whether the close query allows it or not; from then on
// no dialog waits for an answer (dialogsWithoutWaiting). While a handler
// runs (a question, a tool's loop), its open dialogs and modal loops end
// unanswered and the close waits until the outermost handler has returned
// (loops that ask endingBySignal stop after their current step). When the program
// has not ended `graceMs` milliseconds after the signal (its main thread
// busy and never back in the message loop), it is ended without its stop.
void installSystemCloseHandler(QWidget* mainWindow, int graceMs = 5000);
// A signal has asked the program to end: its close cannot be refused.
bool endingBySignal();

// Loads Qt's German texts (Debian's qt6-translations-l10n), so that the
// standard dialogs and buttons read as on a German Windows. False when they
// are not installed; the programs then go on with Qt's English ones.
bool loadGermanTranslations();

} // namespace ui
