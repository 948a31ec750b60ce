#pragma once
// A window of the programs: created once, shown and hidden, never created
// again. Handlers are virtual members the window classes override.
#include <QEventLoop>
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

    // The class library's events.
    virtual void FormShow() {}
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}
    // After every change of the window's size.
    virtual void FormResize() {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool modalRunning_ = false;
    QEventLoop* loop_ = nullptr;
};

} // namespace ui
