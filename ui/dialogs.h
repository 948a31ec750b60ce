#pragma once
// Message dialogs, input boxes and file dialogs go through one replaceable
// handler: the real one shows Qt dialogs; tests install one that records each
// dialog and answers from a queue. With SONBRIX_DIALOGS=<file> set, a built
// program records into that file and answers from SONBRIX_DIALOG_ANSWERS.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

// Button sets (combine with |) and the answers (modal results).
enum MsgButton : int {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64, mbAll = 128,
};
constexpr int mbYesNo = mbYes | mbNo;
constexpr int mbOKCancel = mbOK | mbCancel;
constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;

enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8,
};

struct DialogRequest {
    std::string kind;     // "Warning", "Error", "Information", "Confirmation", "Message",
                          // "Input", "Open", "Save", "Folder", "Print"
    int buttons = mbOK;   // for message kinds
    std::string title;    // CP1252
    std::string text;     // CP1252, line breaks as in the program (LF CR)
    std::string value;    // input default / initial file name / filter
    std::string folder;   // initial folder of file dialogs
    std::string defaultExt; // open dialog: the suffix given to a name typed without one ("mp3")
};

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // Answers a modal result.
    virtual int message(const DialogRequest& r) = 0;
    // Input box and file dialogs: true and `value` on OK, false on cancel.
    virtual bool query(const DialogRequest& r, std::string& value) = 0;
};

// The handler in force (never null); nullptr restores the real dialogs.
void setDialogHandler(DialogHandler* h);
DialogHandler& dialogHandler();
// Installs the recording handler when SONBRIX_DIALOGS is set; the program
// block calls this once after the application object exists.
void installDialogHandlerFromEnvironment();

// From now on no dialog waits for an answer: where the real dialogs are in
// force, each goes to standard error with the answer that does nothing (the
// end by a signal, which no one may be there to answer).
void dialogsWithoutWaiting();

// Names of buttons and results ("Yes", "No", "OK", "Cancel", ...).
std::string buttonsText(int buttons);
int resultFromName(std::string_view name);  // mrNone when unknown
int defaultResult(int buttons);             // the dialog's default button
// The answer of a question nobody answered (closed without a click, ended by
// the program's end, asked while a signal ends it): the one that does
// nothing, Cancel, else No, else Abort or Ignore; OK only for an OK alone.
int unansweredResult(int buttons);

// The class library's dialog functions.
int messageDlg(std::string_view text, MsgType type, int buttons);
// The program's units show most of their messages so: one OK button.
inline void warnung(std::string_view text) { messageDlg(text, MsgType::Warning, mbOK); }
inline void information(std::string_view text) { messageDlg(text, MsgType::Information, mbOK); }
void showMessage(std::string_view text);  // plain box, OK, application title
// A plain message box with a caption (MessageBox); answers a modal result.
int messageBox(std::string_view text, std::string_view caption, int buttons = mbOK);
bool inputQuery(std::string_view caption, std::string_view prompt, std::string& value);
std::string inputBox(std::string_view caption, std::string_view prompt, std::string_view def);
// File dialogs; `filter` in the class library's form "MP3-Dateien|*.mp3|Alle|*.*".
// `defaultExt` (without the point): a name typed without an extension is
// taken with this one, as the Windows dialog's default extension does.
bool openFileDialog(std::string_view title, std::string_view filter, std::string_view folder,
                    std::string& fileName, std::string_view defaultExt = {});
bool saveFileDialog(std::string_view title, std::string_view filter, std::string_view folder,
                    std::string& fileName);

// Test handler: records every dialog, answers from a queue of button names
// (or values for queries); an empty queue gives the default button.
class ScriptedDialogs : public DialogHandler {
public:
    std::vector<DialogRequest> shown;
    std::deque<std::string> answers;

    int message(const DialogRequest& r) override;
    bool query(const DialogRequest& r, std::string& value) override;
    void clear() { shown.clear(); answers.clear(); }
    // Texts of the recorded dialogs, in order.
    std::vector<std::string> texts() const;
};

// Installs a handler for the lifetime of the object (tests).
class ScopedDialogHandler {
public:
    explicit ScopedDialogHandler(DialogHandler* h);
    ~ScopedDialogHandler();
private:
    DialogHandler* previous_;
};

} // namespace ui
