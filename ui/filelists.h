#pragma once
// The drive list, folder list and file list of the choosers, over the
// Windows path space. They link as the class library's do: choosing a drive
// moves the folder list there, and a folder change moves the file list and
// the path label along. A folder that cannot be read raises EInOutError,
// whose text carries the Windows error number (" 21 " for a drive that is
// not ready).
#include "ui/controls.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct FolderRead;
}
class QComboBox;
class QListWidget;

namespace ui {

class EInOutError : public std::runtime_error {
public:
    EInOutError(int code, std::string_view hostText);
    int code;
};

class TDirectoryListBox;

// The MP3s (or whatever the mask names) of one folder, in name order.
class TFileListBox : public TControl {
public:
    explicit TFileListBox(QWidget* parent);
    const std::string& mask() const { return mask_; }
    void setMask(std::string_view m);            // reads the folder again
    // The folder, without a trailing backslash except on a root.
    const std::string& directory() const { return dir_; }
    void setDirectory(std::string_view path);    // throws EInOutError
    void update();                               // reads the folder again
    // Takes a listing that its folder list read for it (no second read).
    void takeListing(std::string canonicalDir, plat::FolderRead& files);
    const std::vector<std::string>& names() const { return names_; }
    // False for a name of names() whose host name has no Windows form: it
    // shows with "?" and cannot be opened.
    bool opens(const std::string& name) const;
    int count() const { return static_cast<int>(names_.size()); }
    std::string item(int i) const;
    int itemIndex() const;
    void setItemIndex(int i);

private:
    void read(const std::string& dir);
    void fill();
    void fillSoon();
    QListWidget* l_;
    std::string dir_;
    std::string mask_ = "*.*";
    std::vector<std::string> names_;
    std::vector<std::string> unopenable_;
    bool stale_ = false;
};

class TDriveComboBox;

// The folders from the drive's root down to the current one, then the
// current one's subfolders; a double click (or Enter) opens a line.
class TDirectoryListBox : public TControl {
public:
    explicit TDirectoryListBox(QWidget* parent);
    const std::string& directory() const { return dir_; }
    // Moves to the folder (found without regard to case); throws EInOutError
    // and stays where it was when the folder cannot be read.
    void setDirectory(std::string_view path);
    // The same, and the file list set to the folder from the same read of
    // it: a walk reads each folder once, not once per list.
    void setDirectory(std::string_view path, TFileListBox& files);
    // Reads the current folder again (with fileList, that list too), so
    // that folders made or removed since show; one that cannot be read any
    // more leaves the lists as they were.
    void update();
    // The drive letter of the folder (0 on a network share).
    char drive() const;
    // The folder last shown on that drive, else its root.
    void setDrive(char letter);
    // The subfolders' names in list order (case ignored).
    const std::vector<std::string>& subfolders() const { return subfolders_; }
    // As TFileListBox::opens, for the subfolders.
    bool opens(const std::string& name) const;
    int count() const { return static_cast<int>(lines_.size()); }
    std::string item(int i) const;
    int itemIndex() const;
    void setItemIndex(int i);
    void openItem(int i);

    // Leaves out the folders that a walk over a whole tree must not enter
    // (links to folders, kernel file systems, other drives' folders).
    bool walkMode = false;
    TFileListBox* fileList = nullptr;
    TLabel* dirLabel = nullptr;

private:
    friend class TDriveComboBox;
    struct Line {
        std::string caption;
        std::string path;
        int depth;
    };
    void take(std::string canon, plat::FolderRead& r);
    void fill();
    void fillSoon();
    QListWidget* l_;
    std::string dir_;
    std::vector<std::string> subfolders_;
    std::vector<std::string> unopenable_;
    std::vector<Line> lines_;
    int current_ = 0;
    bool stale_ = false;
    std::map<char, std::string> lastDir_;
    TDriveComboBox* driveCombo_ = nullptr;
};

// The drive letters that exist ("z: [/]", "d: [/media/cdrom]"), rebuilt each
// time the list is shown.
class TDriveComboBox : public TControl {
public:
    explicit TDriveComboBox(QWidget* parent);
    void buildList();
    int count() const;
    std::string item(int i) const;
    int itemIndex() const;
    void setItemIndex(int i);                    // no change behaviour
    std::string text() const;
    char drive() const;                          // 0 without a selection
    // Selects the drive and moves the linked folder list there (throws).
    void setDrive(char letter);
    void setDirList(TDirectoryListBox* d);

private:
    friend class TDirectoryListBox;
    void showDrive(char letter);                 // selection only
    void userChoice(int index);
    QComboBox* c_;
    std::vector<char> letters_;
    TDirectoryListBox* dirList_ = nullptr;
};

} // namespace ui
