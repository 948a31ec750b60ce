#include "ui/controls.h"

#include "platform/winpath.h"
#include "ui/app.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace ui {

class ImageWidget : public QWidget {
public:
    ImageWidget(TImage* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
    QImage picture;
    bool stretch = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull()) return;
        QPainter p(this);
        if (stretch) p.drawImage(rect(), picture);
        else p.drawImage(0, 0, picture);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (owner_->OnMouseDown) guarded([&] { owner_->OnMouseDown(e->position().toPoint().x(), e->position().toPoint().y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPoint pt = e->position().toPoint();
        if (owner_->OnMouseUp) guarded([&] { owner_->OnMouseUp(pt.x(), pt.y()); });
        if (owner_->OnClick && rect().contains(pt)) guarded(owner_->OnClick);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (owner_->OnMouseMove) guarded([&] { owner_->OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y()); });
    }

private:
    TImage* owner_;
};

TImage::TImage(QWidget* parent) : TControl(nullptr) {
    img_ = new ImageWidget(this, parent);
    w_ = img_;
}

bool TImage::loadFromFile(std::string_view winPath) {
    std::string h = plat::hostPath(winPath);
    QImage im;
    if (h.empty() || !im.load(QString::fromStdString(h))) return false;
    img_->picture = im;
    img_->update();
    return true;
}

void TImage::assign(const TImage& other) {
    img_->picture = other.img_->picture;
    img_->update();
}

void TImage::clearPicture() {
    img_->picture = QImage();
    img_->update();
}

bool TImage::hasPicture() const { return !img_->picture.isNull(); }
int TImage::pictureWidth() const { return img_->picture.width(); }
int TImage::pictureHeight() const { return img_->picture.height(); }
void TImage::setStretch(bool on) {
    img_->stretch = on;
    img_->update();
}

void TImage::setDot(int r, int g, int b) {
    QImage im(w_->width(), w_->height(), QImage::Format_ARGB32);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(r, g, b));
    p.setPen(Qt::NoPen);
    p.drawEllipse(im.rect().adjusted(1, 1, -1, -1));
    p.end();
    img_->picture = im;
    img_->update();
}

} // namespace ui
