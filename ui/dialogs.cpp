#include "ui/dialogs.h"
#include "ui/printer.h"

#include "platform/cp1252.h"
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/qtext.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace ui {
namespace {

struct ButtonName {
    int button;
    int result;
    const char* name;
};
constexpr ButtonName kButtons[] = {
    {mbYes, mrYes, "Yes"},       {mbNo, mrNo, "No"},          {mbOK, mrOk, "OK"},
    {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "Abort"}, {mbRetry, mrRetry, "Retry"},
    {mbIgnore, mrIgnore, "Ignore"}, {mbAll, mrAll, "All"},
};

const char* kindName(MsgType t) {
    switch (t) {
    case MsgType::Warning: return "Warning";
    case MsgType::Error: return "Error";
    case MsgType::Information: return "Information";
    case MsgType::Confirmation: return "Confirmation";
    default: return "Message";
    }
}

// German captions of the class library's message dialogs.
std::string captionOf(const std::string& kind) {
    if (kind == "Warning") return "Warnung";
    if (kind == "Error") return "Fehler";
    if (kind == "Information") return "Information";
    if (kind == "Confirmation") return "Best\xE4tigung";
    return applicationTitle();
}

// Qt's own file dialog words its dates and sizes in the host's locale
// (English under C), whatever the program's: the German dialog shows them
// as a German desktop does, and widens its columns to what they hold.
class GermanDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& i, int role) const override {
        if (role == Qt::DisplayRole && (i.column() == kSize || i.column() == kDate)) {
            auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
            const QModelIndex s = mapToSource(i);
            if (fs && s.isValid()) {
                const QLocale de(QLocale::German, QLocale::Germany);
                if (i.column() == kDate) return de.toString(fs->lastModified(s), QStringLiteral("dd.MM.yyyy HH:mm"));
                if (fs->isDir(s)) return QString();
                // As the German Explorer: whole kilobytes, rounded up.
                return de.toString((fs->size(s) + 1023) / 1024) + QStringLiteral(" KB");
            }
        }
        return QIdentityProxyModel::data(i, role);
    }
    static constexpr int kSize = 1;
    static constexpr int kDate = 3;
};

// The detail columns take the width of their widest entry and heading; the
// dialog grows (up to its screen) so that they fit beside the names.
void fitColumns(QFileDialog& d) {
    auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    int wanted = tree->columnWidth(0);
    for (int c = 1; c < tree->model()->columnCount(tree->rootIndex()); ++c) {
        tree->resizeColumnToContents(c);
        wanted += tree->columnWidth(c);
    }
    // Room for a scroll bar that a longer folder brings.
    const int scrollbar = tree->verticalScrollBar()->isVisible() ? 0 : tree->verticalScrollBar()->sizeHint().width();
    const int missing = wanted + scrollbar - tree->viewport()->width();
    if (missing <= 0) return;
    int width = d.width() + missing;
    if (QScreen* s = d.screen()) width = std::min(width, s->availableGeometry().width());
    d.resize(width, d.height());
}

void germanDetails(QFileDialog& d) {
    auto* fs = d.findChild<QFileSystemModel*>();
    if (!fs) return; // the desktop's own dialog, worded by the desktop
    d.setProxyModel(new GermanDetails(&d));
    QObject::connect(fs, &QFileSystemModel::directoryLoaded, &d, [&d] { fitColumns(d); });
    QTimer::singleShot(0, &d, [&d] { fitColumns(d); });
}

// The window manager writes a box's title into its frame beside the frame's
// buttons, in a font of its own, mostly bold and often larger than the
// program's; Qt sizes a box by its text and buttons alone, so that a short
// text ("Fertig!") gives a box whose title shows cut short. The box is made
// wide enough for the title in a bold font a quarter larger than its own and
// for the frame's icon and buttons beside it (ten times its line height),
// up to three quarters of its screen's width.
int titleRoomWidth(const QWidget& box, const QString& title) {
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int width = fm.horizontalAdvance(title) * 5 / 4 + 10 * fm.height();
    if (const QScreen* s = box.screen()) width = std::min(width, s->availableGeometry().width() * 3 / 4);
    return width;
}

void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // A row of no height across every column: the box's least width.
    grid->addItem(new QSpacerItem(titleRoomWidth(box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class QtDialogs : public DialogHandler {
public:
    int message(const DialogRequest& r) override {
        QMessageBox box(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow());
        if (r.kind == "Warning") box.setIcon(QMessageBox::Warning);
        else if (r.kind == "Error") box.setIcon(QMessageBox::Critical);
        else if (r.kind == "Information") box.setIcon(QMessageBox::Information);
        else if (r.kind == "Confirmation") box.setIcon(QMessageBox::Question);
        box.setWindowTitle(qs(r.title));
        box.setText(qsMessage(r.text));
        struct Map {
            int button;
            int result;
            QMessageBox::StandardButton std;
            const char* caption;
        };
        static const Map maps[] = {
            {mbYes, mrYes, QMessageBox::Yes, "&Ja"},
            {mbNo, mrNo, QMessageBox::No, "&Nein"},
            {mbOK, mrOk, QMessageBox::Ok, "OK"},
            {mbCancel, mrCancel, QMessageBox::Cancel, "Abbrechen"},
            {mbAbort, mrAbort, QMessageBox::Abort, "&Abbrechen"},
            {mbRetry, mrRetry, QMessageBox::Retry, "&Wiederholen"},
            {mbIgnore, mrIgnore, QMessageBox::Ignore, "&Ignorieren"},
            {mbAll, mrAll, QMessageBox::YesToAll, "&Alle"},
        };
        int def = defaultResult(r.buttons);
        for (const Map& m : maps) {
            if (!(r.buttons & m.button)) continue;
            QPushButton* b = box.addButton(m.std);
            b->setText(qs(m.caption));
            if (m.result == def) box.setDefaultButton(b);
        }
        if (!box.parentWidget()) {
            // No window of this program to sit on (a second start's message):
            // it comes to the front, also above other programs' windows that
            // stay on top.
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
        keepTitleWhole(box);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        // Closed without a click, or its loop ended by the program's end:
        // nobody answered, and nothing may be done on their behalf.
        if (!clicked) return unansweredResult(r.buttons);
        QMessageBox::StandardButton sb = box.standardButton(clicked);
        for (const Map& m : maps)
            if (m.std == sb) return m.result;
        return mrCancel;
    }

    bool query(const DialogRequest& r, std::string& value) override {
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
        if (r.kind == "Print") return runQtPrintDialog(parent);
        if (r.kind == "Input") {
            bool ok = false;
            QString v = QInputDialog::getText(parent, qs(r.title), qsMessage(r.text), QLineEdit::Normal,
                                              qs(r.value), &ok);
            if (ok) value = cps(v);
            return ok;
        }
        QString filter = toQtFilter(r.value);
        // The program speaks Windows paths; the dialog shows host folders.
        QString startFolder = QString::fromStdString(plat::hostPath(r.folder));
        // The labels name their masks already; the case-blind masks stay behind them.
        QFileDialog d(parent, qs(r.title), startFolder, filter);
        d.setOption(QFileDialog::HideNameFilterDetails);
        if (r.kind == "Open") {
            d.setFileMode(QFileDialog::ExistingFile);
            // Qt adds it only to a name without any suffix, as Windows does.
            if (!r.defaultExt.empty()) d.setDefaultSuffix(qs(r.defaultExt));
        } else if (r.kind == "Save") {
            d.setAcceptMode(QFileDialog::AcceptSave);
        } else if (r.kind == "Folder") {
            d.setFileMode(QFileDialog::Directory);
            d.setOption(QFileDialog::ShowDirsOnly);
        } else {
            return false;
        }
        germanDetails(d);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
        const QString result = d.selectedFiles().first();
        if (result.isEmpty()) return false;
        value = plat::winPath(result.toStdString());
        return true;
    }

    static QString toQtFilter(const std::string& f) {
        // "Text|*.mp3|All|*.*" -> "Text (*.[mM][pP]3);;All (*)": Windows masks
        // ignore letter case, the host's file dialog does not.
        QStringList parts = qs(f).split('|');
        QStringList out;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QStringList masks;
            for (const QString& m : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
                const QString t = m.trimmed();
                if (t == "*.*") {
                    masks << "*";
                    continue;
                }
                QString blind;
                for (QChar c : t)
                    blind += c.isLetter() ? QString("[%1%2]").arg(c.toLower()).arg(c.toUpper()) : QString(c);
                masks << blind;
            }
            out << parts[i] + " (" + masks.join(' ') + ")";
        }
        return out.join(";;");
    }
};

QtDialogs& qtDialogs() {
    static QtDialogs d;
    return d;
}

DialogHandler* g_handler = nullptr;

std::string escapeLine(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\n' || c == '\r') {
            // One line break, whatever its bytes (LF CR, CR LF, LF, CR).
            if (i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r') && s[i + 1] != c) ++i;
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// Records into a file and answers from a queue (SONBRIX_DIALOGS).
class FileDialogs : public DialogHandler {
public:
    FileDialogs(std::string file, const char* answers) : file_(std::move(file)) {
        if (answers) {
            std::string a(answers);
            size_t pos = 0;
            while (pos <= a.size()) {
                size_t e = a.find(',', pos);
                if (e == std::string::npos) e = a.size();
                std::string item = a.substr(pos, e - pos);
                if (!item.empty()) queue_.push_back(plat::utf8ToCp1252(item));
                pos = e + 1;
            }
        }
    }

    int message(const DialogRequest& r) override {
        record(r);
        int res = defaultResult(r.buttons);
        if (!queue_.empty()) {
            int q = resultFromName(queue_.front());
            queue_.pop_front();
            if (q != mrNone) res = q;
        }
        return res;
    }

    bool query(const DialogRequest& r, std::string& value) override {
        record(r);
        if (queue_.empty()) {
            // An input box keeps its default; a file dialog is cancelled.
            if (r.kind == "Input") {
                value = r.value;
                return true;
            }
            return false;
        }
        std::string a = queue_.front();
        queue_.pop_front();
        if (a == "Cancel") return false;
        value = a == "OK" && r.kind == "Input" ? r.value : a;
        return true;
    }

private:
    void record(const DialogRequest& r) {
        std::string line = r.kind + "\t" + buttonsText(r.buttons) + "\t" + escapeLine(r.title) + "\t" +
                           escapeLine(r.text) + "\n";
        std::string utf8 = plat::cp1252ToUtf8(line);
        int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        ssize_t w = ::write(fd, utf8.data(), utf8.size());
        (void)w;
        ::close(fd);
    }

    std::string file_;
    std::deque<std::string> queue_;
};

} // namespace

void setDialogHandler(DialogHandler* h) { g_handler = h; }

DialogHandler& dialogHandler() { return g_handler ? *g_handler : static_cast<DialogHandler&>(qtDialogs()); }

namespace {
// While a signal ends the program nobody may be there to answer: each
// dialog goes to standard error and takes the answer that does nothing.
class ConsoleDialogs : public DialogHandler {
public:
    int message(const DialogRequest& r) override {
        write(r);
        return unansweredResult(r.buttons);
    }
    bool query(const DialogRequest& r, std::string&) override {
        write(r);
        return false;
    }

private:
    static void write(const DialogRequest& r) {
        std::string text;
        for (size_t i = 0; i < r.text.size(); ++i) {
            const char c = r.text[i];
            if (c == '\n' || c == '\r') {
                // One line break, whatever its bytes.
                if (i + 1 < r.text.size() && (r.text[i + 1] == '\n' || r.text[i + 1] == '\r') && r.text[i + 1] != c) ++i;
                text += '\n';
            } else {
                text += c;
            }
        }
        const std::string line = plat::cp1252ToUtf8(r.kind + ": " + text + "\n");
        ssize_t w = ::write(2, line.data(), line.size());
        (void)w;
    }
};
} // namespace

void dialogsWithoutWaiting() {
    static ConsoleDialogs console;
    if (!g_handler) setDialogHandler(&console);
}

void installDialogHandlerFromEnvironment() {
    const char* f = std::getenv("SONBRIX_DIALOGS");
    if (!f || !*f) return;
    static FileDialogs handler(f, std::getenv("SONBRIX_DIALOG_ANSWERS"));
    setDialogHandler(&handler);
}

std::string buttonsText(int buttons) {
    std::string s;
    for (const ButtonName& b : kButtons) {
        if (!(buttons & b.button)) continue;
        if (!s.empty()) s += ",";
        s += b.name;
    }
    return s;
}

int resultFromName(std::string_view name) {
    for (const ButtonName& b : kButtons)
        if (name == b.name) return b.result;
    return mrNone;
}

int defaultResult(int buttons) {
    // The class library's rule: OK, else Yes, else the first button given.
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    for (const ButtonName& b : kButtons)
        if (buttons & b.button) return b.result;
    return mrOk;
}

int unansweredResult(int buttons) {
    // What leaves everything as it is: Cancel, else No, else Abort, else
    // Ignore; OK only where it is the box's one answer.
    for (int b : {mbCancel, mbNo, mbAbort, mbIgnore})
        if (buttons & b)
            for (const ButtonName& n : kButtons)
                if (n.button == b) return n.result;
    return defaultResult(buttons);
}

int messageDlg(std::string_view text, MsgType type, int buttons) {
    DialogRequest r;
    r.kind = kindName(type);
    r.buttons = buttons;
    r.title = captionOf(r.kind);
    r.text = std::string(text);
    return dialogHandler().message(r);
}

void showMessage(std::string_view text) {
    DialogRequest r;
    r.kind = "Message";
    r.buttons = mbOK;
    r.title = applicationTitle();
    r.text = std::string(text);
    dialogHandler().message(r);
}

int messageBox(std::string_view text, std::string_view caption, int buttons) {
    DialogRequest r;
    r.kind = "Message";
    r.buttons = buttons;
    r.title = std::string(caption);
    r.text = std::string(text);
    return dialogHandler().message(r);
}

bool inputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
    DialogRequest r;
    r.kind = "Input";
    r.buttons = mbOKCancel;
    r.title = std::string(caption);
    r.text = std::string(prompt);
    r.value = value;
    std::string v;
    if (!dialogHandler().query(r, v)) return false;
    value = v;
    return true;
}

std::string inputBox(std::string_view caption, std::string_view prompt, std::string_view def) {
    std::string v(def);
    if (!inputQuery(caption, prompt, v)) return std::string(def);
    return v;
}

static bool fileQuery(const char* kind, std::string_view title, std::string_view filter, std::string_view folder,
                      std::string& fileName, std::string_view defaultExt = {}) {
    DialogRequest r;
    r.defaultExt = std::string(defaultExt);
    r.kind = kind;
    r.buttons = mbOKCancel;
    r.title = std::string(title);
    r.value = std::string(filter);
    r.folder = std::string(folder);
    r.text = fileName;
    std::string v;
    if (!dialogHandler().query(r, v)) return false;
    fileName = v;
    return true;
}

bool openFileDialog(std::string_view title, std::string_view filter, std::string_view folder,
                    std::string& fileName, std::string_view defaultExt) {
    return fileQuery("Open", title, filter, folder, fileName, defaultExt);
}

bool saveFileDialog(std::string_view title, std::string_view filter, std::string_view folder,
                    std::string& fileName) {
    return fileQuery("Save", title, filter, folder, fileName);
}

int ScriptedDialogs::message(const DialogRequest& r) {
    shown.push_back(r);
    if (answers.empty()) return defaultResult(r.buttons);
    std::string a = answers.front();
    answers.pop_front();
    int res = resultFromName(a);
    return res == mrNone ? defaultResult(r.buttons) : res;
}

bool ScriptedDialogs::query(const DialogRequest& r, std::string& value) {
    shown.push_back(r);
    if (answers.empty()) {
        if (r.kind == "Input") {
            value = r.value;
            return true;
        }
        return false;
    }
    std::string a = answers.front();
    answers.pop_front();
    if (a == "Cancel") return false;
    value = a;
    return true;
}

std::vector<std::string> ScriptedDialogs::texts() const {
    std::vector<std::string> t;
    for (const DialogRequest& r : shown) t.push_back(r.text);
    return t;
}

ScopedDialogHandler::ScopedDialogHandler(DialogHandler* h) : previous_(g_handler) { g_handler = h; }
ScopedDialogHandler::~ScopedDialogHandler() { g_handler = previous_; }

} // namespace ui
