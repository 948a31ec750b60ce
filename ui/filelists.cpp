/*
 * Shows a folder's files, the folder path with its subfolders, and the drives, in the class
 * library's manner over Qt list and combo widgets. Each folder is read through plat::readFolder
 * under its canonical Windows path, and its names are kept sorted in the control. A hidden list is
 * only marked stale and is filled after it is shown, through WidgetWatch and a zero timer. The
 * folder list passes each new folder on to its linked label, drive box and file list, and
 * remembers the last folder of each drive. A drive picked in the combo box goes to the folder
 * list, and failed reads throw EInOutError.
 */
#include "ui/filelists.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/qtext.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace ui {
namespace {

// Calls back when the widget is shown or a key is pressed on it.
class WidgetWatch : public QObject {
public:
    // The watch is a child of `parent`, so it lives as long as that object does; `onKey` may be
    // left empty.
    WidgetWatch(QObject* parent, QWidget* w, std::function<void()> onShow, std::function<bool(int key)> onKey = {})
        : QObject(parent), onShow_(std::move(onShow)), onKey_(std::move(onKey)) {
        w->installEventFilter(this);
    }
    // A Show event always passes on to the widget (false). A key press is swallowed exactly when
    // `onKey_` returns true, and both callbacks run through guarded.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && onShow_) {
            guarded(onShow_);
        } else if (e->type() == QEvent::KeyPress && onKey_) {
            bool eaten = false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            guarded([&] { eaten = onKey_(key); });
            return eaten;
        }
        return false;
    }

private:
    std::function<void()> onShow_;
    std::function<bool(int)> onKey_;
};

// Rows as high as the font's glyphs reach, accents of capitals included: the
// item view clips each row's text to the row, and a row of the font's line
// height cuts the dots off "\xC4" and "\xD6" (the text is centred, so the
// row grows by the overshoot on both sides).
class FullHeightRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the delegate's own height unless the ink measurement below needs more.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), rowHeight(option.font)));
        return s;
    }
    static int rowHeight(const QFont& font) {
        const QFontMetrics fm(font);
        const QRect ink = fm.boundingRect(QString::fromLatin1("\xC4\xD6\xDC\xC5\xC9\xCAgjpqy|"));
        // The overshoot is the larger of the ink above the ascent and below the descent, and never
        // negative. For example, ascent 12 with ink top at -14 gives 2, so a font height of 16
        // gives rows of 20.
        const int ueber = std::max({0, -ink.top() - fm.ascent(), ink.bottom() + 1 - fm.descent()});
        return fm.height() + 2 * ueber;
    }
};

// `unopenable` gets the names (in the same order) that show with "?" and
// that no Windows name can open.
std::vector<std::string> sortedNames(plat::FolderRead& r, bool walkMode, std::vector<std::string>& unopenable) {
    // The names are moved out of `r.entries`, so `r` holds empty names afterwards. In walk mode,
    // entries outside the tree are dropped.
    std::vector<std::string> names;
    names.reserve(r.entries.size());
    unopenable.clear();
    const auto less = [](const std::string& a, const std::string& b) { return plat::nameLess(a, b); };
    for (plat::FolderEntry& e : r.entries) {
        if (walkMode && e.outsideTree) continue;
        if (!e.openable) unopenable.push_back(e.name);
        names.push_back(std::move(e.name));
    }
    // Both vectors are sorted with plat::nameLess, the same ordering that among() relies on for
    // its binary search.
    std::sort(names.begin(), names.end(), less);
    std::sort(unopenable.begin(), unopenable.end(), less);
    return names;
}

// Where the components of a canonical folder begin, and its root with the
// backslash ("Z:\", "\\nas\mp3\").
std::string rootOf(const std::string& dir, size_t& rest) {
    // "\\nas\mp3\Musik": h is 5 and e is 9, so rest is 9 and the root is "\\nas\mp3\".
    if (dir.size() >= 2 && dir[0] == '\\' && dir[1] == '\\') {
        size_t h = dir.find('\\', 2);
        size_t e = h == std::string::npos ? dir.size() : dir.find('\\', h + 1);
        if (e == std::string::npos) e = dir.size();
        rest = e;
        return dir.substr(0, e) + "\\";
    }
    // "Z:\Musik" gives rest 2 and root "Z:\". take() skips the backslash at rest when it walks the
    // components.
    rest = std::min<size_t>(2, dir.size());
    return dir.substr(0, rest) + "\\";
}

// This keeps a root such as "Z:\" from gaining a second backslash.
std::string joinPath(const std::string& dir, const std::string& name) {
    return (!dir.empty() && dir.back() == '\\') ? dir + name : dir + "\\" + name;
}

// The folder in its canonical form; a relative path lies below the list's
// current folder, as with a change of the current directory. Throws for a
// path that reaches no drive.
std::string canonicalFolder(std::string_view path, const std::string& current) {
    // The path is tried on its own first. Only a relative path that fails is tried again below
    // `current`.
    std::string canon = plat::canonicalWinPath(path);
    const bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/' || (path.size() >= 2 && path[1] == ':'));
    if (canon.empty() && !absolute && !path.empty() && !current.empty())
        canon = plat::canonicalWinPath(joinPath(current, std::string(path)));
    if (canon.empty()) {
        // The folder is read here only for its error code and text; a read that reports no error
        // still throws kPathNotFound.
        plat::FolderRead r = plat::readFolder(path, plat::EntryKind::Folders);
        throw EInOutError(r.error != plat::kFolderOk ? r.error : plat::kPathNotFound, r.errorText);
    }
    return canon;
}

std::string startFolder() {
    // Uses the process's working directory as a Windows path, and "Z:\" when getcwd fails or that
    // path has no canonical form.
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) {
        std::string w = plat::canonicalWinPath(plat::winPath(cwd));
        if (!w.empty()) return w;
    }
    return "Z:\\";
}

} // namespace

// The message is "E/A-Fehler <code>", followed by the host's text in parentheses when there is
// one.
EInOutError::EInOutError(int c, std::string_view hostText)
    : std::runtime_error("E/A-Fehler " + std::to_string(c) +
                         (hostText.empty() ? std::string() : " (" + std::string(hostText) + ")")),
      code(c) {}

// ---------------------------------------------------------------- file list

TFileListBox::TFileListBox(QWidget* parent) : TControl(new QListWidget(parent)) {
    // The cast holds because w_ is the QListWidget created in the initializer list.
    l_ = static_cast<QListWidget*>(w_);
    l_->setItemDelegate(new FullHeightRows(l_));
    new WidgetWatch(link_, l_, [this] { fillSoon(); });
    try {
        // If the working directory cannot be read, the list stays empty with "Z:\" as its folder.
        read(startFolder());
    } catch (const EInOutError&) {
        dir_ = "Z:\\";
    }
}

void TFileListBox::read(const std::string& dir) {
    // A relative `dir` is resolved against the folder shown until now.
    std::string canon = canonicalFolder(dir, dir_);
    plat::FolderRead r = plat::readFolder(canon, plat::EntryKind::Files, mask_);
    // The throw comes before any member changes, so a failed read leaves the folder and its names
    // as they were.
    if (r.error != plat::kFolderOk) throw EInOutError(r.error, r.errorText);
    dir_ = std::move(canon);
    names_ = sortedNames(r, false, unopenable_);
    // A hidden list is filled when it shows: a walk reads many folders
    // through a list that nobody looks at.
    if (l_->isHidden()) stale_ = true;
    else fill();
}

void TFileListBox::takeListing(std::string canonicalDir, plat::FolderRead& files) {
    dir_ = std::move(canonicalDir);
    names_ = sortedNames(files, false, unopenable_);
    if (l_->isHidden()) stale_ = true;
    else fill();
}

void TFileListBox::fill() {
    stale_ = false;
    // Repaints stay off while the rows are replaced, so the list is not redrawn once per item.
    l_->setUpdatesEnabled(false);
    l_->clear();
    QStringList items;
    items.reserve(static_cast<int>(names_.size()));
    for (const std::string& n : names_) items.append(qs(n));
    l_->addItems(items);
    l_->setUpdatesEnabled(true);
}

// Shown again, a list fills once the program is back in its loop: the walk
// window shows its lists just before it closes.
void TFileListBox::fillSoon() {
    // The timer checks again because setItemIndex may have filled the list in the meantime, or the
    // list may be hidden again.
    if (!stale_) return;
    QTimer::singleShot(0, link_, [this] {
        if (stale_ && l_->isVisible()) fill();
    });
}

void TFileListBox::setMask(std::string_view m) {
    mask_ = std::string(m);
    // Rereads the current folder with the new mask; an unreadable folder throws here.
    update();
}

void TFileListBox::setDirectory(std::string_view path) { read(std::string(path)); }

void TFileListBox::update() { read(dir_); }

namespace {
bool among(const std::vector<std::string>& sorted, const std::string& name) {
    return std::binary_search(sorted.begin(), sorted.end(), name,
                              [](const std::string& a, const std::string& b) { return plat::nameLess(a, b); });
}
} // namespace

// A name opens unless it is in the sorted `unopenable_`, which is looked up by binary search.
bool TFileListBox::opens(const std::string& name) const { return !among(unopenable_, name); }
bool TDirectoryListBox::opens(const std::string& name) const { return !among(unopenable_, name); }

std::string TFileListBox::item(int i) const {
    return i >= 0 && i < count() ? names_[static_cast<size_t>(i)] : std::string();
}

// While stale, the widget still holds the old rows, so no row counts as current.
int TFileListBox::itemIndex() const { return stale_ ? -1 : l_->currentRow(); }

void TFileListBox::setItemIndex(int i) {
    // The list is filled first so that `i` indexes the rows of `names_`.
    if (stale_) fill();
    l_->setCurrentRow(i);
}

// -------------------------------------------------------------- folder list

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TControl(new QListWidget(parent)) {
    l_ = static_cast<QListWidget*>(w_);
    l_->setItemDelegate(new FullHeightRows(l_));
    // The row is taken before guarded runs, so openItem gets the clicked line's index.
    QObject::connect(l_, &QListWidget::itemDoubleClicked, link_, [this](QListWidgetItem* it) {
        const int row = l_->row(it);
        guarded([&] { openItem(row); });
    });
    new WidgetWatch(
        link_, l_,
        [this] { fillSoon(); },
        [this](int key) {
            // Only Return and Enter open the current line and are swallowed; every other key
            // reaches the list.
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            openItem(itemIndex());
            return true;
        });
    try {
        setDirectory(startFolder());
    } catch (const EInOutError&) {
        dir_ = "Z:\\";
        // The fallback is a single root line: caption "z:\", path "Z:\", depth 0.
        lines_ = {{"z:\\", "Z:\\", 0}};
    }
}

void TDirectoryListBox::setDirectory(std::string_view path) {
    std::string canon = canonicalFolder(path, dir_);
    plat::FolderRead r = plat::readFolder(canon, plat::EntryKind::Folders);
    if (r.error != plat::kFolderOk) throw EInOutError(r.error, r.errorText);
    take(std::move(canon), r);
}

void TDirectoryListBox::setDirectory(std::string_view path, TFileListBox& files) {
    std::string canon = canonicalFolder(path, dir_);
    // Folders and files are read in one pass, the files under the file list's mask.
    plat::FolderRead r = plat::readFolder(canon, plat::EntryKind::Both, files.mask());
    if (r.error != plat::kFolderOk) throw EInOutError(r.error, r.errorText);
    plat::FolderRead fileRead;
    // stable_partition puts the folders first without changing the order within either group; the
    // files are then moved into `fileRead`.
    auto firstFile = std::stable_partition(r.entries.begin(), r.entries.end(),
                                           [](const plat::FolderEntry& e) { return e.folder; });
    fileRead.entries.assign(std::make_move_iterator(firstFile), std::make_move_iterator(r.entries.end()));
    r.entries.erase(firstFile, r.entries.end());
    take(canon, r);
    files.takeListing(std::move(canon), fileRead);
}

void TDirectoryListBox::update() {
    if (dir_.empty()) return;
    const std::string dir = dir_;
    try {
        if (fileList) setDirectory(dir, *fileList);
        else setDirectory(dir);
    } catch (const EInOutError&) {
        // Gone or unreadable now: what was read last stays.
    }
}

// Example: "Z:\Musik\Rock" gives the lines "z:\" (depth 0), "Musik" (1, path Z:\Musik) and "Rock"
// (2), with current_ 2; its subfolders follow at depth 3.
void TDirectoryListBox::take(std::string canon, plat::FolderRead& r) {
    dir_ = std::move(canon);
    subfolders_ = sortedNames(r, walkMode, unopenable_);
    lines_.clear();
    size_t rest = 0;
    const std::string root = rootOf(dir_, rest);
    std::string rootCaption = root;
    // A drive root shows with its letter in lower case, and a UNC root without its final
    // backslash.
    if (rootCaption.size() == 3 && rootCaption[1] == ':')
        rootCaption[0] = plat::text::lowerAscii(rootCaption[0]);
    else if (rootCaption.size() > 3)
        rootCaption.pop_back(); // "\\nas\mp3"
    lines_.push_back({rootCaption, root, 0});
    std::string at = root;
    int depth = 0;
    size_t i = rest;
    while (i < dir_.size()) {
        while (i < dir_.size() && dir_[i] == '\\') ++i;
        size_t e = dir_.find('\\', i);
        if (e == std::string::npos) e = dir_.size();
        if (e > i) {
            at = joinPath(at, dir_.substr(i, e - i));
            lines_.push_back({dir_.substr(i, e - i), at, ++depth});
        }
        i = e;
    }
    // The current line is the last path line, which is the folder itself.
    current_ = static_cast<int>(lines_.size()) - 1;
    for (const std::string& s : subfolders_) lines_.push_back({s, joinPath(dir_, s), depth + 1});

    // Only drive folders are remembered for setDrive; a UNC folder has drive 0 and is not.
    if (const char d = drive()) lastDir_[d] = dir_;
    if (l_->isHidden()) stale_ = true;
    else fill();
    if (dirLabel) dirLabel->setCaption(dir_);
    if (driveCombo_) driveCombo_->showDrive(drive());
    if (fileList) fileList->setDirectory(dir_);
}

void TDirectoryListBox::fill() {
    stale_ = false;
    l_->setUpdatesEnabled(false);
    l_->clear();
    QStringList items;
    items.reserve(static_cast<int>(lines_.size()));
    // Each depth level indents the caption by two spaces.
    for (const Line& ln : lines_) items.append(QString(ln.depth * 2, QLatin1Char(' ')) + qs(ln.caption));
    l_->addItems(items);
    l_->setCurrentRow(current_);
    l_->setUpdatesEnabled(true);
}

void TDirectoryListBox::fillSoon() {
    if (!stale_) return;
    QTimer::singleShot(0, link_, [this] {
        if (stale_ && l_->isVisible()) fill();
    });
}

// Returns 0 for a UNC folder.
char TDirectoryListBox::drive() const {
    return dir_.size() >= 2 && dir_[1] == ':' ? dir_[0] : 0;
}

void TDirectoryListBox::setDrive(char letter) {
    letter = plat::text::upperAscii(letter);
    const std::string root = std::string(1, letter) + ":\\";
    auto it = lastDir_.find(letter);
    // A remembered folder other than the root is tried first. If it is gone, the root is read, and
    // a failure there throws.
    if (it != lastDir_.end() && it->second != root) {
        try {
            setDirectory(it->second);
            return;
        } catch (const EInOutError&) {
            // The folder is gone; the drive's root may still be there.
        }
    }
    setDirectory(root);
}

std::string TDirectoryListBox::item(int i) const {
    return i >= 0 && i < count() ? lines_[static_cast<size_t>(i)].caption : std::string();
}

// While stale, this is the line that fill() will select.
int TDirectoryListBox::itemIndex() const { return stale_ ? current_ : l_->currentRow(); }

void TDirectoryListBox::setItemIndex(int i) {
    if (stale_) fill();
    l_->setCurrentRow(i);
}

// An index out of range is ignored; setDirectory can still throw.
void TDirectoryListBox::openItem(int i) {
    if (i < 0 || i >= count()) return;
    setDirectory(lines_[static_cast<size_t>(i)].path);
}

// --------------------------------------------------------------- drive list

TDriveComboBox::TDriveComboBox(QWidget* parent) : TControl(new QComboBox(parent)) {
    c_ = static_cast<QComboBox*>(w_);
    c_->setEditable(false);
    // activated is emitted only for a choice by the user, never for the setCurrentIndex calls
    // below.
    QObject::connect(c_, QOverload<int>::of(&QComboBox::activated), link_, [this](int index) {
        guarded([&] { userChoice(index); });
    });
    // The list is rebuilt on every show, so drives that appear later get listed.
    new WidgetWatch(link_, c_, [this] { buildList(); });
    buildList();
}

void TDriveComboBox::buildList() {
    // The drive to show is taken before the clear, preferring the linked folder list's drive.
    const char shown = dirList_ ? dirList_->drive() : drive();
    // Blocks signals so that clearing and refilling the box emits no index changes.
    const QSignalBlocker block(c_);
    c_->clear();
    letters_.clear();
    for (const plat::DriveInfo& d : plat::existingDrives()) {
        std::string text(1, plat::text::lowerAscii(d.letter));
        // For example, drive 'Z' with an empty host shows as "z: [/]".
        text += ": [" + (d.host.empty() ? std::string("/") : plat::utf8ToCp1252(d.host)) + "]";
        c_->addItem(qs(text));
        letters_.push_back(d.letter);
    }
    // Falls back to 'Z' when no drive is known.
    showDrive(shown ? shown : 'Z');
}

int TDriveComboBox::count() const { return c_->count(); }

std::string TDriveComboBox::item(int i) const { return i >= 0 && i < count() ? cps(c_->itemText(i)) : std::string(); }

int TDriveComboBox::itemIndex() const { return c_->currentIndex(); }

void TDriveComboBox::setItemIndex(int i) {
    const QSignalBlocker block(c_);
    c_->setCurrentIndex(i);
}

std::string TDriveComboBox::text() const { return cps(c_->currentText()); }

char TDriveComboBox::drive() const {
    const int i = c_->currentIndex();
    // Returns 0 when nothing is selected.
    return i >= 0 && i < static_cast<int>(letters_.size()) ? letters_[static_cast<size_t>(i)] : 0;
}

void TDriveComboBox::showDrive(char letter) {
    letter = plat::text::upperAscii(letter);
    // The comparison is in upper case; with no match the selection stays as it was.
    for (size_t i = 0; i < letters_.size(); ++i)
        if (letters_[i] == letter) setItemIndex(static_cast<int>(i));
}

void TDriveComboBox::setDrive(char letter) {
    showDrive(letter);
    if (dirList_) dirList_->setDrive(letter);
}

void TDriveComboBox::userChoice(int index) {
    // Without a linked folder list a choice does nothing.
    if (index < 0 || index >= static_cast<int>(letters_.size()) || !dirList_) return;
    try {
        dirList_->setDrive(letters_[static_cast<size_t>(index)]);
    } catch (...) {
        // The list stays where it was; so does the shown drive.
        showDrive(dirList_->drive());
        // After the shown drive is reset to the folder list's, the error goes on to guarded.
        throw;
    }
}

void TDriveComboBox::setDirList(TDirectoryListBox* d) {
    dirList_ = d;
    if (d) {
        // The folder list's take() then keeps this box showing its drive.
        d->driveCombo_ = this;
        showDrive(d->drive());
    }
}

} // namespace ui
