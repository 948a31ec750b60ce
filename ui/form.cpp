#include "ui/form.h"

#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <QCloseEvent>
#include <QEventLoop>

namespace ui {

TForm::TForm(std::string_view objectName, std::string_view caption) : QWidget(nullptr) {
    setObjectName(qs(objectName));
    setWindowTitle(qs(caption));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() = default;

std::string TForm::caption() const { return cps(windowTitle()); }

void TForm::setCaption(std::string_view c) { setWindowTitle(qs(c)); }

void TForm::Show() {
    show();
    raise();
}

void TForm::Hide() { hide(); }

int TForm::ShowModal() {
    modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    loop_ = &loop;
    modalRunning_ = true;
    if (isVisible() && modalResult == mrNone) loop.exec();
    modalRunning_ = false;
    loop_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    if (modalResult == mrNone) modalResult = mrCancel;
    return modalResult;
}

void TForm::setModalResult(int r) {
    modalResult = r;
    if (modalRunning_ && r != mrNone) Close();
}

void TForm::Close() { close(); }

void TForm::setBoundsRect(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

void TForm::setClientHeight(int h) { resize(width(), h); }

void TForm::setClientWidth(int w) { resize(w, height()); }

void TForm::setBorderless(bool on) { setWindowFlag(Qt::FramelessWindowHint, on); }

void TForm::setBackgroundColor(int rgb) {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    setPalette(p);
    setAutoFillBackground(true);
}

void TForm::closeEvent(QCloseEvent* e) {
    bool allow = true;
    guarded([&] { allow = FormCloseQuery(); });
    if (!allow) {
        e->ignore();
        return;
    }
    guarded([&] { FormClose(); });
    e->accept();
    if (loop_) loop_->quit();
}

void TForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    guarded([&] { FormResize(); });
}

void TForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    guarded([&] { FormShow(); });
}

} // namespace ui
