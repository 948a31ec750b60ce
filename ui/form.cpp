#include "ui/form.h"

#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"
#include "platform/winpath.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace ui {

TForm::TForm(std::string_view objectName, std::string_view caption) : QWidget(nullptr) {
    setObjectName(qs(objectName));
    setWindowTitle(qs(caption));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() = default;

std::string TForm::caption() const { return cps(windowTitle()); }

void TForm::setCaption(std::string_view c) { setWindowTitle(qs(c)); }

namespace {
QPointer<QWidget> g_mainWindow;

// "" without a runtime folder: then no place is kept.
std::string placeFile() {
    const std::string rt = plat::runtimeFolder();
    return rt.empty() ? rt : rt + "/hauptfenster";
}

// Writes the main window's place at every move and resize; removes it
// when the window goes.
class PlacePublisher : public QObject {
public:
    explicit PlacePublisher(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }
    ~PlacePublisher() override {
        const std::string file = placeFile();
        if (written_ && !file.empty()) std::remove(file.c_str());
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) &&
            !pending_) {
            // Written once the event has settled: the frame that the window
            // system adds becomes known only after the move.
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { write(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void write() {
        pending_ = false;
        const QRect r = w_->frameGeometry();
        const std::string line = std::to_string(r.x()) + " " + std::to_string(r.y()) + " " +
                                 std::to_string(r.width()) + " " + std::to_string(r.height()) + "\n";
        const std::string file = placeFile();
        if (line == last_ || file.empty()) return;
        const std::string tmp = file + ".tmp";
        std::ofstream(tmp, std::ios::trunc) << line;
        written_ = std::rename(tmp.c_str(), file.c_str()) == 0;
        last_ = line;
    }
    bool pending_ = false;
    QWidget* w_;
    std::string last_;
    bool written_ = false;
};
} // namespace

void setMainWindow(QWidget* w) {
    g_mainWindow = w;
    if (!w) return;
    new PlacePublisher(w);
    // Its task-bar entry is the application's.
    if (!applicationTitle().empty()) w->setWindowTitle(qs(applicationTitle()));
}
QWidget* mainWindow() { return g_mainWindow.data(); }

QRect publishedMainWindow() {
    std::ifstream in(placeFile());
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h) || w <= 0 || h <= 0) return {};
    return QRect(x, y, w, h);
}

QRect mainScreenArea() {
    QScreen* s = nullptr;
    if (g_mainWindow) s = QGuiApplication::screenAt(g_mainWindow->frameGeometry().center());
    else if (const QRect m = publishedMainWindow(); !m.isEmpty()) s = QGuiApplication::screenAt(m.center());
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void TForm::placeBeside(const QRect& avoid) {
    if (avoid.isEmpty()) return;
    // Before the first show the frame is not known yet: once it is, the
    // window is placed again (see showEvent).
    if (!isVisible()) setProperty("sonbrix_beside", avoid);
    const QRect a = mainScreenArea();
    const QRect f = frameGeometry();
    const int w = f.width(), h = f.height();
    // Beside the window, level with its top (or its left), pushed into the
    // screen along that side.
    auto laengs = [](int v, int lo, int span, int size) { return std::max(lo, std::min(v, lo + span - size)); };
    const QPoint kandidaten[] = {
        {avoid.right() + 1, laengs(avoid.top(), a.y(), a.height(), h)},
        {avoid.left() - w, laengs(avoid.top(), a.y(), a.height(), h)},
        {laengs(avoid.left(), a.x(), a.width(), w), avoid.bottom() + 1},
        {laengs(avoid.left(), a.x(), a.width(), w), avoid.top() - h},
    };
    for (const QPoint& p : kandidaten) {
        const QRect r(p, QSize(w, h));
        if (a.contains(r) && !r.intersects(avoid)) {
            move(p);
            return;
        }
    }
}

void TForm::placeOnScreen() {
    if (!keepOnScreen_ || this == g_mainWindow) return;
    const QRect a = mainScreenArea();
    if (a.isEmpty()) return;
    // The frame of the window manager counts, once known; before the first
    // show only the window itself is known. move() places the frame.
    const QRect frame = frameGeometry();
    const int breite = frame.width(), hoehe = frame.height();
    int fx = frame.x(), fy = frame.y();
    QRect mitte = centred_ ? a : QRect();
    if (centredOnMain_) {
        const QWidget* m = g_mainWindow.data();
        mitte = m && m->isVisible() && !m->isMinimized() ? m->frameGeometry() : a;
    }
    if (!mitte.isEmpty()) {
        fx = mitte.x() + (mitte.width() - breite) / 2;
        fy = mitte.y() + (mitte.height() - hoehe) / 2;
    }
    // Into the screen: the right and bottom edges first, so that a window
    // larger than the screen shows its top-left corner.
    fx = std::max(std::min(fx, a.x() + a.width() - breite), a.x());
    fy = std::max(std::min(fy, a.y() + a.height() - hoehe), a.y());
    if (QPoint(fx, fy) != pos()) move(fx, fy);
}

void TForm::Show() {
    if (!isVisible()) placeOnScreen();
    show();
    raise();
}

void TForm::Hide() { hide(); }

void TForm::paintNow() {
    QWindow* w = windowHandle();
    if (isVisible() && w && !w->isExposed()) {
        // Only the window system's answer is awaited; the user's input waits.
        QElapsedTimer t;
        t.start();
        while (!w->isExposed() && t.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!w->isExposed()) QThread::msleep(1);
        }
    }
    repaint();
}

int TForm::ShowModal() {
    modalResult = mrNone;
    // While a signal ends the program nobody may be there to answer.
    if (endingBySignal()) return modalResult = mrCancel;
    setWindowModality(Qt::ApplicationModal);
    if (!isVisible()) placeOnScreen();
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
    frameMayBeKnown();
    guarded([&] { FormResize(); });
}

void TForm::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    frameMayBeKnown();
    FormMove();
}

void TForm::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    frameAwaited_ = false;
    setProperty("sonbrix_beside", QVariant());
}

void TForm::placeWithFrame() {
    if (!isVisible()) return;
    const QRect beside = property("sonbrix_beside").toRect();
    if (!beside.isEmpty()) placeBeside(beside);
    placeOnScreen();
    // A window manager frames the window some time after the show, and
    // only then is its whole size known: until then the place is taken
    // again at each move.
    frameAwaited_ = frameGeometry() == geometry() && !windowFlags().testFlag(Qt::FramelessWindowHint);
    if (!frameAwaited_) setProperty("sonbrix_beside", QVariant());
}

void TForm::frameMayBeKnown() {
    if (!frameAwaited_ || !isVisible() || frameGeometry() == geometry()) return;
    frameAwaited_ = false;
    // Once the window system's event has been handled.
    QMetaObject::invokeMethod(this, [this] { placeWithFrame(); }, Qt::QueuedConnection);
}

void TForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window manager's frame is known only once the window is shown:
    // the place is checked again with it.
    if (keepOnScreen_ && this != g_mainWindow)
        QMetaObject::invokeMethod(this, [this] { placeWithFrame(); }, Qt::QueuedConnection);
    guarded([&] { FormShow(); });
}

} // namespace ui
