#pragma once

// The e-invoice as a person reads it: the file through the official stylesheet of its format
// (shipped beside the schema), applied with libxslt, which is loaded on the first use rather than
// with the program. No widgets: the register view opens the page in the desktop's browser.

#include <QByteArray>
#include <QString>

namespace quarvo {

struct EInvoiceHtml {
    QByteArray html; // the page, in UTF-8
    QString error;   // why there is none, in Italian
};
// The page of the file at `xmlPath`.
[[nodiscard]] EInvoiceHtml EInvoiceHtmlOf(const QString& xmlPath);

struct EInvoiceHtmlFile {
    QString path;  // the page, in a folder of the system's temporary files
    QString error; // why there is none, in Italian
};
// The page written to a file named after the invoice (written anew each time).
[[nodiscard]] EInvoiceHtmlFile WriteEInvoiceHtml(const QString& xmlPath);

} // namespace quarvo
