#pragma once

// The published schema of the e-invoice (version 1.2.2, in the "fatturapa" folder beside the
// program, or in the source tree it was built from), checked with libxml2 on every file before
// the file is counted as ready. The schema's import of the signature schema is served from the
// local copy named by the folder's catalog: the check never reaches the network. No widgets.

#include <QByteArray>
#include <QString>

namespace quarvo {

// The folder of the schema files.
QString EInvoiceSchemaFolder();

// Empty when the file is valid; otherwise what is wrong with it in the operator's words (the
// first error: the field, the line of the file, why, and the value) or why the schema could not
// be read.
[[nodiscard]] QString CheckEInvoiceFile(const QString& path);
// The same for the content of a file, checked where it lies in memory.
[[nodiscard]] QString CheckEInvoiceXml(const QByteArray& content);

} // namespace quarvo
