#pragma once
// A window of the programs: created once, shown and hidden, never created
// again. Handlers are virtual members the window classes override.
#include <QEventLoop>
#include <QRect>
#include <QWidget>
#include <string>
#include <string_view>

namespace ui {

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(std::string_view objectName, std::string_view caption = {});
    ~TForm() override;

    std::string caption() const;
    void setCaption(std::string_view c);

    bool visibleNow() const { return isVisible(); }
    void Show();
    void Hide();
    // Draws the shown window at once, as the class library's Repaint does:
    // first waits (at most 2 s) until the window system has put it on the
    // screen, which an X server does only some time after the show.
    void paintNow();
    // Runs the window modally: windows that exist are disabled until it
    // closes; answers modalResult (mrCancel when closed otherwise).
    int ShowModal();
    void Close();
    // Setting a modal result ends ShowModal, as the class library does.
    void setModalResult(int r);
    int modalResult = 0;

    void setBoundsRect(int left, int top, int width, int height);
    void setClientHeight(int h);
    void setClientWidth(int w);
    void setBorderless(bool on);
    void setBackgroundColor(int rgb); // 0xRRGGBB

    // Where a window opens: every show puts it fully on the screen that
    // holds the main window, centred there when it is a centred window.
    // Windows that place themselves (the main window, a docked neighbour)
    // switch this off.
    void setCentred(bool on) {
        centred_ = on;
        if (on) centredOnMain_ = false;
    }
    bool centred() const { return centred_; }
    // A window that has no place of its own opens centred on the main
    // window (on the screen's centre while no main window shows).
    void setCentredOnMainWindow(bool on) {
        centredOnMain_ = on;
        if (on) centred_ = false;
    }
    bool centredOnMainWindow() const { return centredOnMain_; }
    void setKeepOnScreen(bool on) { keepOnScreen_ = on; }
    void placeOnScreen();
    // Puts the window beside `avoid` (right, left, below or above it) on
    // the screen that holds it, where the window fits there whole.
    void placeBeside(const QRect& avoid);

    // The class library's events.
    virtual void FormShow() {}
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}
    // After every change of the window's size.
    virtual void FormResize() {}
    // After every change of the window's place, also one by the window
    // manager (a drag with Alt, a keyboard move).
    virtual void FormMove() {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool modalRunning_ = false;
    QEventLoop* loop_ = nullptr;
    bool centred_ = false;
    bool centredOnMain_ = false;
    bool keepOnScreen_ = true;
    // Shown, and the window manager has not framed it yet: it is placed
    // again once its frame is known.
    bool frameAwaited_ = false;
    void placeWithFrame();
    void frameMayBeKnown();
};

// The program's main window: other windows open on its screen. Its place
// is also published in the per-user runtime folder while it lives, so that
// the players that the program starts open beside it.
void setMainWindow(QWidget* w);
QWidget* mainWindow();
// The main window's place as Sonbrix publishes it (frame included); empty
// when no main window lives.
QRect publishedMainWindow();
// The free space of the screen that holds the main window (this program's,
// else the published one), else of the primary screen.
QRect mainScreenArea();

} // namespace ui
