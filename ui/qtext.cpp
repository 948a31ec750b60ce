/*
 * Converts between CP1252 bytes and QString one character at a time through the platform's table,
 * and turns message line breaks into LF.
 */
#include "ui/qtext.h"

#include "platform/cp1252.h"

namespace ui {

QString qs(std::string_view s) {
    QString r;
    r.reserve(static_cast<qsizetype>(s.size()));
    for (unsigned char b : s) r.append(QChar(static_cast<char16_t>(plat::cp1252ToUnicode(b))));
    return r;
}

std::string cps(const QString& s) {
    std::string r;
    r.reserve(static_cast<size_t>(s.size()));
    for (QChar c : s) {
        int b = plat::unicodeToCp1252(c.unicode());
        // One byte per UTF-16 unit; a negative table result becomes '?'.
        r += b < 0 ? '?' : static_cast<char>(b);
    }
    return r;
}

QString qsMessage(std::string_view s) {
    QString r = qs(s);
    // LF CR is replaced first, so it gives one break, not two.
    r.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(QChar('\r'), QChar('\n'));
    return r;
}

} // namespace ui
