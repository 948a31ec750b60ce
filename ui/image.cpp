/*
 * Shows a picture on a widget, drawn at its top-left corner or stretched over the whole widget. A
 * colour key can make one colour transparent. ImageWidget holds the picture, paints it and passes
 * mouse events to its TImage through owner_, which TImage's destructor clears. Loading reads a
 * regular file into memory and decodes it with QImageReader. When the reader's allocation limit
 * refuses a picture, the caller gets a message that says so.
 */
#include "ui/controls.h"

#include "platform/files.h"
#include "ui/app.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <limits>
#include <string>

namespace ui {

class ImageWidget : public QWidget {
public:
    explicit ImageWidget(QWidget* parent) : QWidget(parent) {}
    // Cleared by a wrapper that dies before the widget.
    TImage* owner_ = nullptr;
    QImage picture;
    bool stretch = false;
    bool transparent = false;

    // Clearing masked_ makes the next paint build the masked copy again from the new picture.
    void setPicture(const QImage& im) {
        picture = im;
        masked_ = QImage();
        update();
    }
    void setTransparent(bool on) {
        transparent = on;
        masked_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull()) return;
        const QImage& shown = transparent ? maskedPicture() : picture;
        QPainter p(this);
        if (stretch) p.drawImage(rect(), shown);
        else p.drawImage(0, 0, shown);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (owner_ && owner_->OnMouseDown) guarded([&] { owner_->OnMouseDown(e->position().toPoint().x(), e->position().toPoint().y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPoint pt = e->position().toPoint();
        if (owner_ && owner_->OnMouseUp) guarded([&] { owner_->OnMouseUp(pt.x(), pt.y()); });
        // A release outside the widget, for example after a drag away from it, reports the
        // mouse-up but no click.
        if (owner_ && owner_->OnClick && rect().contains(pt)) guarded(owner_->OnClick);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (owner_ && owner_->OnMouseMove) guarded([&] { owner_->OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y()); });
    }

private:
    // The picture with every pixel of the bottom-left pixel's colour made
    // clear; made once per picture.
    const QImage& maskedPicture() {
        if (masked_.isNull()) {
            masked_ = picture.convertToFormat(QImage::Format_ARGB32);
            // The key ignores alpha: ORing 0xFF000000 into both sides makes pixels that differ
            // only in alpha match. A picture whose bottom-left pixel is white loses all its white
            // pixels.
            const QRgb key = masked_.pixel(0, masked_.height() - 1) | 0xFF000000u;
            for (int y = 0; y < masked_.height(); ++y) {
                // After the conversion to ARGB32, each scanline is width() QRgb values; setting
                // one to 0 makes it fully clear.
                auto* line = reinterpret_cast<QRgb*>(masked_.scanLine(y));
                for (int x = 0; x < masked_.width(); ++x)
                    if ((line[x] | 0xFF000000u) == key) line[x] = 0;
            }
        }
        return masked_;
    }
    QImage masked_;
};

// Without a parent the widget is a hidden picture holder the wrapper owns.
TImage::TImage(QWidget* parent) : TControl(new ImageWidget(parent)) {
    img_ = static_cast<ImageWidget*>(w_);
    img_->owner_ = this;
}

TImage::~TImage() {
    // When the widget has already died with its parent, it is not touched.
    if (widgetAlive()) img_->owner_ = nullptr;
}

bool TImage::loadFromFile(std::string_view winPath, std::string* grund) {
    // Anyone may have put a picture's name on a FIFO or a device (a skin
    // comes from anywhere): the open never waits, only a regular file is
    // read, and the picture is decoded from the bytes that descriptor gave.
    plat::FileHandle f;
    if (!f.open(winPath, plat::FileHandle::ReadRegular)) return false;
    const int64_t size = f.size();
    // Empty files are refused, and so are files too large for an int, which loadFromData refuses
    // anyway.
    if (size <= 0 || size > std::numeric_limits<int>::max()) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    const long got = f.readAt(0, bytes.data(), bytes.size());
    if (got <= 0) return false;
    // A short read keeps only the bytes actually read.
    bytes.resize(static_cast<size_t>(got));
    return loadFromData(bytes, grund);
}

bool TImage::loadFromData(std::string_view bytes, std::string* grund) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    // fromRawData does not copy, so the reader decodes straight from `bytes`; buffer and reader
    // are locals and end before `bytes` can.
    QByteArray daten = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer puffer(&daten);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    QImage im;
    if (!leser.read(&im)) {
        // A picture beyond the reader's memory limit is refused before it
        // is decoded, however valid it is: that is worth saying.
        const QSize groesse = leser.size();
        const int bits = QImage::toPixelFormat(leser.imageFormat()).bitsPerPixel();
        // allocationLimit is in megabytes; the shift by 20 turns it into bytes. A limit of 256
        // gives 268,435,456.
        const int64_t grenze = int64_t(QImageReader::allocationLimit()) << 20;
        if (grund && groesse.isValid() && bits > 0 && grenze > 0) {
            // Bytes the decoded picture needs: a 10000 x 10000 picture at 32 bits needs 10000 *
            // 10000 * 4 = 400,000,000 bytes. That exceeds the 256 MB limit, so the message reports
            // 382 MB (rounded up) needed against 256 allowed.
            const int64_t noetig = int64_t(groesse.width()) * groesse.height() * ((bits + 7) / 8);
            if (noetig > grenze)
                *grund = "Das Bild ist mit " + std::to_string(groesse.width()) + " x " +
                         std::to_string(groesse.height()) + " Punkten zu gro\xDF: es br\xE4uchte " +
                         std::to_string((noetig + (1 << 20) - 1) >> 20) + " MB, erlaubt sind " +
                         std::to_string(QImageReader::allocationLimit()) + " MB je Bild.";
        }
        // `grund` is set only when the limit explains the failure; other decoding failures leave
        // it untouched.
        return false;
    }
    img_->setPicture(im);
    return true;
}

void TImage::assign(const TImage& other) { img_->setPicture(other.img_->picture); }

void TImage::clearPicture() { img_->setPicture(QImage()); }

bool TImage::hasPicture() const { return !img_->picture.isNull(); }
int TImage::pictureWidth() const { return img_->picture.width(); }
int TImage::pictureHeight() const { return img_->picture.height(); }
void TImage::setStretch(bool on) {
    img_->stretch = on;
    img_->update();
}
bool TImage::stretch() const { return img_->stretch; }
void TImage::setTransparent(bool on) { img_->setTransparent(on); }
bool TImage::transparent() const { return img_->transparent; }

int TImage::pixelColor(int x, int y) const {
    const QImage& im = img_->picture;
    if (im.isNull() || x < 0 || y < 0 || x >= im.width() || y >= im.height()) return -1;
    // Answers 0xRRGGBB with alpha dropped, or -1 outside the picture or with none loaded.
    return static_cast<int>(im.pixel(x, y) & 0xFFFFFFu);
}

void TImage::setDot(int r, int g, int b) {
    // Draws an antialiased filled circle in the widget's current size, inset one pixel on each
    // side, with clear corners.
    QImage im(w_->width(), w_->height(), QImage::Format_ARGB32);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(r, g, b));
    p.setPen(Qt::NoPen);
    p.drawEllipse(im.rect().adjusted(1, 1, -1, -1));
    p.end();
    img_->setPicture(im);
}

} // namespace ui
