#pragma once

// Text in the code page of a text or label printer.

#include <QByteArray>
#include <QString>

namespace quarvo::text {

// The text in the printer's code page: "CP437", "CP850", "CP858" (CP850 with the euro at
// 0xD5), "ISO-8859-1" or "ISO-8859-15"; any other name is taken as CP850. The euro sign of a
// page without it prints as "EUR"; a line (box-drawing) character as code page 437's byte; any
// other character the page lacks as "?".
QByteArray EncodeForPrinter(const QString& text, const QString& codePage);

} // namespace quarvo::text
