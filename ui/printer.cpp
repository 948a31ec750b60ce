/*
 * Implements the printer object over a QPrinter and a QPainter kept in a private Impl. BeginDoc
 * opens the painter on the printer, and NewPage and EndDoc move it on and close it. Each canvas
 * call draws only while the painter is active, and appends what it drew to the texts and pictures
 * record. The file-scope path from setPrintToFile switches the printer to PDF at the next prepare,
 * which runs at construction, at BeginDoc and when page size is asked outside a document.
 * Printer() hands out one function-local instance, and runQtPrintDialog works on that same
 * instance.
 */
#include "ui/printer.h"

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

namespace {
// Read only by prepare, so a new path takes effect at the next prepare, not in a document already
// open.
std::string g_pdfFile;
// Lets an emptied path restore native output once, instead of resetting the printer on every
// prepare.
bool g_pdfSet = false; // the printer prints into g_pdfFile
} // namespace

struct TPrinter::Impl {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    std::string font = "Arial";
    int size = 10;
    bool bold = false;

    void prepare() {
        // A PDF run has ended: the output file is dropped and the printer goes back to its native
        // format.
        if (g_pdfFile.empty() && g_pdfSet) {
            printer.setOutputFileName(QString());
            printer.setOutputFormat(QPrinter::NativeFormat);
            g_pdfSet = false;
        }
        if (!g_pdfFile.empty()) {
            g_pdfSet = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(g_pdfFile));
            // A PDF page has no unprintable border: the whole sheet is the page.
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        }
        // Set on every prepare, so each document starts as A4 portrait.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    // Called after begin, after each new page and by setFont while printing, so the painter always
    // carries the stored font.
    void applyFont() {
        QFont f(qs(font));
        f.setPointSize(size);
        f.setBold(bold);
        painter.setFont(f);
    }
};

// Preparing here lets PageWidth and PageHeight report A4 portrait before any document.
TPrinter::TPrinter() : d_(std::make_unique<Impl>()) { d_->prepare(); }
TPrinter::~TPrinter() {
    // An open document is ended before the printer goes away.
    if (d_->painter.isActive()) d_->painter.end();
}

QPrinter& TPrinter::qprinter() { return d_->printer; }

// Refuses while a document is open. The record is cleared before begin, so a failed begin leaves
// an empty record with pages 0.
bool TPrinter::BeginDoc() {
    if (d_->painter.isActive()) return false;
    d_->prepare();
    d_->printer.setDocName(qs(Title));
    texts.clear();
    pictures.clear();
    pages = 0;
    if (!d_->painter.begin(&d_->printer)) return false;
    page_ = 1;
    pages = 1;
    d_->applyFont();
    return true;
}

// Ignored outside a document; pages follows page_, so the record counts every page begun.
void TPrinter::NewPage() {
    if (!d_->painter.isActive()) return;
    d_->printer.newPage();
    ++page_;
    pages = page_;
    d_->applyFont();
}

void TPrinter::EndDoc() {
    if (d_->painter.isActive()) d_->painter.end();
    // page_ 0 means no document. The record stays until the next BeginDoc.
    page_ = 0;
}

bool TPrinter::Printing() const { return d_->painter.isActive(); }

int TPrinter::PageWidth() const {
    // Prepared only outside a document, so the size follows the current PDF switch without
    // touching an active job.
    if (!d_->painter.isActive()) d_->prepare();
    return d_->printer.width();
}
int TPrinter::PageHeight() const {
    if (!d_->painter.isActive()) d_->prepare();
    return d_->printer.height();
}

// Stored even when not printing; BeginDoc applies it.
void TPrinter::setFont(std::string_view name, int points, bool bold) {
    d_->font = std::string(name);
    d_->size = points;
    d_->bold = bold;
    if (d_->painter.isActive()) d_->applyFont();
}

void TPrinter::TextOut(int x, int y, std::string_view text) {
    if (!d_->painter.isActive()) return;
    // The canvas places a text by the top left corner of its cell.
    const QRect r(x, y, d_->printer.width() * 4, d_->printer.height());
    d_->painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, qs(text));
    texts.push_back({page_, x, y, std::string(text), d_->font, d_->size, d_->bold});
}

// Builds the font from the stored settings against the printer device, so the width is in printer
// pixels even before BeginDoc.
int TPrinter::TextWidth(std::string_view text) const {
    if (!d_->painter.isActive()) d_->prepare();
    QFont f(qs(d_->font));
    f.setPointSize(d_->size);
    f.setBold(d_->bold);
    return QFontMetrics(f, &d_->printer).horizontalAdvance(qs(text));
}

void TPrinter::StretchDraw(int left, int top, int right, int bottom, const TImage& picture) {
    if (!d_->painter.isActive() || !picture.hasPicture()) return;
    const int w = picture.pictureWidth(), h = picture.pictureHeight();
    // The picture is copied pixel by pixel, then scaled into a rect of right - left by bottom -
    // top, e.g. left 100, right 300 gives width 200.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | static_cast<unsigned>(picture.pixelColor(x, y)));
    d_->painter.drawImage(QRect(left, top, right - left, bottom - top), img);
    pictures.push_back({page_, left, top, right, bottom});
}

TPrinter& Printer() {
    static TPrinter p;
    return p;
}

// Shows no Qt dialog itself. The dialog handler answers it, and the returned string is not used.
bool TPrintDialog::Execute() {
    DialogRequest r;
    r.kind = "Print";
    r.buttons = mbOKCancel;
    r.title = "Drucken";
    std::string v;
    return dialogHandler().query(r, v);
}

void setPrintToFile(const std::string& hostPath) { g_pdfFile = hostPath; }

// Works on the QPrinter of Printer(), so the choice applies to the next document.
bool runQtPrintDialog(QWidget* parent) {
    QPrintDialog dlg(&Printer().qprinter(), parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace ui
