#pragma once
// The edge between the programs' CP1252 texts and Qt's Unicode strings.
#include <QString>
#include <string>
#include <string_view>

namespace ui {

QString qs(std::string_view cp1252);
std::string cps(const QString& s); // characters CP1252 lacks become '?'
// Message texts break lines with the bytes LF CR; shown as one line break.
QString qsMessage(std::string_view cp1252);

} // namespace ui
