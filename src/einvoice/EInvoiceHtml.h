#pragma once

// The e-invoice as a person reads it: the file through the official stylesheet of its format
// (shipped beside the schema), applied with libxslt, which is loaded on the first use rather than
// with the program. No widgets: the register view shows the page in the program's own window.

#include <QByteArray>
#include <QString>

namespace quarvo {

struct EInvoiceHtml {
    QByteArray html; // the page, in UTF-8
    QString error;   // why there is none, in Italian
};
// The page of the file at `xmlPath`.
[[nodiscard]] EInvoiceHtml EInvoiceHtmlOf(const QString& xmlPath);

// The folder of the pages: "fatture-elettroniche" in the user's own data folder of the program
// (~/.local/share/...), never a folder other users share.
QString EInvoicePagesFolder();

struct EInvoiceHtmlFile {
    QString path;  // the page, in EInvoicePagesFolder()
    QString error; // why there is none, in Italian
};
// The page written to a file named after the invoice (written anew each time).
[[nodiscard]] EInvoiceHtmlFile WriteEInvoiceHtml(const QString& xmlPath);

} // namespace quarvo
