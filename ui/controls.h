#pragma once
// Thin controls with the class library's behaviour on Qt widgets. Texts are
// CP1252. Changing a text or a selection from code runs no change handler;
// changing a check box's state from code runs its click handler; the length
// limit of an edit applies to typing only.
#include <functional>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;
class QFrame;
class QStatusBar;
class QProgressBar;

namespace ui {

class TForm;

// Key codes passed to key handlers: the Windows virtual-key codes the
// handlers compare against (VK_RETURN 13, VK_ESCAPE 27, VK_DOWN 40, ...).
enum VKey : int {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_ESCAPE = 27,
    VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37,
    VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
    VK_F1 = 112,
};
// A handler sets `key` to 0 to swallow it.
using KeyHandler = std::function<void(int& key, bool shift, bool ctrl)>;
// Character typed (CP1252 byte); set to 0 to swallow it.
using KeyPressHandler = std::function<void(char& ch)>;

// Who owns what:
// - A wrapper (a ui::T* control) is owned by the code that makes it: a
//   std::unique_ptr or value member of its window, or a container of them
//   that the window owns. A wrapper is never made with a bare `new` that
//   nothing deletes.
// - Its widget belongs to the widget's Qt parent, which deletes it with
//   itself. A wrapper made without a parent owns its widget and deletes it
//   with itself, unless the widget has got a parent by then.
// - A wrapper that dies first detaches from its widget: its connections and
//   event filters go with it, and the widget's pointer back to the wrapper is
//   cleared, so that later events of the widget run nothing. The widget stays
//   with its parent.
// - A widget that dies first (its parent went) leaves the wrapper to be
//   deleted only; the wrapper's destructor then touches nothing of it.
class TControl {
public:
    virtual ~TControl();
    QWidget* widget() const { return w_; }
    void setBounds(int left, int top, int width, int height);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    bool visible() const;
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool enabled() const;
    void setEnabled(bool v);
    void setFocus();
    bool focused() const;
    void repaint();
    void setHint(std::string_view hint);
    // Stacking among the siblings.
    void bringToFront();
    void sendToBack();
    // Mouse cursor over the control.
    enum class Cursor { Default, Drag, SizeNWSE };
    void setCursor(Cursor c);
    // The mouse passes through to whatever lies below.
    void setMouseTransparent(bool on);
    // Text and background colours as 0xRRGGBB (edit fields, lists, labels).
    void setTextColor(int rgb);
    void setFillColor(int rgb);
    // The colours in force, as 0xRRGGBB.
    int textColor() const;
    int fillColor() const;

protected:
    explicit TControl(QWidget* w);
    // False once the widget's parent has deleted it.
    bool widgetAlive() const { return !alive_.isNull(); }
    QWidget* w_;
    // The context of the wrapper's connections and the parent of its event
    // filters: deleted with the wrapper, which cuts them from the widget.
    QObject* link_;
private:
    QPointer<QWidget> alive_;
};

class TLabel : public TControl {
public:
    explicit TLabel(QWidget* parent, std::string_view caption = {});
    std::string caption() const;
    void setCaption(std::string_view c);
    void setFontColor(int r, int g, int b);
    void setAutoSize(bool on);
    // The width of one line of `text` in the label's font (Canvas.TextWidth).
    int textWidth(std::string_view text) const;
    std::function<void()> OnClick;
    // The mouse moves over the label (no button needed), in its coordinates.
    std::function<void(int x, int y)> OnMouseMove;
private:
    QLabel* l_;
};

class TEdit : public TControl {
public:
    explicit TEdit(QWidget* parent);
    std::string text() const;
    void setText(std::string_view t);           // no OnChange
    void setMaxLength(int n);                   // typing only
    void setReadOnly(bool on);
    void selectAll();
    void setPasswordChar(bool on);
    std::function<void()> OnChange;             // user edits only
    KeyHandler OnKeyDown;
    KeyPressHandler OnKeyPress;
private:
    QLineEdit* e_;
    // A text set while the edit is not shown, until it is (owned by e_).
    class PendingText* pending_;
    friend class EditFilter;
};

class TMemo : public TControl {
public:
    explicit TMemo(QWidget* parent);
    void clear();
    void add(std::string_view line);
    std::vector<std::string> lines() const;
    std::string text() const;                   // lines joined by CR LF
    void setText(std::string_view t);
    void setReadOnly(bool on);
    // Off: a line longer than the memo scrolls instead of breaking.
    void setWordWrap(bool on);
    // The width the memo needs to show `line` whole, without scrolling.
    int widthFor(std::string_view line) const;
    std::function<void()> OnChange;             // user edits only
private:
    void syncFromWidget();
    QPlainTextEdit* m_;
    // The lines as data: a widget cannot tell an empty memo from one empty line.
    std::vector<std::string> lines_;
    bool settingText_ = false;
};

class TButton : public TControl {
public:
    explicit TButton(QWidget* parent, std::string_view caption = {});
    std::string caption() const;
    void setCaption(std::string_view c);
    void click();
    std::function<void()> OnClick;
private:
    QPushButton* b_;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(QWidget* parent, std::string_view caption = {});
    bool checked() const;
    void setChecked(bool on);                   // runs OnClick when it changes
    std::string caption() const;
    void setCaption(std::string_view c);
    std::function<void()> OnClick;
private:
    QCheckBox* c_;
};

class TComboBox : public TControl {
public:
    // csSimple: an edit field without a list button; csDropDown: an edit
    // field with a list; csDropDownList: a fixed list.
    enum Style { csDropDown, csSimple, csDropDownList };
    // `editable` true: csDropDown; false: csDropDownList.
    TComboBox(QWidget* parent, bool editable);
    Style style() const { return style_; }
    // Keeps the items; an edit field keeps its text when it stays one.
    void setStyle(Style s);
    std::vector<std::string> items() const;
    int count() const;
    std::string item(int i) const;
    void clearItems();
    void addItem(std::string_view s);
    void insertItem(int i, std::string_view s);
    void deleteItem(int i);
    int itemIndex() const;
    void setItemIndex(int i);                   // no OnChange
    std::string text() const;
    void setText(std::string_view t);           // no OnChange
    // Length limit of the edit field, typing only (as TEdit::setMaxLength).
    void setMaxLength(int n);
    // Caret position in the edit field (0 for a fixed list).
    int selStart() const;
    void setSelStart(int pos);
    // A standard editing key of the edit field (select all, cut, paste, undo,
    // redo, in the desktop's bindings: Ctrl+A, Ctrl+X, Ctrl+V, Ctrl+Z...)
    // pressed elsewhere: the field takes the focus and the key acts in it.
    // False, and nothing done, for any other key and for a fixed list.
    bool editKey(int vk, bool shift, bool ctrl);
    std::function<void()> OnChange;             // user choice or typing
    KeyHandler OnKeyDown;
    KeyPressHandler OnKeyPress;
private:
    void attachEdit();
    QComboBox* c_;
    Style style_;
    int typinglimit_ = 0;
};

class TListBox : public TControl {
public:
    explicit TListBox(QWidget* parent);
    std::vector<std::string> items() const;
    int count() const;
    std::string item(int i) const;
    void clearItems();
    void addItem(std::string_view s);
    int itemIndex() const;
    void setItemIndex(int i);                   // -1: nothing selected
    void deleteItem(int i);                     // nothing outside the items
    std::function<void()> OnClick;
    // A double click on an item.
    std::function<void()> OnDblClick;
    // The right mouse button (or the menu key): the screen point.
    std::function<void(int x, int y)> OnContextPopup;
    KeyPressHandler OnKeyPress;
    // The mouse moves over the list (no button needed), in list coordinates.
    std::function<void(int x, int y)> OnMouseMove;
private:
    QListWidget* l_;
};

// Radio buttons with the same parent are one group: choosing one clears
// the others.
class TRadioButton : public TControl {
public:
    explicit TRadioButton(QWidget* parent, std::string_view caption = {});
    bool checked() const;
    // Runs OnClick when it becomes checked, as a click does.
    void setChecked(bool on);
    std::string caption() const;
    std::function<void()> OnClick;
private:
    QRadioButton* r_;
};

class TPanel : public TControl {
public:
    explicit TPanel(QWidget* parent, std::string_view caption = {});
    std::string caption() const;
    void setCaption(std::string_view c);
private:
    QFrame* p_;
    QLabel* captionLabel_;
};

// A status bar: panels side by side at their widths in pixels, the last one
// reaching at least to the bar's right edge (as the Windows status bar draws
// its last part).
class TStatusBar : public TControl {
public:
    TStatusBar(QWidget* parent, std::vector<int> panelWidths);
    std::string panelText(int i) const;
    void setPanelText(int i, std::string_view t);
    // A panel's place within the bar.
    int panelLeft(int i) const;
    int panelWidth(int i) const;
private:
    std::vector<QLabel*> panels_;
};

// A gauge: a bar from minValue to maxValue; the position stays within them.
class TGauge : public TControl {
public:
    TGauge(QWidget* parent, bool vertical);
    int minValue() const;
    int maxValue() const;
    int progress() const;
    void setMinValue(int v);
    void setMaxValue(int v);
    void setProgress(int v);
    void setShowText(bool on);
    // A fixed text in place of the percentage (shown).
    void setText(std::string_view t);
    // Colours as 0xRRGGBB.
    void setColors(int bar, int background, int text);
private:
    QProgressBar* g_;
};

// A picture. Mouse handlers get the point in the image's coordinates.
class TImage : public TControl {
public:
    explicit TImage(QWidget* parent);
    ~TImage() override;
    // BMP, PNG; false when unreadable or no regular file. A picture too
    // large for the reader's memory limit says so in `grund`.
    bool loadFromFile(std::string_view winPath, std::string* grund = nullptr);
    bool loadFromData(std::string_view bytes, std::string* grund = nullptr); // a picture file's bytes (BMP, PNG)
    void assign(const TImage& other);
    void clearPicture();
    bool hasPicture() const;
    int pictureWidth() const;
    int pictureHeight() const;
    void setStretch(bool on);
    bool stretch() const;
    // Drawn with the colour of the picture's bottom-left pixel left out, the
    // class library's automatic transparent colour of a bitmap.
    void setTransparent(bool on);
    bool transparent() const;
    // The picture's pixel as 0xRRGGBB; -1 outside the picture.
    int pixelColor(int x, int y) const;
    // A round dot of one colour as the picture (status lights).
    void setDot(int r, int g, int b);
    // Press and release of any mouse button. A release reports the point
    // even when it lies outside the image (the image keeps the mouse from
    // the press to the release); so does a move while a button is held.
    std::function<void(int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseUp;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void()> OnClick;
private:
    class ImageWidget* img_;
};

} // namespace ui
