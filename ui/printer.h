#pragma once
// The class library's printer object and print dialog on Qt PrintSupport.
// Positions are device pixels of the printable area, as the class library's
// canvas has them. Every text and picture put on a page is also kept in a
// record of the last document, so that a printout can be checked.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QWidget;

namespace ui {

class TImage;

struct PrintedText {
    int page = 0; // from 1
    int x = 0, y = 0;
    std::string text; // CP1252
    std::string font;
    int size = 0; // points
    bool bold = false;
};

struct PrintedPicture {
    int page = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    std::string Title; // the print job's name
    // False when the printer cannot start a document.
    bool BeginDoc();
    void NewPage();
    void EndDoc();
    bool Printing() const;
    // The printable area in device pixels; also before BeginDoc, for the
    // printer and paper that the next document will have.
    int PageWidth() const;
    int PageHeight() const;
    int PageNumber() const { return page_; }

    // The canvas.
    void setFont(std::string_view name, int points, bool bold);
    void TextOut(int x, int y, std::string_view text);
    // The width in device pixels of `text` in the current font.
    int TextWidth(std::string_view text) const;
    void StretchDraw(int left, int top, int right, int bottom, const TImage& picture);

    QPrinter& qprinter();

    // The last document's record.
    std::vector<PrintedText> texts;
    std::vector<PrintedPicture> pictures;
    int pages = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    int page_ = 0;
};

// The one printer object of the program.
TPrinter& Printer();

// Print dialog: chooses the printer of Printer(); false on Cancel. Goes
// through the dialog handler (kind "Print"), so tests answer it.
class TPrintDialog {
public:
    bool Execute();
};

// Tests: documents go into this PDF file (host path) instead of the chosen
// printer; an empty path restores the printer.
void setPrintToFile(const std::string& hostPath);

// The real print dialog, for the Qt dialog handler.
bool runQtPrintDialog(QWidget* parent);

} // namespace ui
